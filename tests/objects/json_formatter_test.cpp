/*
 * Checks two JSON formatters against each other. FormatJsonByEngine takes a QString and formats it
 * through a script engine, and FormatStrictJson accepts only strict UTF-8 JSON, either returning
 * the text or streaming it in pieces to a receiver. FormatJsonUtf8 gives strict input the native
 * result and still formats script literals the native path refuses, so the tests pin where each
 * path applies and where their output must match byte for byte. FormatJsonForDisplay applies the
 * same formatting to GBK RuntimeText.
 */
#include "objects/json_formatter.h"

#include "text/qt_codecs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string EngineFormat(const std::string& utf8, int indent) {
  std::optional<QString> formatted = FormatJsonByEngine(QString::fromStdString(utf8), indent);
  return formatted ? formatted->toStdString() : std::string("<none>");
}

std::string NativeFormat(const std::string& utf8, int indent) {
  return FormatStrictJson(utf8, indent).value_or("<none>");
}

// Strict JSON whose numbers are written the way the engine writes them, so both paths must agree
// byte for byte.
const std::vector<std::string> kSharedInputs = {
    "{}",
    "[]",
    "  {\"a\" : 1 }\r\n",
    "[1,[2,[]],{},[{}]]",
    "{\"a\":[1,{\"b\":\"x\",\"c\":[true,false,null]}],\"d\":{},\"e\":[],\"f\":-2.5,\"g\":1e+21}",
    "\"just a text\"",
    "true",
    "null",
    "-12",
    // Escapes are resolved, then written the encoder's way.
    "[\"\\u0041\\n\\t\\\"\\\\\\/\\b\\f\\r\\u0000\\u001f \\u007e\"]",
    "[\"\\u007f\\u0080\\u009f\\u00a0\\u00ac\\u00ad\\u00ae\\u05ff\\u0600\\u0604\\u0605\\u070e\\u070f\\u0710\"]",
    "[\"\\u17b3\\u17b4\\u17b5\\u17b6\\u200b\\u200c\\u200f\\u2010\\u2027\\u2028\\u2029\\u202f\\u2030\"]",
    "[\"\\u205f\\u2060\\u206f\\u2070\\ufefe\\ufeff\\uff00\\uffef\\ufff0\\ufffd\\uffff\\u4e2d\"]",
    // The same characters written raw.
    "[\"\x7f\xc2\x80\xc2\xad\xd8\x80\xdc\x8f\xe1\x9e\xb4\xe2\x80\x8c\xe2\x81\xa0\xef\xbb\xbf\xef\xbf\xb0 "
    "\xe4\xb8\xad\"]",
    "[\"\\ud83d\\ude00\", \"\xf0\x9f\x98\x80\"]",
    // Member names are escaped like texts.
    "{\"a\\nb\":1,\"\\u00ad\":2,\"\\u2028x\":3}",
    // Array-index names come first, ascending; other names keep their order.
    "{\"b\":1,\"10\":2,\"2\":3,\"01\":4,\"-1\":5,\"4294967294\":6,\"4294967295\":7,\"1.5\":8,\"0\":9}",
    "{\"3\":1,\"1\":2,\"2\":3}",
    // A repeated name keeps its first place and takes its last value.
    "{\"a\":1,\"b\":2,\"a\":{\"c\":3,\"c\":[4]}}",
    "{\"a\":1,\"\\u0061\":2}",
    "{\"x\":{\"7\":[{\"b\":1,\"0\":2}],\"y\":\"\\u0085\"},\"1\":[{\"q\":{\"2\":{},\"1\":[]}}]}",
    "[{\"k\":1,\"k\":2},{\"k\":3}]",
    "{\"__proto__\":{\"a\":1},\"b\":2}",
    // Objects with many members, with and without a late repeat.
    "{\"m0\":0,\"m1\":1,\"m2\":2,\"m3\":3,\"m4\":4,\"m5\":5,\"m6\":6,\"m7\":7,\"m8\":8,\"m9\":9,\"m10\":10,"
    "\"m11\":11,\"m12\":12,\"m13\":13,\"m14\":14}",
    "{\"m0\":0,\"m1\":1,\"m2\":2,\"m3\":3,\"m4\":4,\"m5\":5,\"m6\":6,\"m7\":7,\"m8\":8,\"m9\":9,\"m10\":10,"
    "\"m11\":11,\"m12\":12,\"m13\":13,\"m3\":\"again\"}",
    std::string(60, '[') + "\"deep\"" + std::string(60, ']'),
};

// Indent 0 gives the compact form (see the layout test). The engine must succeed first, so that
// two failures never count as agreement.
TEST(JsonFormatter, NativeAndEnginePathsAgree) {
  for (int indent : {4, 0, 2}) {
    for (const std::string& input : kSharedInputs) {
      SCOPED_TRACE(testing::Message() << "indent " << indent << ": " << input);
      const std::string engine = EngineFormat(input, indent);
      ASSERT_NE(engine, "<none>");
      EXPECT_EQ(NativeFormat(input, indent), engine);
    }
  }
}

