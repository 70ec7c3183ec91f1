/*
 * Keeps a JSON value as a global script variable named by root_ inside a script engine, and reads
 * or changes it by pasting path and value texts into script source that is then evaluated. Init
 * creates the engine, with the custom encoder installed, inside a shared EngineSlot, so copies of
 * an object share both the engine and the value. Init must come before SetRoot or ParseJson, and
 * those before the accessors. Every accessor gives 0, empty text or false when there is no engine
 * or when evaluation fails. Texts are converted between GBK and QString at each boundary.
 */
#include "objects/script/json_object.h"

#include "text/qt_codecs.h"
#include "objects/json_encoder.h"
#include "objects/script/json_engine_encoder.h"
#include "objects/script/script_engine.h"

#include <QJSEngine>
#include <cmath>
#include <limits>

// The engine sits behind one more shared object so that Reset can swap it for every copy holding
// the same slot.
struct JsonObject::EngineSlot {
  ScriptEngineHandle engine;
};

namespace {

// Init and Reset both go through here, so each engine gets the same encoder; a null handle from
// MakeScriptEngine passes through.
ScriptEngineHandle MakeJsonEngine() {
  ScriptEngineHandle engine = MakeScriptEngine();
  if (engine) InstallJsonEncoder(*engine);
  return engine;
}

// Truncation toward zero, clamped to the int range; NaN gives 0.
int TruncateToInt(double number) {
  if (std::isnan(number)) return 0;
  // For example, 3.9 gives 3, -3.9 gives -3 and 1e10 gives the int maximum.
  if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

// The name part of a type tag such as "[object Array]".
QString TypeNameFromTag(const QString& tag) {
  static const QString names[] = {QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Object"),
                                  QStringLiteral("Array"), QStringLiteral("Boolean")};
  for (const QString& name : names) {
    // "[object Array]" gives "Array", while a tag not in the list, such as "[object Function]", is
    // returned whole.
    if (tag == QStringLiteral("[object ") + name + u']') return name;
  }
  return tag;
}

}  // namespace

JsonObject::JsonObject() : root_(QStringLiteral("MyJson")) {}
JsonObject::~JsonObject() = default;
// The defaulted copy shares slot_, so a copy reads and changes the same engine and value.
JsonObject::JsonObject(const JsonObject& other) = default;
JsonObject& JsonObject::operator=(const JsonObject& other) = default;

QJSEngine* JsonObject::Engine() const { return slot_ ? slot_->engine.get() : nullptr; }

ScriptEngineHandle JsonObject::GetEngine() const { return slot_ ? slot_->engine : nullptr; }

// With root "MyJson": "" gives "MyJson", "[0].a" gives "MyJson[0].a" and "a.b" gives "MyJson.a.b".
QString JsonObject::PathExpression(const QString& path) const {
  if (path.isEmpty()) return root_;
  if (path.startsWith(u'[')) return root_ + path;
  return root_ + u'.' + path;
}

// On failure slot_ is left as it was. On success a new slot is made, so copies made earlier keep
// the old engine and value.
bool JsonObject::Init() {
  ScriptEngineHandle engine = MakeJsonEngine();
  if (!engine) return false;
  slot_ = std::make_shared<EngineSlot>();
  slot_->engine = std::move(engine);
  return true;
}

// Drops only this object's reference; copies still holding the slot keep the engine.
void JsonObject::Close() { slot_.reset(); }

// Replaces the engine inside the shared slot, so every copy loses its value. Without a slot this
// does nothing.
void JsonObject::Reset() {
  if (slot_) slot_->engine = MakeJsonEngine();
}

bool JsonObject::SetRoot(const RuntimeText& text) { return SetRootUnicode(GbkToQString(text)); }

// The text is evaluated as the right side of an assignment, so any script expression is accepted,
// not only strict JSON. `error` receives the outcome's error even on success.
bool JsonObject::SetRootUnicode(const QString& text, QString* error, int timeoutMs) {
  QJSEngine* engine = Engine();
  if (!engine) {
    if (error) *error = NoScriptEngineMessage();
    return false;
  }
  const QString value = text.isEmpty() ? QStringLiteral("{ }") : text;
  ScriptOutcome outcome = EvaluateScript(*engine, root_ + QStringLiteral("= ") + value, timeoutMs);
  if (error) *error = outcome.error;
  return outcome.ok;
}

bool JsonObject::ParseJson(const RuntimeText& text) {
  QJSEngine* engine = Engine();
  if (!engine) return false;
  // The text reaches the decoder as it is (not pasted into a quoted script literal, where quotes,
  // backslashes and line breaks would change it or end the literal).
  const QString holder = QStringLiteral("__json_text_to_parse");
  // The holder global is removed after the parse whether it succeeded or not.
  engine->globalObject().setProperty(holder, text.empty() ? QStringLiteral("{ }") : GbkToQString(text));
  const bool ok =
      EvaluateScript(*engine, QStringLiteral("var ") + root_ + QStringLiteral(" = JSON.parse(") + holder + u')').ok;
  engine->globalObject().deleteProperty(holder);
  return ok;
}

// A for-in loop collects enumerable keys (array indexes as strings) into a global `ary`. Its
// length and each element are then read by separate evaluations, and `ary` is cleared at the end.
// When `names` is given it is cleared even if the count is 0.
int JsonObject::KeyNames(const RuntimeText& path, std::vector<RuntimeText>* names) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  const QString p = PathExpression(GbkToQString(path));
  int count = 0;
  if (EvaluateScript(*engine,
                     QStringLiteral("var ary=new Array; for (var key in ") + p + QStringLiteral(") {ary.push(key); }"))
          .ok) {
    ScriptOutcome length = EvaluateScript(*engine, QStringLiteral("ary.length"));
    if (length.ok) count = TruncateToInt(length.value.toNumber());
  }
  if (names) {
    names->clear();
    for (int i = 0; i < count; ++i) {
      ScriptOutcome name = EvaluateScript(*engine, QStringLiteral("ary[%1]").arg(i));
      names->push_back(QStringToGbk(ScriptValueToText(name.value)));
    }
  }
  EvaluateScript(*engine, QStringLiteral("ary=null"));
  return count;
}

