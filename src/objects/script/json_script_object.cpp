#include "objects/script/json_script_object.h"

#include "text/qt_codecs.h"
#include "text/qt_text_helpers.h"
#include "objects/json_encoder.h"
#include "objects/script/json_engine_encoder.h"
#include "objects/script/script_engine.h"

#include <QJSEngine>
#include <cmath>
#include <limits>

namespace {

// The functions every document engine holds. The engine's own JSON.stringify is replaced by the
// program's encoder (InstallJsonEncoder); JSON.parse is the engine's.
const char kSupportScript[] = R"JS(
function get__nodeValue(node, recursive) {
  for (var name in node) {
    var value = node[name];
    var tag = Object.prototype.toString.call(value);
    if (tag === '[object String]' || tag === '[object Number]' || tag === '[object Boolean]') {
      str_all.push(value);
    } else if (recursive && (tag === '[object Object]' || tag === '[object Array]')) {
      get__nodeValue(value, recursive);
    }
  }
  return str_all;
}

function get__count(node) {
  return Object.prototype.toString.call(node) === '[object Array]' ? node.length : 0;
}

function get__name_All(node) {
  if (Object.prototype.toString.call(node) !== '[object Object]') return '';
  var names = [];
  for (var name in node) {
    if (typeof node[name] !== 'function') names.push(name);
  }
  return names.join('\r\n');
}

// Merges source into target: an array target takes every element of source at its end; otherwise
// a member that is an object on both sides is merged the same way and any other member of source
// replaces target's.
function get__extend(target, source) {
  var name;
  if (Object.prototype.toString.call(target) === '[object Array]') {
    for (name in source) target.push(source[name]);
    return target;
  }
  for (name in source) {
    var mine = target[name];
    var theirs = source[name];
    if (mine !== null && typeof mine === 'object' && theirs !== null && typeof theirs === 'object') {
      get__extend(mine, theirs);
    } else {
      target[name] = theirs;
    }
  }
  return target;
}

Object.defineProperty(Object.prototype, 'toJSONString', {
  value: function (filter) { return JSON.stringify(this, filter); },
  writable: true, configurable: true
});
Object.defineProperty(Object.prototype, 'parseJSON', {
  value: function (reviver) { return JSON.parse(String(this), reviver); },
  writable: true, configurable: true
});
)JS";

const QString kReadBack = QStringLiteral(".replace(str_reg, '\\\\')");  // U+2400 back to a backslash
// Time limit for the evaluation in Parse only; every other fragment goes through Run without a
// limit of its own.
constexpr int kParseTimeLimitMs = 10000;
// Joins AllValues' results inside the engine and cuts them apart again here; it is read as UTF-8
// because it holds non-ASCII characters.
const char kValueSeparator[] = "[2020年7月20日20时0分0秒]";

// Truncates toward zero after mapping NaN to 0 and clamping, so 3.9 gives 3, -2.5 gives -2 and
// 1e12 gives the largest int.
int TruncateToInt(double number) {
  if (std::isnan(number)) return 0;
  if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

// The engine's joined texts cut by the program's one splitting rule, as GBK pieces.
std::vector<RuntimeText> SplitToGbk(const QString& text, const QString& separator) {
  std::vector<RuntimeText> pieces;
  for (const QString& part : SplitText(QStringView(text), QStringView(separator))) pieces.push_back(QStringToGbk(part));
  return pieces;
}

// The numbers match the codes listed on ScriptErrorInfo::number; a thrown value that is not an
// Error gets 8 before its type is looked at.
int ErrorNumber(const QJSValue& thrown) {
  if (!thrown.isError()) return 8;
  switch (thrown.errorType()) {
    case QJSValue::SyntaxError:
      return 1;
    case QJSValue::ReferenceError:
      return 2;
    case QJSValue::TypeError:
      return 3;
    case QJSValue::RangeError:
      return 4;
    case QJSValue::URIError:
      return 5;
    case QJSValue::EvalError:
      return 6;
    default:
      return 7;
  }
}

void FillErrorInfo(const ScriptOutcome& outcome, const QString& code, ScriptErrorInfo& info) {
  // Starts from a blank record, so a successful outcome leaves number 0 and every text empty.
  info = ScriptErrorInfo();
  if (outcome.ok) return;
  const QJSValue& thrown = outcome.value;
  info.number = ErrorNumber(thrown);
  info.source = thrown.errorType() == QJSValue::SyntaxError ? "script compilation error" : "script runtime error";
  // An Error gives its message property; any other thrown value falls back to the outcome's
  // prepared error text.
  info.description =
      QStringToGbk(thrown.isError() ? thrown.property(QStringLiteral("message")).toString() : outcome.error);
  info.line = thrown.property(QStringLiteral("lineNumber")).toInt();
  const QStringList lines = code.split(u'\n');
  if (info.line >= 1 && info.line <= lines.size()) {
    QString line = lines[info.line - 1];
    if (line.endsWith(u'\r')) line.chop(1);
    // Only the first 500 characters of that line are kept, after a trailing carriage return is
    // dropped.
    info.text = QStringToGbk(line.left(500));
  }
}

}  // namespace

