/*
 * Replaces the engine's JSON.stringify with a walk written in script, so getters, toJSON and a
 * replacer run inside the engine and can throw there. The JsonQuoter object exposes
 * AppendJsonQuoted to scripts as `quote`. Evaluating kEncoderScript yields a factory;
 * InstallJsonEncoder calls it once with `quote`, and the closure it returns becomes JSON.stringify
 * on the engine's global JSON object. Inside that walk, `open` holds the objects on the current
 * path so that a cycle is detected.
 */
#include "objects/script/json_engine_encoder.h"

#include "objects/json_encoder.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>

namespace {

// Gives the engine's scripts the one quoting routine, so both paths of the formatter escape alike.
class JsonQuoter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // The script calls this for every string value and for every object key, so keys and values are
  // escaped by the same routine. Each call builds a fresh string.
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

void InstallJsonEncoder(QJSEngine& engine) {
  // The engine is the QObject parent, so Qt's object tree deletes the quoter together with the
  // engine.
  auto* quoter = new JsonQuoter(&engine);  // lives as long as the engine
  // Reading "quote" from the wrapper gives a callable function value for the invokable method, and
  // that function is what the script receives.
  QJSValue quote = engine.newQObject(quoter).property(QStringLiteral("quote"));
  // The script source is a parenthesised function expression, so evaluate returns the factory
  // itself; calling it binds `quote` and returns the stringify closure.
  QJSValue stringify = engine.evaluate(QString::fromLatin1(kEncoderScript)).call({quote});
  // Only the stringify property of the existing JSON object is replaced, so JSON.parse stays the
  // engine's. JsonObject's JSON.stringify calls and any later script go through the walk.
  engine.globalObject().property(QStringLiteral("JSON")).setProperty(QStringLiteral("stringify"), stringify);
}

#include "json_engine_encoder.moc"