// Four spaces per level with indent 4, ": " after each name, empty containers kept as "{}" and
// "[]", and no newline after the last brace.
TEST(JsonFormatter, LayoutFollowsTheEncoderRules) {
  const char* expected =
      "{\n"
      "    \"a\": [\n"
      "        1,\n"
      "        {\n"
      "            \"b\": \"x\"\n"
      "        }\n"
      "    ],\n"
      "    \"c\": {},\n"
      "    \"d\": []\n"
      "}";
  const std::string input = "{\"a\":[1,{\"b\":\"x\"}],\"c\":{},\"d\":[]}";
  EXPECT_EQ(NativeFormat(input, 4), expected);
  EXPECT_EQ(EngineFormat(input, 4), expected);
  EXPECT_EQ(NativeFormat(input, 0), "{\"a\":[1,{\"b\":\"x\"}],\"c\":{},\"d\":[]}");
}

// The native path copies number text as written, while the engine reads it as a double. So
// 12345678901234567890 becomes 12345678901234567000, 1E400 overflows to null, and -0 becomes 0. At
// indent 0, FormatJsonUtf8 must return the input unchanged.
TEST(JsonFormatter, NativePathNeverChangesANumber) {
  struct Case {
    const char* number;
    const char* engineWrites;
  };
  for (const Case& c : {Case{"12345678901234567890", "12345678901234567000"}, Case{"1.0", "1"}, Case{"1E400", "null"},
                        Case{"-0", "0"}, Case{"1e5", "100000"}, Case{"0.10000000000000000555", "0.1"}}) {
    const std::string input = std::string("[") + c.number + "]";
    EXPECT_EQ(FormatJsonUtf8(input, 0), input);
    EXPECT_EQ(EngineFormat(input, 0), std::string("[") + c.engineWrites + "]");
  }
}

// Each input breaks strict JSON: unquoted or single-quoted names, a trailing comma, an expression,
// empty text, hex, NaN, or a leading BOM. FormatStrictJson refuses all of them, yet FormatJsonUtf8
// still formats each one through the engine; empty text yields "{}" and "1 + 2" is evaluated to 3.
TEST(JsonFormatter, ScriptLiteralsTakeTheEnginePath) {
  struct Case {
    const char* input;
    const char* output;
  };
  for (const Case& c : {Case{"{a: 1, 'b': 'two'}", "{\"a\":1,\"b\":\"two\"}"}, Case{"[1, 2,]", "[1,2]"},
                        Case{"1 + 2", "3"}, Case{"", "{}"}, Case{"{\"x\": 0x10}", "{\"x\":16}"},
                        Case{"[NaN, 1/0, 'a\\u2028b']", "[null,null,\"a\\u2028b\"]"},
                        Case{"\xef\xbb\xbf{\"bom\": 1}", "{\"bom\":1}"}}) {
    SCOPED_TRACE(c.input);
    EXPECT_FALSE(FormatStrictJson(c.input, 0));
    EXPECT_EQ(FormatJsonUtf8(c.input, 0), c.output);
  }
}

