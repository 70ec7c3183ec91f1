#include "objects/json_encoder.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The escape for a character JsonNeedsEscape accepts.
template <typename Append>
void AppendEscape(char16_t c, Append append) {
  switch (c) {
    case u'"': append("\\\""); return;
    case u'\\': append("\\\\"); return;
    case u'\b': append("\\b"); return;
    case u'\f': append("\\f"); return;
    case u'\n': append("\\n"); return;
    case u'\r': append("\\r"); return;
    case u'\t': append("\\t"); return;
    default: break;
  }
  const char escape[] = {'\\', 'u', kHexDigits[(c >> 12) & 0xf], kHexDigits[(c >> 8) & 0xf],
                         kHexDigits[(c >> 4) & 0xf], kHexDigits[c & 0xf], '\0'};
  append(escape);
}

// Gives the engine's scripts the one quoting routine, so both paths of the formatter escape alike.
class JsonQuoter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  Q_INVOKABLE QString quote(const QString& text) const {
    QString out;
    AppendJsonQuoted(out, text);
    return out;
  }
};

// The walk over the value, in the engine, so getters, toJSON and the replacer run (and throw) as
// script does. `quote` is JsonQuoter::quote.
const char kEncoderScript[] = R"JS(
(function (quote) {
  var tagOf = Object.prototype.toString;

  function gapFor(space) {
    if (typeof space === 'string') return space.slice(0, 100);
    var gap = '';
    if (typeof space === 'number') {
      for (var i = 0; i < space && i < 100; i++) gap += ' ';
    }
    return gap;
  }

  return function stringify(value, replacer, space) {
    var gap = gapFor(space);
    var filter = typeof replacer === 'function' ? replacer : null;
    var picked = null;
    if (!filter && replacer !== null && typeof replacer === 'object' &&
        tagOf.call(replacer) === '[object Array]') {
      picked = [];
      for (var r = 0; r < replacer.length; r++) {
        if (typeof replacer[r] === 'string') picked.push(replacer[r]);
      }
    }
    var open = [];

    function encode(holder, key, indent) {
      var v = holder[key];
      if (v !== null && typeof v === 'object') {
        if (typeof v.toJSON === 'function') {
          v = v.toJSON(key);
        } else {
          var boxed = tagOf.call(v);
          if (boxed === '[object String]' || boxed === '[object Number]' || boxed === '[object Boolean]') {
            v = v.valueOf();
          }
        }
      }
      if (filter) v = filter.call(holder, key, v);
      switch (typeof v) {
        case 'string': return quote(v);
        case 'number': return isFinite(v) ? String(v) : 'null';
        case 'boolean': return v ? 'true' : 'false';
        case 'object': if (v === null) return 'null'; break;
        default: return undefined;
      }
      for (var o = 0; o < open.length; o++) {
        if (open[o] === v) throw new TypeError('JSON.stringify cannot encode a cyclic structure');
      }
      open.push(v);
      var inner = indent + gap;
      var parts = [];
      var isArray = tagOf.call(v) === '[object Array]';
      var i, text;
      if (isArray) {
        for (i = 0; i < v.length; i++) {
          text = encode(v, i, inner);
          parts.push(text === undefined ? 'null' : text);
        }
      } else {
        var names = picked || Object.keys(v);
        for (i = 0; i < names.length; i++) {
          text = encode(v, names[i], inner);
          if (text !== undefined) parts.push(quote(names[i]) + (gap ? ': ' : ':') + text);
        }
      }
      open.pop();
      if (parts.length === 0) return isArray ? '[]' : '{}';
      var first = isArray ? '[' : '{';
      var last = isArray ? ']' : '}';
      if (!gap) return first + parts.join(',') + last;
      return first + '\n' + inner + parts.join(',\n' + inner) + '\n' + indent + last;
    }

    return encode({'': value}, '', '');
  };
})
)JS";

}  // namespace

void AppendJsonQuoted(QString& out, QStringView text) {
  out.reserve(out.size() + text.size() + 2);
  out += u'"';
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!JsonNeedsEscape(c)) continue;
    out += text.mid(plainFrom, i - plainFrom);
    AppendEscape(c, [&out](const char* escape) { out += QLatin1String(escape); });
    plainFrom = i + 1;
  }
  out += text.mid(plainFrom);
  out += u'"';
}

void AppendJsonQuotedUtf8(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size() + 2);
  out += '"';
  size_t plainFrom = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (length == 4 || i + length > utf8.size()) {
      i += length;  // beyond the 16-bit range nothing is escaped (and a cut-off tail stays as it is)
      continue;
    }
    const auto byte = [&](size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3f); };
    char16_t c = lead;
    if (length == 2) c = static_cast<char16_t>(((lead & 0x1f) << 6) | byte(1));
    if (length == 3) c = static_cast<char16_t>(((lead & 0x0f) << 12) | (byte(1) << 6) | byte(2));
    if (JsonNeedsEscape(c)) {
      out.append(utf8.substr(plainFrom, i - plainFrom));
      AppendEscape(c, [&out](const char* escape) { out += escape; });
      plainFrom = i + length;
    }
    i += length;
  }
  if (plainFrom < utf8.size()) out.append(utf8.substr(plainFrom));
  out += '"';
}

void InstallJsonEncoder(QJSEngine& engine) {
  auto* quoter = new JsonQuoter(&engine);  // lives as long as the engine
  QJSValue quote = engine.newQObject(quoter).property(QStringLiteral("quote"));
  QJSValue stringify = engine.evaluate(QString::fromLatin1(kEncoderScript)).call({quote});
  engine.globalObject().property(QStringLiteral("JSON")).setProperty(QStringLiteral("stringify"), stringify);
}

#include "json_encoder.moc"
