/*
 * Checks that the JSON.stringify installed by InstallJsonEncoder follows the standard
 * serialization rules for values, gaps, replacers and failures, and that the two quoting helpers
 * agree with each other. The fixture installs the encoder in its constructor, so each test's
 * engine already uses it. Stringify wraps an expression in a JSON.stringify call and turns a
 * thrown error into text starting with "throws", so every expectation is a plain string
 * comparison. The quoting tests call AppendJsonQuoted and AppendJsonQuotedUtf8 directly, with no
 * engine.
 */
#include "objects/json_encoder.h"
#include "objects/script/json_engine_encoder.h"

#include <QJSEngine>
#include <gtest/gtest.h>

namespace {

class JsonEncoderTest : public testing::Test {
 protected:
  // Each TEST_F builds a new fixture, so every test starts from a new engine with the encoder
  // already in place before its first evaluate call.
  JsonEncoderTest() { InstallJsonEncoder(engine_); }

  // The encoder's output for a script expression, or the error it raised.
  std::string Stringify(const QString& expression, const QString& rest = QString()) {
    // The engine fills this list only when evaluation throws, so a non-empty trace is how a thrown
    // error is told apart from a normal result; result then holds the error value.
    QStringList trace;
    // rest goes inside the parentheses after the value, so callers pass the replacer and gap as
    // source text such as ", null, 2".
    QJSValue result = engine_.evaluate("JSON.stringify(" + expression + rest + ")", QString(), 1, &trace);
    if (!trace.isEmpty()) return "throws " + result.toString().toStdString();
    if (result.isUndefined()) return "undefined";
    return result.toString().toStdString();
  }