// The root is named "da"; the constructor builds an engine at once, so an object is usable without
// a call to Init when an application object exists.
JsonScriptObject::JsonScriptObject() : root_("da") { Init(); }
JsonScriptObject::~JsonScriptObject() = default;
// Copies share the engine handle, so they see and change the same root until one of them calls
// Init or Parse.
JsonScriptObject::JsonScriptObject(const JsonScriptObject& other) = default;
JsonScriptObject& JsonScriptObject::operator=(const JsonScriptObject& other) = default;

void JsonScriptObject::Init() {
  // MakeScriptEngine gives null when no QCoreApplication exists; the object then stays without an
  // engine and every operation fails.
  engine_ = MakeScriptEngine();
  if (!engine_) return;
  // The encoder goes in before the support script, whose toJSONString calls JSON.stringify.
  InstallJsonEncoder(*engine_);
  EvaluateScript(*engine_, QString::fromLatin1(kSupportScript));
  const QString root = QString::fromLatin1(root_.c_str());
  // str_Code is the character that stored backslashes become and str_reg finds it again; kReadBack
  // and SetValue depend on both names.
  EvaluateScript(*engine_, QStringLiteral("var ") + root +
                               QStringLiteral(" = {}, str_Code = String.fromCharCode(9216), "
                                              "str_reg = new RegExp(str_Code, 'g')"));
}

namespace {

// Runs a fragment in the object's engine; an object without an engine fails every fragment.
ScriptOutcome Run(const ScriptEngineHandle& engine, const QString& code) {
  // Mirrors a failed evaluation, so callers need only look at ok.
  if (!engine) return ScriptOutcome{false, QJSValue(), NoScriptEngineMessage()};
  return EvaluateScript(*engine, code);
}

bool RunToBool(const ScriptEngineHandle& engine, const QString& code) {
  ScriptOutcome outcome = Run(engine, code);
  return outcome.ok && outcome.value.toBool();
}

RuntimeText RunToText(const ScriptEngineHandle& engine, const QString& code) {
  ScriptOutcome outcome = Run(engine, code);
  // A null or undefined result also comes back as empty text.
  return outcome.ok ? QStringToGbk(ScriptValueToText(outcome.value)) : RuntimeText();
}

}  // namespace

bool JsonScriptObject::Parse(const RuntimeText& text, bool literal, ScriptErrorInfo* error) {
  if (engine_) {
    // Dropping this object's share leaves any copies on the old engine with the old document.
    engine_.reset();
    Init();
  }
  if (!engine_) {
    if (error) {
      *error = ScriptErrorInfo();
      error->number = 7;
      error->description = QStringToGbk(NoScriptEngineMessage());
    }
    return false;
  }
  const QString root = QString::fromLatin1(root_.c_str());
  // A fresh engine holds the root as {}; setting it to null first makes any failed or interrupted
  // evaluation leave null, so the result below is false.
  Run(engine_, QStringLiteral("var ") + root + QStringLiteral(" = null"));
  const QString code = literal ? QStringLiteral("var ") + root + QStringLiteral(" = ") + GbkToQString(text)
                               : QStringLiteral("var ") + root + QStringLiteral(" = eval(") + GbkToQString(text) + u')';
  // The text often comes from the network; a text that never finishes evaluating must not hang the
  // caller.
  ScriptOutcome outcome = EvaluateScript(*engine_, code, kParseTimeLimitMs);
  if (error) FillErrorInfo(outcome, code, *error);
  // The result rests on the root's value, not on outcome.ok.
  return RunToBool(engine_, root + QStringLiteral(" != null"));
}

bool JsonScriptObject::Clear() { return Run(engine_, QString::fromLatin1(root_.c_str()) + QStringLiteral(" = {}")).ok; }

RuntimeText JsonScriptObject::ToText() {
  return RunToText(engine_, QStringLiteral("JSON.stringify(") + QString::fromLatin1(root_.c_str()) + u')' + kReadBack);
}

bool JsonScriptObject::ResolvePath(RuntimeText& path) {
  if (!engine_) return false;
  // A path already starting with the root name is tried as written; with root "da", "data['x']"
  // starts with "da" but fails as an unknown name and so falls through to "da.data['x']".
  if (path.compare(0, root_.size(), root_) == 0 &&
      RunToBool(engine_, GbkToQString(path) + QStringLiteral(" != null"))) {
    return true;
  }
  // Examples: "" becomes "da", "[2].name" becomes "da[2].name", "a.b" becomes "da.a.b".
  if (path.empty()) {
    path = root_;
  } else if (path[0] == '[') {
    path = root_ + path;
  } else {
    path = root_ + '.' + path;
  }
  // The path stays rewritten even when the node does not exist, so callers can assign to it.
  return RunToBool(engine_, GbkToQString(path) + QStringLiteral(" != null"));
}