RuntimeText JsonObject::ToJson(const RuntimeText& path, const RuntimeText& indent) {
  return QStringToGbk(ToJsonUnicode(GbkToQString(path), GbkToQString(indent)));
}

// The indent text is pasted as script source for the third argument, with an empty indent giving 0
// (compact). "2" indents by two blanks, and through the installed encoder any gap is capped at
// 100.
QString JsonObject::ToJsonUnicode(const QString& path, const QString& indent) {
  QJSEngine* engine = Engine();
  if (!engine) return {};
  ScriptOutcome json =
      EvaluateScript(*engine, QStringLiteral("JSON.stringify(") + PathExpression(path) + QStringLiteral(",null,") +
                                  (indent.isEmpty() ? QStringLiteral("0") : indent) + u')');
  return json.ok ? ScriptValueToText(json.value) : QString();
}

// Null and undefined give empty text. A string comes back without quotes, and anything else as
// JSON: the number 5 gives "5", an object "{"a":1}".
RuntimeText JsonObject::GetText(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return {};
  const QString p = PathExpression(GbkToQString(path));
  ScriptOutcome isNull = EvaluateScript(*engine, p + QStringLiteral(" == null"));
  if (!isNull.ok || isNull.value.toBool()) return {};
  ScriptOutcome tag =
      EvaluateScript(*engine, QStringLiteral("Object.prototype.toString.call(") + p + QStringLiteral(") "));
  if (!tag.ok) return {};
  const bool isText = tag.value.toString() == QStringLiteral("[object String]");
  ScriptOutcome value = EvaluateScript(*engine, isText ? p : QStringLiteral("JSON.stringify(") + p + u')');
  return value.ok ? QStringToGbk(ScriptValueToText(value.value)) : RuntimeText();
}

double JsonObject::GetNumber(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  ScriptOutcome value = EvaluateScript(*engine, PathExpression(GbkToQString(path)));
  // Any value is converted with toNumber: the string "12" gives 12, and an object gives NaN.
  return value.ok ? value.value.toNumber() : 0;
}

