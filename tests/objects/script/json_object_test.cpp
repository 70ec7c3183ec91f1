/*
 * Checks JsonObject, which holds a root value inside a script engine and reads, writes, formats
 * and edits it through script paths, taking and giving GBK-encoded RuntimeText. Nothing works
 * until Init succeeds, and Close drops the engine from only the handle it is called on. Copies
 * share one state, so Reset through any copy empties the root for all of them. SetRoot evaluates
 * script text, while ParseJson uses a strict JSON decoder.
 */
#include "objects/script/json_object.h"

#include "text/qt_codecs.h"

#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 source literal into the GBK bytes that the object's texts are expected in.
RuntimeText Gbk(const char* utf8) { return QStringToGbk(QString::fromUtf8(utf8)); }

using Texts = std::vector<RuntimeText>;

// Before Init, and again after Close, every call fails or returns an empty or zero value.
TEST(JsonObject, NothingWorksWithoutAnEngine) {
  JsonObject json;
  EXPECT_FALSE(json.SetRoot("{}"));
  EXPECT_EQ(json.ToJson(), "");
  EXPECT_EQ(json.TypeName(), "");
  ASSERT_TRUE(json.Init());
  EXPECT_TRUE(json.SetRoot("{}"));
  json.Close();
  EXPECT_FALSE(json.SetRoot("{}"));
  EXPECT_EQ(json.Length(), 0);
  EXPECT_EQ(json.GetEngine(), nullptr);
}

TEST(JsonObject, FormatsWithTheGivenIndent) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot(R"({"name":"x","list":[1,[2,3],{}],"empty":[]})"));
  // The first argument is the path, where empty means the root. The second is the gap as script
  // source, so "4" means four blanks per level.
  EXPECT_EQ(json.ToJson("", "4"),
            "{\n"
            "    \"name\": \"x\",\n"
            "    \"list\": [\n"
            "        1,\n"
            "        [\n"
            "            2,\n"
            "            3\n"
            "        ],\n"
            "        {}\n"
            "    ],\n"
            "    \"empty\": []\n"
            "}");
  EXPECT_EQ(json.ToJson(), R"({"name":"x","list":[1,[2,3],{}],"empty":[]})");
  // Because the gap is script source, the quoted '\\t' gives a tab. The path limits the output to
  // that inner array.
  EXPECT_EQ(json.ToJson("list[1]", "'\\t'"), "[\n\t2,\n\t3\n]");
  // A string node comes out as JSON, so it keeps its quotes here, unlike GetText.
  EXPECT_EQ(json.ToJson("name"), "\"x\"");

  // Script literal forms are accepted and come out as their JSON values.
  ASSERT_TRUE(json.SetRoot("{unquoted: 'single', sum: 1 + 2}"));
  EXPECT_EQ(json.ToJson(), R"({"unquoted":"single","sum":3})");
  // Empty text gives an empty object rather than a failure.
  ASSERT_TRUE(json.SetRoot(""));
  EXPECT_EQ(json.ToJson("", "4"), "{}");
  // A failed SetRoot keeps the previous root, as the next line shows.
  EXPECT_FALSE(json.SetRoot("{not valid"));
  EXPECT_EQ(json.ToJson(), "{}");  // unchanged

  // GBK text goes through the engine and comes back in GBK, with a one-blank gap.
  ASSERT_TRUE(json.SetRoot(Gbk("{\"名\": \"值\"}")));
  EXPECT_EQ(json.ToJson("", "1"), Gbk("{\n \"名\": \"值\"\n}"));
}

TEST(JsonObject, ReadsNodes) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot(R"({"s": "text", "n": 2.5, "b": true, "o": {"k": [1]}, "a": [1, "x", null], "z": null})"));
  struct Case {
    const char* path;
    const char* text;
    const char* type;
  };
  // GetText gives strings bare and containers as JSON. A null node and a missing leaf both report
  // "Null" with empty text, but a path through a missing parent reports an empty type name, which
  // is how the two cases are told apart.
  for (const Case& c :
       {Case{"s", "text", "String"}, Case{"n", "2.5", "Number"}, Case{"b", "true", "Boolean"},
        Case{"o", R"({"k":[1]})", "Object"}, Case{"a", R"([1,"x",null])", "Array"}, Case{"a[1]", "x", "String"},
        Case{"z", "", "Null"}, Case{"missing", "", "Null"}, Case{"missing.deeper", "", ""}}) {
    EXPECT_EQ(json.GetText(c.path), c.text) << c.path;
    EXPECT_EQ(json.TypeName(c.path), c.type) << c.path;
  }
  // Values that are not plain JSON types report their object tag instead.
  ASSERT_TRUE(json.SetRoot("{f: function () {}, d: new Date(0)}"));
  EXPECT_EQ(json.TypeName("f"), "[object Function]");
  EXPECT_EQ(json.TypeName("d"), "[object Date]");

  ASSERT_TRUE(json.SetRoot(R"({"n": 7.9, "t": "yes", "e": ""})"));
  // GetNumber gives 0 when the path cannot be read. GetBool goes by truthiness, so "yes" is true
  // and an empty string is false.
  EXPECT_EQ(json.GetNumber("n"), 7.9);
  EXPECT_EQ(json.GetNumber("missing.deeper"), 0);
  EXPECT_TRUE(json.GetBool("t"));
  EXPECT_FALSE(json.GetBool("e"));
}