bool JsonScriptObject::Exists(const RuntimeText& path) {
  RuntimeText copy = path;
  return ResolvePath(copy);
}

namespace {

// The caller's path as a member access on the root.
QString Resolved(JsonScriptObject& object, const RuntimeText& path) {
  RuntimeText copy = path;
  // The existence result is ignored; only the rewritten path is needed.
  object.ResolvePath(copy);
  return GbkToQString(copy);
}

}  // namespace

bool JsonScriptObject::SetValue(const RuntimeText& path, const RuntimeText& value, bool script) {
  if (!engine_) return false;
  RuntimeText resolved = path;
  const bool present = ResolvePath(resolved);
  const QString p = GbkToQString(resolved);
  QString v = GbkToQString(value);
  if (script) {
    if (v.isEmpty()) v = QStringLiteral("{}");
    // Only a present node whose tag is a plain object is merged; arrays and every other node are
    // replaced.
    const bool isObject = present && RunToText(engine_, QStringLiteral("Object.prototype.toString.call(") + p + u')') ==
                                         "[object Object]";
    // Here the value is pasted directly as the second argument, while the replacing branch below
    // passes it through eval.
    if (isObject) return Run(engine_, p + QStringLiteral(" = get__extend(") + p + QStringLiteral(", ") + v + u')').ok;
    return Run(engine_, p + QStringLiteral(" = eval(") + v + u')').ok;
  }
  // Backslashes are doubled first so that the backslashes added by the later escapes are not
  // doubled again.
  v.replace(u'\\', QStringLiteral("\\\\"));
  v.replace(u'\'', QStringLiteral("\\'"));
  v.replace(u'"', QStringLiteral("\\\""));
  v.replace(u'\r', QStringLiteral("\\r"));
  v.replace(u'\n', QStringLiteral("\\n"));
  return Run(engine_, p + QStringLiteral(" = '") + v + QStringLiteral("'.replace(/\\\\/g, str_Code)")).ok;
}

bool JsonScriptObject::SetScript(const RuntimeText& path, const RuntimeText& expression) {
  if (!engine_) return false;
  return Run(engine_, Resolved(*this, path) + QStringLiteral(" = eval(") + GbkToQString(expression) + u')').ok;
}

int JsonScriptObject::TypeOf(const RuntimeText& path) {
  if (!engine_) return -1;
  const QString p = Resolved(*this, path);
  ScriptOutcome isNull = Run(engine_, p + QStringLiteral(" == null"));
  if (!isNull.ok) return -1;
  // The loose comparison is true for both null and undefined, so a missing member of an existing
  // node gives 0, while a missing intermediate node makes the fragment throw and gives -1.
  if (isNull.value.toBool()) return 0;
  ScriptOutcome tag = Run(engine_, QStringLiteral("Object.prototype.toString.call(") + p + u')');
  if (!tag.ok) return -1;
  const QString t = tag.value.toString();
  if (t == QLatin1String("[object Boolean]")) return 1;
  if (t == QLatin1String("[object Number]")) return 2;
  if (t == QLatin1String("[object Object]")) return 4;
  if (t == QLatin1String("[object Array]")) return 5;
  if (t == QLatin1String("[object String]")) return 6;
  return -1;
}

RuntimeText JsonScriptObject::GetText(const RuntimeText& path, bool json) {
  if (!engine_) return {};
  const QString p = Resolved(*this, path);
  if (json) return RunToText(engine_, QStringLiteral("JSON.stringify(") + p + u')' + kReadBack);
  // In text mode an array comes back comma-joined and an object as its "[object Object]" tag.
  return RunToText(engine_, p + QStringLiteral(".toString()") + kReadBack);
}

int JsonScriptObject::KeyNames(std::vector<RuntimeText>& names, const RuntimeText& path) {
  names.clear();
  if (!engine_) return 0;
  ScriptOutcome all = Run(engine_, QStringLiteral("get__name_All(") + Resolved(*this, path) + u')');
  // get__name_All gives an empty text for anything but a plain object.
  if (all.ok) names = SplitToGbk(ScriptValueToText(all.value), QStringLiteral("\r\n"));
  return static_cast<int>(names.size());
}

int JsonScriptObject::ArrayCount(const RuntimeText& path) {
  if (!engine_) return 0;
  ScriptOutcome count = Run(engine_, QStringLiteral("get__count(") + Resolved(*this, path) + u')');
  // get__count gives 0 for any node that is not an array.
  return count.ok ? TruncateToInt(count.value.toNumber()) : 0;
}