bool JsonObject::GetBool(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return false;
  ScriptOutcome value = EvaluateScript(*engine, PathExpression(GbkToQString(path)));
  // This is script truthiness, so 0, "" and a missing key all give false.
  return value.ok && value.value.toBool();
}

// The value is script source pasted after "=", so a text value needs its own quotes. After the
// assignment the path must read back as null exactly when the value was "null". An expression that
// evaluates to undefined therefore yields false.
bool JsonObject::SetValue(const RuntimeText& path, const RuntimeText& value) {
  QJSEngine* engine = Engine();
  if (!engine) return false;
  // The root only ever holds an object or an array.
  if (path.empty() && (value.empty() || (value[0] != '[' && value[0] != '{'))) return false;
  const QString p = PathExpression(GbkToQString(path));
  if (!EvaluateScript(*engine, p + u'=' + GbkToQString(value)).ok) return false;
  ScriptOutcome check =
      EvaluateScript(*engine, p + (value == "null" ? QStringLiteral(" == null") : QStringLiteral(" != null")));
  return check.ok && check.value.toBool();
}

RuntimeText JsonObject::TypeName(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return {};
  const QString p = PathExpression(GbkToQString(path));
  ScriptOutcome isNull = EvaluateScript(*engine, p + QStringLiteral(" == null"));
  if (!isNull.ok) return {};
  // Both null and a missing key (undefined) give "Null".
  if (isNull.value.toBool()) return "Null";
  ScriptOutcome tag = EvaluateScript(*engine, QStringLiteral("Object.prototype.toString.call(") + p + u')');
  return tag.ok ? QStringToGbk(TypeNameFromTag(tag.value.toString())) : RuntimeText();
}

int JsonObject::Length(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  ScriptOutcome length = EvaluateScript(*engine, PathExpression(GbkToQString(path)) + QStringLiteral(".length"));
  // Strings give their length. A value without length reads undefined, which becomes NaN and then
  // 0.
  return length.ok ? TruncateToInt(length.value.toNumber()) : 0;
}

int JsonObject::Size(const RuntimeText& path) { return Length(path); }

int JsonObject::Unshift(const RuntimeText& path, const RuntimeText& value) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  const QString p = PathExpression(GbkToQString(path));
  // The value text becomes the whole argument list, so "1,2" adds two items. The new length is
  // read back separately.
  if (!EvaluateScript(*engine, p + QStringLiteral(".unshift(") + GbkToQString(value) + u')').ok) return 0;
  return Length(path);
}

int JsonObject::Push(const RuntimeText& path, const RuntimeText& value) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  ScriptOutcome length = EvaluateScript(
      *engine, PathExpression(GbkToQString(path)) + QStringLiteral(".push(") + GbkToQString(value) + u')');
  // push's return value is the new length, so no separate read is needed.
  return length.ok ? TruncateToInt(length.value.toNumber()) : 0;
}

RuntimeText JsonObject::Shift(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return {};
  ScriptOutcome json = EvaluateScript(
      *engine, QStringLiteral("JSON.stringify(") + PathExpression(GbkToQString(path)) + QStringLiteral(".shift())"));
  return json.ok ? QStringToGbk(ScriptValueToText(json.value)) : RuntimeText();
}

RuntimeText JsonObject::Pop(const RuntimeText& path) {
  QJSEngine* engine = Engine();
  if (!engine) return {};
  ScriptOutcome json = EvaluateScript(
      *engine, QStringLiteral("JSON.stringify(") + PathExpression(GbkToQString(path)) + QStringLiteral(".pop())"));
  return json.ok ? QStringToGbk(ScriptValueToText(json.value)) : RuntimeText();
}

int JsonObject::Splice(const RuntimeText& path, int start, int count, const RuntimeText& items) {
  QJSEngine* engine = Engine();
  if (!engine) return 0;
  const QString itemText = GbkToQString(items);
  // Without items the call would end in a bare comma; such a splice changes nothing.
  if (!itemText.trimmed().isEmpty()) {
    const QString call =
        PathExpression(GbkToQString(path)) + QStringLiteral(".splice(%1,%2,").arg(start).arg(count) + itemText + u')';
    if (!EvaluateScript(*engine, call).ok) return 0;
  }
  return Length(path);
}