TEST(JsonObject, SetValueRules) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot(R"({"keep": 1})"));
  // At the root only an object or array is accepted. A number or empty text is refused, and the
  // old root stays.
  EXPECT_FALSE(json.SetValue("", "5"));  // the root holds only objects and arrays
  EXPECT_FALSE(json.SetValue("", ""));
  EXPECT_EQ(json.ToJson(), R"({"keep":1})");
  EXPECT_TRUE(json.SetValue("", R"({"fresh": [1]})"));
  EXPECT_EQ(json.ToJson(), R"({"fresh":[1]})");
  EXPECT_TRUE(json.SetValue("", "[1, 2]"));
  EXPECT_EQ(json.ToJson(), "[1,2]");
  // On an array root, "[0]" addresses its first element directly.
  EXPECT_TRUE(json.SetValue("[0]", "\"first\""));
  EXPECT_EQ(json.ToJson(), R"(["first",2])");

  ASSERT_TRUE(json.SetRoot(R"({"a": 1})"));
  EXPECT_TRUE(json.SetValue("a", "null"));
  EXPECT_TRUE(json.SetValue("b", "'text'"));
  // Undefined, text that does not evaluate, and a path with a missing parent are all refused, and
  // the document is unchanged.
  EXPECT_FALSE(json.SetValue("c", "undefined"));
  EXPECT_FALSE(json.SetValue("d", "not a value"));
  EXPECT_FALSE(json.SetValue("x.y", "1"));
  EXPECT_EQ(json.ToJson(), R"({"a":null,"b":"text"})");
}

TEST(JsonObject, ArrayOperations) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot(R"({"a": [1, 2, 3]})"));
  EXPECT_EQ(json.Length("a"), 3);
  EXPECT_EQ(json.Size("a"), 3);

  // Splice returns the new length. With no item text nothing is removed, so the length stays 3;
  // with two items it removes one and inserts two, giving 3 - 1 + 2 = 4.
  EXPECT_EQ(json.Splice("a", 0, 1, ""), 3);  // no items: nothing removed
  EXPECT_EQ(json.Splice("a", 0, 1, "'x', 'y'"), 4);
  EXPECT_EQ(json.ToJson("a"), R"(["x","y",2,3])");
  // Push and Unshift return the new length, while Shift and Pop return the removed element as JSON
  // text.
  EXPECT_EQ(json.Push("a", "{k: 1}"), 5);
  EXPECT_EQ(json.Unshift("a", "0"), 6);
  EXPECT_EQ(json.Shift("a"), "0");
  EXPECT_EQ(json.Pop("a"), R"({"k":1})");
  EXPECT_EQ(json.ToJson("a"), R"(["x","y",2,3])");

  ASSERT_TRUE(json.SetRoot(R"({"e": [], "s": "abc"})"));
  // An empty array gives empty text, and a target that is not an array gives 0. Length on the
  // string "abc" still reads its length property, 3.
  EXPECT_EQ(json.Shift("e"), "");
  EXPECT_EQ(json.Pop("e"), "");
  EXPECT_EQ(json.Push("s", "1"), 0);  // not an array
  EXPECT_EQ(json.Unshift("missing", "1"), 0);
  EXPECT_EQ(json.Length("s"), 3);
  EXPECT_EQ(json.Length("missing"), 0);
}

TEST(JsonObject, KeyNames) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot(R"({"b": 1, "a": {"x": 1}, "2": [5, 6]})"));
  // The vector starts with a stale entry to show that KeyNames replaces its contents rather than
  // appending. Integer-like keys come first, as in the encoder.
  Texts names{"stale"};
  EXPECT_EQ(json.KeyNames("", &names), 3);
  EXPECT_EQ(names, (Texts{"2", "b", "a"}));
  // For an array the names are its indices. A null pointer, as in the next call but one, only
  // counts the names.
  EXPECT_EQ(json.KeyNames("['2']", &names), 2);
  EXPECT_EQ(names, (Texts{"0", "1"}));
  EXPECT_EQ(json.KeyNames("a"), 1);
  EXPECT_EQ(json.KeyNames("missing", &names), 0);
  EXPECT_TRUE(names.empty());
}

TEST(JsonObject, ParseJsonTakesTheTextAsItIs) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  // Quotes, escapes and line breaks reach the decoder unchanged.
  ASSERT_TRUE(json.ParseJson("{\"a\": \"it's \\\"q\\\"\\n\",\r\n \"b\": [1]}"));
  EXPECT_EQ(json.GetText("a"), "it's \"q\"\n");
  EXPECT_TRUE(json.ParseJson(""));
  EXPECT_EQ(json.ToJson(), "{}");
  EXPECT_FALSE(json.ParseJson("{a: 1}"));  // the decoder is strict
  EXPECT_FALSE(json.ParseJson("'); throw 1; ('"));
}

TEST(JsonObject, ResetReachesEveryCopy) {
  JsonObject json;
  ASSERT_TRUE(json.Init());
  ASSERT_TRUE(json.SetRoot("[1]"));
  // The copy shares state with json. Reset through the copy empties both, a SetRoot through json
  // shows up in the copy, and Close on the copy leaves json working.
  JsonObject copy = json;
  EXPECT_EQ(copy.ToJson(), "[1]");
  copy.Reset();
  EXPECT_EQ(json.ToJson(), "");
  EXPECT_TRUE(json.SetRoot("[2]"));
  EXPECT_EQ(copy.ToJson(), "[2]");
  copy.Close();  // only this handle
  EXPECT_EQ(json.ToJson(), "[2]");
}

}  // namespace