  QJSEngine engine_;
};

TEST_F(JsonEncoderTest, ValuesAreWrittenByTheRules) {
  struct Case {
    const char* expression;
    const char* json;
  };
  // Each case pins one rule: undefined and functions are dropped from objects but become null in
  // arrays; NaN and infinities become null; wrapper objects are unwrapped; toJSON gets the key,
  // which is empty at top level; only own enumerable properties appear; integer-like keys come
  // first in ascending order, then the rest in insertion order; -0 prints as 0; extra properties
  // on an array are ignored.
  const Case cases[] = {
      {"{a: undefined, b: function () {}, c: [undefined, function () {}], d: NaN, e: -Infinity}",
       R"({"c":[null,null],"d":null,"e":null})"},
      {"[new String('s'), new Number(2), new Boolean(false), null]", R"(["s",2,false,null])"},
      {"{toJSON: function (key) { return 'key:' + key }}", R"("key:")"},
      {"new Date(0)", R"("1970-01-01T00:00:00.000Z")"},
      {"[17970788091685756, 1e21, 0.1 + 0.2, -0, 5e-7]", "[17970788091685756,1e+21,0.30000000000000004,0,5e-7]"},
      {"Object.create({inherited: 1}, {own: {value: 2, enumerable: true}, hidden: {value: 3}})", R"({"own":2})"},
      {"{b: 1, 2: 'two', a: [], 1: {}}", R"({"1":{},"2":"two","b":1,"a":[]})"},
      {"'tab\\tquote\"back\\\\slash\\u0001\\u007f\\u2028\\u00ad\\ufeff\\u4e2d'",
       R"("tab\tquote\"back\\slash\u0001\u007f\u2028\u00ad\ufeff中")"},
      {"{'key\\n': 1}", R"({"key\n":1})"},
      {"undefined", "undefined"},
      {"function () {}", "undefined"},
      {"(function () { var a = [1, 2]; a.extra = 3; return a })()", "[1,2]"},
  };
  // Streaming the expression names the failing case, since all cases share one test.
  for (const Case& c : cases) EXPECT_EQ(Stringify(c.expression), c.json) << c.expression;
}

TEST_F(JsonEncoderTest, GapsAndReplacers) {
  const QString value = QStringLiteral("{a: [1, {}], b: {c: 'x'}, d: []}");
  // Indentation grows by one gap per level, and empty containers stay "{}" and "[]" with no line
  // break inside.
  EXPECT_EQ(Stringify(value, ", null, 2"),
            "{\n  \"a\": [\n    1,\n    {}\n  ],\n  \"b\": {\n    \"c\": \"x\"\n  },\n  \"d\": []\n}");
  EXPECT_EQ(Stringify("[1]", ", null, '--'"), "[\n--1\n]");
  // Blanks are added while the count is below the number, so 3.5 gives four blanks, one for each
  // count from 0 to 3.
  EXPECT_EQ(Stringify("[1]", ", null, 3.5"), "[\n    1\n]");  // blanks while below the number
  // A zero, negative, empty-string or boolean gap, or no gap at all, must each give the compact
  // form.
  for (const char* compact : {", null, 0", ", null, -1", ", null, ''", ", null, true", ""}) {
    EXPECT_EQ(Stringify(value, compact), R"({"a":[1,{}],"b":{"c":"x"},"d":[]})") << compact;
  }
  // Gaps are capped at 100 characters.
  EXPECT_EQ(Stringify("[1]", ", null, 1000"), "[\n" + std::string(100, ' ') + "1\n]");
  // Joining 300 empty slots gives 299 x characters, so only the 100-character cap can explain the
  // output.
  EXPECT_EQ(Stringify("[1]", ", null, new Array(300).join('x')"), "[\n" + std::string(100, 'x') + "1\n]");

  // The array replacer works as an allowed-key list at every level: "b" and "c" are kept, "zz"
  // matches nothing, and 7 is read as the key "7". That leaves "a" and "d" out.
  EXPECT_EQ(Stringify(value, ", ['b', 'c', 'zz', 7]"), R"({"b":{"c":"x"}})");
  // The function replacer also runs for array elements, so 3 becomes 30 inside "c"; returning
  // undefined for key "b" drops that member.
  EXPECT_EQ(Stringify("{a: 1, b: 'two', c: [3]}",
                      ", function (key, v) { return typeof v === 'number' ? v * 10 : key === 'b' ? undefined : v }"),
            R"({"a":10,"c":[30]})");
}

TEST_F(JsonEncoderTest, FailuresRaiseErrorsInTheEngine) {
  // The cycle here passes through a nested object, and it must surface as a TypeError with exactly
  // this message.
  EXPECT_EQ(Stringify("(function () { var o = {}; o.self = {back: o}; return o })()"),
            "throws TypeError: JSON.stringify cannot encode a cyclic structure");
  // The same object twice side by side is not a cycle.
  EXPECT_EQ(Stringify("(function () { var o = {x: 1}; return [o, o] })()"), R"([{"x":1},{"x":1}])");
  // An exception from a getter reaches the caller unchanged, and so does a thrown non-Error value
  // (the 7 below).
  EXPECT_EQ(Stringify("{get bad() { throw new Error('getter') }}"), "throws Error: getter");
  EXPECT_EQ(Stringify("{toJSON: function () { throw 7 }}"), "throws 7");

  // The nesting is 100000 arrays deep. Only the prefix is checked, with rfind at position 0,
  // because the message after "RangeError" is not pinned.
  const std::string deep = Stringify(
      "(function () { var top = [], a = top; for (var i = 0; i < 100000; i++) { var n = []; a.push(n); a = n } "
      "return top })()");
  EXPECT_EQ(deep.rfind("throws RangeError", 0), 0u) << deep;
  // After the deep failure, the same engine must still encode normally.
  EXPECT_EQ(Stringify("[1]"), "[1]");  // the engine goes on working
}

TEST(JsonQuoting, EscapesExactlyTheListedCharacters) {
  struct Case {
    char16_t c;
    const char* quoted;
  };
  const Case cases[] = {
      {0x00, "\"\\u0000\""},
      {0x08, "\"\\b\""},
      {0x09, "\"\\t\""},
      {0x0a, "\"\\n\""},
      {0x0b, "\"\\u000b\""},
      {0x0c, "\"\\f\""},
      {0x0d, "\"\\r\""},
      {0x1f, "\"\\u001f\""},
      {0x20, "\" \""},
      {0x22, "\"\\\"\""},
      {0x2f, "\"/\""},
      {0x5c, "\"\\\\\""},
      {0x7e, "\"~\""},
      {0x7f, "\"\\u007f\""},
      {0x9f, "\"\\u009f\""},
      {0xa0, "\"\xc2\xa0\""},
      {0xad, "\"\\u00ad\""},
      {0x5ff, "\"\xd7\xbf\""},
      {0x600, "\"\\u0600\""},
      {0x604, "\"\\u0604\""},
      {0x605, "\"\xd8\x85\""},
      {0x70f, "\"\\u070f\""},
      {0x17b4, "\"\\u17b4\""},
      {0x17b5, "\"\\u17b5\""},
      {0x17b6, "\"\xe1\x9e\xb6\""},
      {0x200b, "\"\xe2\x80\x8b\""},
      {0x200c, "\"\\u200c\""},
      {0x200f, "\"\\u200f\""},
      {0x2010, "\"\xe2\x80\x90\""},
      {0x2028, "\"\\u2028\""},
      {0x202f, "\"\\u202f\""},
      {0x2030, "\"\xe2\x80\xb0\""},
      {0x2060, "\"\\u2060\""},
      {0x206f, "\"\\u206f\""},
      {0x2070, "\"\xe2\x81\xb0\""},
      {0xfeff, "\"\\ufeff\""},
      {0xffef, "\"\xef\xbf\xaf\""},
      {0xfff0, "\"\\ufff0\""},
      {0xffff, "\"\\uffff\""},
  };
  for (const Case& c : cases) {
    QString out;
    // A single code unit is wrapped in a one-element view and appended to an empty string, so the
    // output is just the quotes plus that unit's form.
    AppendJsonQuoted(out, QStringView(&c.c, 1));
    // toStdString yields UTF-8, so characters left unescaped are compared as their UTF-8 bytes.
    EXPECT_EQ(out.toStdString(), c.quoted) << std::hex << static_cast<int>(c.c);
  }
}

TEST(JsonQuoting, Utf8AndUtf16FormsAgreeOnEveryCharacter) {
  // This covers every code point below 0x10000 except lone surrogates, which cannot be turned into
  // valid UTF-8 text on their own.
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xd800 && c <= 0xdfff) continue;
    // The letters on each side show that each character's handling leaves its neighbours alone.
    const QString text = QStringLiteral("a") + QChar(static_cast<char16_t>(c)) + QStringLiteral("b");
    QString wide;
    AppendJsonQuoted(wide, text);
    std::string narrow;
    AppendJsonQuotedUtf8(narrow, text.toStdString());
    // ASSERT stops at the first disagreement rather than reporting tens of thousands of failures.
    ASSERT_EQ(narrow, wide.toStdString()) << std::hex << static_cast<int>(c);
  }
  std::string astral;
  // A four-byte UTF-8 sequence, beyond the loop's range, is copied between the quotes unchanged.
  AppendJsonQuotedUtf8(astral, "\xf0\x9f\x98\x80");
  EXPECT_EQ(astral, "\"\xf0\x9f\x98\x80\"");
}

}  // namespace