// Blank text is refused here, although empty text ("") yields "{}" in the script-literal test.
TEST(JsonFormatter, InvalidTextGivesNothing) {
  for (const char* input :
       {"{", "{\"a\":}", "[1 2]", "undefined", "function () {}", "   ", "{\"a\":1}}", "\"unterminated", "nul"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(FormatStrictJson(input, 4));
    EXPECT_FALSE(FormatJsonUtf8(input, 4));
  }
}

// Refused inputs include: leading zeros, digits missing around a dot or after an exponent, a plus
// sign, a raw tab in a string, unknown or short escapes, malformed UTF-8, unpaired surrogate
// escapes, anything after the value (even a NUL), cut literals, and missing separators.
TEST(JsonFormatter, NativePathRefusesWhatIsNotStrictJson) {
  for (const std::string& input : {std::string("[01]"),
                                   std::string("[1.]"),
                                   std::string("[.5]"),
                                   std::string("[1e]"),
                                   std::string("[+1]"),
                                   std::string("[\"tab\there\"]"),
                                   std::string("[\"\\x41\"]"),
                                   std::string("[\"\\u12\"]"),
                                   std::string("{\"a\" 1}"),
                                   std::string("{1:2}"),
                                   std::string("[1,]"),
                                   std::string("[\"\xc0\xaf\"]"),          // overlong
                                   std::string("[\"\xed\xa0\x80\"]"),      // an encoded surrogate
                                   std::string("[\"\xf4\x90\x80\x80\"]"),  // past U+10FFFF
                                   std::string("[\"\xe4\xb8\"]"),          // cut short
                                   std::string("[\"\\ud800\"]"),
                                   std::string("[\"\\udc00x\"]"),
                                   std::string("[\"\\ud800\\u0041\"]"),
                                   std::string("[1]\0", 4),
                                   std::string("tru"),
                                   std::string("[true false]")}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(FormatStrictJson(input, 4));
  }
}

TEST(JsonFormatter, NativePathHandlesWhatTheEngineCannot) {
  // A raw line separator is valid in a JSON text but ends a script string literal.
  EXPECT_EQ(FormatJsonUtf8("[\"a\xe2\x80\xa8"
                           "b\"]",
                           0),
            "[\"a\\u2028b\"]");
  // Nesting far deeper than the engine's parser allows.
  const int depth = 200000;
  // The input is 200000 levels deep: the native path must return it unchanged at indent 0, while
  // the engine gives nothing.
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  std::optional<std::string> formatted = FormatJsonUtf8(deep, 0);
  ASSERT_TRUE(formatted);
  EXPECT_EQ(*formatted, deep);
  EXPECT_EQ(EngineFormat(deep, 0), "<none>");
}

// The input is 20000 objects, each naming "name", "2" and "1". The expected first item shows "1"
// and "2" sorted ahead of "name".
TEST(JsonFormatter, StreamedPiecesMakeTheWholeAndNothingComesForInvalidText) {
  std::string big = "[";
  for (int i = 0; i < 20000; ++i) big += "{\"name\":\"item\",\"2\":[1,2],\"1\":" + std::to_string(i) + "},";
  std::string valid = big + "null]";

  std::string joined;
  int pieces = 0;
  ASSERT_TRUE(FormatStrictJson(valid, 4, [&](std::string_view piece) {
    joined.append(piece);
    ++pieces;
    return true;
  }));
  // More than one piece shows the output really was streamed, and the joined pieces must equal the
  // one-piece result.
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(joined, *FormatStrictJson(valid, 4));
  const std::string firstItem =
      "[\n    {\n        \"1\": 0,\n        \"2\": [\n            1,\n            2\n        ],\n"
      "        \"name\": \"item\"\n    },\n";
  EXPECT_EQ(joined.substr(0, firstItem.size()), firstItem);

  bool wrote = false;
  // The text is broken only at its very end, and the receiver must never be called. So the input
  // is rejected before any piece is written.
  EXPECT_FALSE(FormatStrictJson(big + "nul]", 4, [&](std::string_view) { return wrote = true; }));
  EXPECT_FALSE(wrote);
}

// Deep nesting makes the output grow with the square of the depth (the indents): it must still go out
// in small pieces, and stop as soon as the receiver fails.
TEST(JsonFormatter, DeepNestingStreamsInSmallPiecesAndStopsWhenTheReceiverFails) {
  const int depth = 3000;
  // A depth of 3000 at indent 2 makes the indents alone about 2·3000² = 18,000,000 bytes, which is
  // why the total must pass that.
  const std::string deep = std::string(depth, '[') + "1" + std::string(depth, ']');
  size_t total = 0, largest = 0;
  ASSERT_TRUE(FormatStrictJson(deep, 2, [&](std::string_view piece) {
    total += piece.size();
    largest = std::max(largest, piece.size());
    return true;
  }));
  EXPECT_GT(total, size_t(depth) * depth * 2);  // every line's indent was written
  // No piece may exceed kJsonPieceSize, however deep the nesting.
  EXPECT_LE(largest, kJsonPieceSize);

  int calls = 0;
  // The receiver returns false on its third call, and output stops there. The result stays true,
  // because a receiver's refusal stops writing but does not make the input invalid.
  EXPECT_TRUE(FormatStrictJson(deep, 2, [&](std::string_view) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
}

// The GBK input is formatted with four-space indents and compared after converting back. Empty
// text gives "{}", a script literal with single quotes is accepted, and broken text gives nothing.
TEST(JsonFormatter, DisplayFormatWorksOnGbkText) {
  const RuntimeText input = QStringToGbk(QString::fromUtf8("{\"名\":\"值\",\"list\":[1]}"));
  std::optional<RuntimeText> formatted = FormatJsonForDisplay(input);
  ASSERT_TRUE(formatted);
  EXPECT_EQ(GbkToQString(*formatted),
            QString::fromUtf8("{\n    \"名\": \"值\",\n    \"list\": [\n        1\n    ]\n}"));
  EXPECT_EQ(FormatJsonForDisplay(""), RuntimeText("{}"));
  EXPECT_EQ(FormatJsonForDisplay(QStringToGbk(QString::fromUtf8("{名: '值'}"))),
            QStringToGbk(QString::fromUtf8("{\n    \"名\": \"值\"\n}")));
  EXPECT_FALSE(FormatJsonForDisplay("{oops"));
}

}  // namespace