JsonScriptObject JsonScriptObject::GetObject(const RuntimeText& path) {
  JsonScriptObject copy;
  // The new object's own engine is replaced again by Parse, which evaluates the node's JSON text.
  copy.Parse(GetJson(path));
  return copy;
}

bool JsonScriptObject::ArrayAdd(const RuntimeText& value, const RuntimeText& path, bool script, bool atFront) {
  if (!engine_) return false;
  const QString p = Resolved(*this, path);
  QString v = GbkToQString(value);
  if (!script) v = u'\'' + v + u'\'';
  // The whole fragment is one statement, so the conversion to an array and the push happen in a
  // single evaluation; the result tells only whether it ran, not the new length.
  return Run(engine_, QStringLiteral("if (Object.prototype.toString.call(") + p +
                          QStringLiteral(") != '[object Array]') { ") + p + QStringLiteral(" = new Array() } ") + p +
                          (atFront ? QStringLiteral(".unshift(") : QStringLiteral(".push(")) + v + u')')
      .ok;
}

JsonScriptObject JsonScriptObject::GetElementObject(int index, const RuntimeText& path) {
  JsonScriptObject copy;
  copy.Parse(GetElementText(index, path, true));
  return copy;
}

RuntimeText JsonScriptObject::GetElementText(int index, const RuntimeText& path, bool json) {
  if (!engine_) return {};
  const QString element = Resolved(*this, path) + u'[' + QString::number(index) + u']';
  if (json) return RunToText(engine_, QStringLiteral("JSON.stringify(") + element + u')' + kReadBack);
  // Only a text has replace, so for any other element the fragment throws and RunToText gives
  // empty.
  return RunToText(engine_, element + kReadBack);
}

bool JsonScriptObject::SetElement(int index, const RuntimeText& path, const RuntimeText& value, bool script) {
  if (!engine_) return false;
  QString v = GbkToQString(value);
  if (!script) v = u'\'' + v + u'\'';
  // An index past the end of an array leaves holes between the old last element and the new one.
  return Run(engine_, Resolved(*this, path) + u'[' + QString::number(index) + QStringLiteral("] = ") + v).ok;
}

bool JsonScriptObject::RemoveElement(int index, const RuntimeText& path) {
  if (!engine_) return false;
  // Follows script splice rules: a negative index counts from the end, and an index past the end
  // removes nothing but still succeeds.
  return Run(engine_, Resolved(*this, path) + QStringLiteral(".splice(%1, 1)").arg(index)).ok;
}

bool JsonScriptObject::Delete(const RuntimeText& path) {
  if (!engine_) return false;
  // Follows script delete rules: deleting a missing member gives true, while the root, declared
  // with var, cannot be deleted and gives false.
  return RunToBool(engine_, QStringLiteral("delete ") + Resolved(*this, path));
}

bool JsonScriptObject::SetNumber(const RuntimeText& path, double number) {
  if (!engine_) return false;
  // The engine's own notation, so the number arrives unchanged (NaN and Infinity included).
  const QString text = QJSValue(number).toString();
  return Run(engine_, Resolved(*this, path) + QStringLiteral(" = ") + text).ok;
}

double JsonScriptObject::GetNumber(const RuntimeText& path) {
  if (!engine_) return 0;
  ScriptOutcome value = Run(engine_, Resolved(*this, path));
  // A missing member of an existing node evaluates to undefined and so gives NaN; only a failing
  // fragment gives 0.
  return value.ok ? value.value.toNumber() : 0;
}

RuntimeText JsonScriptObject::GetJson(const RuntimeText& path) { return GetText(path, true); }

// Hands out the shared engine; calls made through it act on the same root.
ScriptEngineHandle JsonScriptObject::GetEngine() const { return engine_; }

int JsonScriptObject::AllValues(std::vector<RuntimeText>& values, const RuntimeText& path, bool recursive) {
  values.clear();
  if (!engine_) return 0;
  const QString p = Resolved(*this, path);
  const QString separator = QString::fromUtf8(kValueSeparator);
  // get__nodeValue pushes into the global str_all and returns it, so the array must be created
  // fresh in the engine before each call.
  if (!Run(engine_, QStringLiteral("var str_all = new Array()")).ok) return 0;
  if (!Run(engine_,
           QStringLiteral("get__nodeValue(") + p + (recursive ? QStringLiteral(", true)") : QStringLiteral(", false)")))
           .ok) {
    return 0;
  }
  // Values are joined in the engine as their text forms and split again here, so numbers and bools
  // come back as text.
  ScriptOutcome joined = Run(engine_, QStringLiteral("str_all.join('") + separator + QStringLiteral("')"));
  if (joined.ok) values = SplitToGbk(ScriptValueToText(joined.value), separator);
  return static_cast<int>(values.size());
}
