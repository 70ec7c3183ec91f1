/*
 * Checks JsonScriptObject, a document kept in a script engine under a root named "da" and
 * addressed by script paths. Parse evaluates the text; in the default mode a string result is
 * evaluated once more, and any failure leaves a null root and fills ScriptErrorInfo. Copies share
 * one engine, while GetObject and GetElementObject build independent documents. In these tests
 * TypeOf gives 0 for missing or null, 2 for numbers, 4 for objects, 5 for arrays, 6 for strings
 * and -1 when a parent is missing.
 */
#include "objects/script/json_script_object.h"

#include "text/qt_codecs.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

RuntimeText Gbk(const char* utf8) { return QStringToGbk(QString::fromUtf8(utf8)); }

using Texts = std::vector<RuntimeText>;

TEST(JsonScriptObject, ParseKeepsMembersInOrder) {
  JsonScriptObject json;
  const RuntimeText text = R"({"b":1,"a":[1,"x",true],"c":{"d":null,"e":-2.5}})";
  // The output keeps member order and the compact spacing, so it matches the input byte for byte.
  EXPECT_TRUE(json.Parse(text));
  EXPECT_EQ(json.ToText(), text);
  EXPECT_TRUE(json.Parse(Gbk("{\"名\": \"值\"}")));
  // A bracket path can name a GBK key.
  EXPECT_EQ(json.GetText(Gbk("['名']")), Gbk("值"));
}

TEST(JsonScriptObject, FailedParseLeavesAnEmptyDocumentAndSaysWhere) {
  JsonScriptObject json;
  ScriptErrorInfo error;
  EXPECT_FALSE(json.Parse("{\"a\": [1, 2}", false, &error));
  EXPECT_EQ(error.number, 1);
  EXPECT_EQ(error.source, "script compilation error");
  EXPECT_NE(error.description, "");
  EXPECT_EQ(error.line, 1);
  EXPECT_NE(error.text.find("[1, 2}"), std::string::npos);

  // After a failed Parse the root is null, so reads give empty or zero results and SetValue fails
  // until Clear makes an empty object.
  EXPECT_EQ(json.TypeOf(), 0);
  EXPECT_EQ(json.ToText(), "null");
  EXPECT_EQ(json.GetText("a"), "");
  EXPECT_EQ(json.ArrayCount("a"), 0);
  EXPECT_FALSE(json.SetValue("a", "x"));
  EXPECT_TRUE(json.Clear());
  EXPECT_TRUE(json.SetValue("a", "x"));
  EXPECT_EQ(json.ToText(), R"({"a":"x"})");

  // A success resets the error number to 0. An undefined name compiles but fails while running,
  // which gives number 2.
  EXPECT_TRUE(json.Parse("[1]", false, &error));
  EXPECT_EQ(error.number, 0);
  EXPECT_FALSE(json.Parse("missingName", false, &error));
  EXPECT_EQ(error.number, 2);
  EXPECT_EQ(error.source, "script runtime error");
}

TEST(JsonScriptObject, ReadsByPath) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(R"({"data": {"x": [10, "a"]}})"));
  EXPECT_EQ(json.GetText("data.x[1]"), "a");
  EXPECT_EQ(json.GetText("data.x[0]"), "10");
  // GetText uses script string conversion, so an array joins with commas and an object gives
  // "[object Object]". Passing true asks for JSON instead.
  EXPECT_EQ(json.GetText("data.x"), "10,a");
  EXPECT_EQ(json.GetText("data"), "[object Object]");
  EXPECT_EQ(json.GetText("data", true), R"({"x":[10,"a"]})");
  EXPECT_EQ(json.ArrayCount("data.x"), 2);
  // ArrayCount gives 0 for anything that is not an array.
  EXPECT_EQ(json.ArrayCount("data"), 0);

  struct Case {
    const char* path;
    int type;
  };
  // Bracket access and a path that already starts with the root name resolve to the same nodes.
  for (const Case& c : {Case{"", 4}, Case{"data", 4}, Case{"data.x", 5}, Case{"data.x[0]", 2}, Case{"data.x[1]", 6},
                        Case{"data.y", 0}, Case{"data.y.z", -1}, Case{"data['x']", 5}, Case{"da.data", 4}}) {
    EXPECT_EQ(json.TypeOf(c.path), c.type) << c.path;
  }
  Texts names;
  EXPECT_EQ(json.KeyNames(names), 1);
  EXPECT_EQ(names, Texts{"data"});
  // Unlike JsonObject, KeyNames lists no indices for an array and returns 0.
  EXPECT_EQ(json.KeyNames(names, "data.x"), 0);
  EXPECT_EQ(json.KeyNames(names, "nothing.here"), 0);

  // Only string elements are returned unless the third argument is true, which converts any
  // element to text.
  EXPECT_EQ(json.GetElementText(1, "data.x"), "a");
  EXPECT_EQ(json.GetElementText(0, "data.x"), "");  // not a text
  EXPECT_EQ(json.GetElementText(0, "data.x", true), "10");

  ASSERT_TRUE(json.Parse(R"({"flag": true, "n": 17970788091685756, "x": 1.5})"));
  EXPECT_EQ(json.GetText("flag"), "true");
  // A 17-digit integer keeps all its digits when turned into text.
  EXPECT_EQ(json.GetText("n"), "17970788091685756");
  EXPECT_EQ(json.GetNumber("x"), 1.5);
  EXPECT_EQ(json.GetNumber("missing.path"), 0);
}

TEST(JsonScriptObject, ReadsTheSharedNotePath) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(
      Gbk(R"({"data": {"rsp_body": {"RspMsg_body": {"note_list": [{"html_content": "<p>新版本</p>"}]}}}})")));
  EXPECT_EQ(json.GetText("data['rsp_body']['RspMsg_body']['note_list'][0]['html_content']"), Gbk("<p>新版本</p>"));
}

TEST(JsonScriptObject, RootNameInThePath) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(R"({"x": 1})"));
  // ResolvePath puts "da." before a path that lacks it, or "da" before a leading bracket. It
  // rewrites the path in place and returns whether the node exists. "[0]" fails because the root
  // is not an array, and an empty path names the root itself.
  RuntimeText path = "da.x";
  EXPECT_TRUE(json.ResolvePath(path));
  EXPECT_EQ(path, "da.x");
  path = "x";
  EXPECT_TRUE(json.ResolvePath(path));
  EXPECT_EQ(path, "da.x");
  path = "[0]";
  EXPECT_FALSE(json.ResolvePath(path));
  EXPECT_EQ(path, "da[0]");
  path = "";
  EXPECT_TRUE(json.ResolvePath(path));
  EXPECT_EQ(path, "da");

  // A missing node named with the root gets the root a second time, so it cannot be created.
  path = "da.y";
  EXPECT_FALSE(json.ResolvePath(path));
  EXPECT_EQ(path, "da.da.y");
  EXPECT_FALSE(json.SetValue("da.y", "1"));
  // Without the root name the missing member can be created, and it can then be read with either
  // form.
  EXPECT_TRUE(json.SetValue("y", "1"));
  EXPECT_EQ(json.GetText("da.y"), "1");
  EXPECT_TRUE(json.Exists("y"));
  EXPECT_FALSE(json.Exists("z"));
}

TEST(JsonScriptObject, SetValueStoresTextsExactly) {
  JsonScriptObject json;
  // A ready-made escape goes out unchanged, so a JSON reader sees the character.
  ASSERT_TRUE(json.SetValue("v", "\\u4e2d"));
  EXPECT_EQ(json.ToText(), R"({"v":"\u4e2d"})");
  const QJsonDocument read = QJsonDocument::fromJson(QByteArray::fromStdString(json.ToText()));
  EXPECT_EQ(read.object().value("v").toString(), QString::fromUtf8("中"));
  EXPECT_EQ(json.GetText("v"), "\\u4e2d");

  const RuntimeText tricky = Gbk("it's \"quoted\"\r\nnext line 中文");
  // Quotes, CRLF and GBK text round-trip unchanged through SetValue and GetText, and GetJson shows
  // them escaped as JSON.
  ASSERT_TRUE(json.SetValue("t", tricky));
  EXPECT_EQ(json.GetText("t"), tricky);
  EXPECT_EQ(json.GetJson("t"), Gbk(R"("it's \"quoted\"\r\nnext line 中文")"));

  // A text that arrives through Parse with the placeholder character comes out as a backslash.
  ASSERT_TRUE(json.Parse(Gbk("{\"p\": \"a\\u2400b\"}")));
  EXPECT_EQ(json.ToText(), R"({"p":"a\b"})");
}

TEST(JsonScriptObject, ScriptValuesAndMerging) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(R"({"a": 1, "b": {"c": 1}, "l": [1], "s": "x"})"));
  // With the third argument true the value is merged: members of nested objects are merged, arrays
  // are appended ([1] and [2] give [1,2]), and other members, such as the string "s", are
  // replaced.
  EXPECT_TRUE(json.SetValue("", R"({"a": 2, "b": {"d": 3}, "l": [2], "s": {"new": true}, "n": null})", true));
  EXPECT_EQ(json.ToText(), R"({"a":2,"b":{"c":1,"d":3},"l":[1,2],"s":{"new":true},"n":null})");

  // Here the value being set is itself an array rather than an object, so it replaces the old
  // array instead of being appended to it.
  EXPECT_TRUE(json.SetValue("l", "[9, 'z']", true));  // not an object: replaced
  EXPECT_EQ(json.GetJson("l"), R"([9,"z"])");
  // An empty merge value gives {}, and text that fails to evaluate is refused.
  EXPECT_TRUE(json.SetValue("e", "", true));
  EXPECT_EQ(json.GetJson("e"), "{}");
  EXPECT_FALSE(json.SetValue("f", "{broken", true));
  // SetScript evaluates the text and stores the result, so 6 * 7 is stored as a number; a script
  // that throws is refused.
  EXPECT_TRUE(json.SetScript("g", "6 * 7"));
  EXPECT_EQ(json.TypeOf("g"), 2);
  EXPECT_FALSE(json.SetScript("h", "nope()"));
}

TEST(JsonScriptObject, ArrayOperations) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(R"({"list": [], "text": "solo"})"));
  // By default ArrayAdd appends the text as a string. A true fourth argument puts it at the front,
  // so "a" lands before "b", and a true third argument evaluates it, so "5" becomes a number.
  EXPECT_TRUE(json.ArrayAdd("b", "list"));
  EXPECT_TRUE(json.ArrayAdd("a", "list", false, true));
  EXPECT_TRUE(json.ArrayAdd("5", "list", true));
  // The text is placed inside a single-quoted literal, so its own quote ends that literal and the
  // statement fails.
  EXPECT_FALSE(json.ArrayAdd("it's", "list"));  // the quote ends the literal
  EXPECT_EQ(json.GetJson("list"), R"(["a","b",5])");
  EXPECT_EQ(json.TypeOf("list[2]"), 2);

  EXPECT_TRUE(json.ArrayAdd("x", "text"));  // not an array: becomes one
  EXPECT_EQ(json.GetJson("text"), R"(["x"])");

  // SetElement replaces index 1. Index 3, equal to the length, appends, and the true fourth
  // argument evaluates the text as a script value.
  EXPECT_TRUE(json.SetElement(1, "list", "B"));
  EXPECT_TRUE(json.SetElement(3, "list", "{k: 1}", true));
  EXPECT_EQ(json.GetJson("list"), R"(["a","B",5,{"k":1}])");
  EXPECT_TRUE(json.RemoveElement(0, "list"));
  EXPECT_EQ(json.GetJson("list"), R"(["B",5,{"k":1}])");
  EXPECT_FALSE(json.RemoveElement(0, "missing"));

  // The element comes back as a document of its own.
  JsonScriptObject element = json.GetElementObject(2, "list");
  EXPECT_EQ(element.ToText(), R"({"k":1})");
}

TEST(JsonScriptObject, NumbersDeleteAndValues) {
  JsonScriptObject json;
  // Stored NaN comes out as null, and big and tiny numbers are written in script notation.
  EXPECT_TRUE(json.SetNumber("big", 17970788091685756.0));
  EXPECT_TRUE(json.SetNumber("small", 1e-7));
  EXPECT_TRUE(json.SetNumber("odd", std::nan("")));
  EXPECT_EQ(json.ToText(), R"({"big":17970788091685756,"small":1e-7,"odd":null})");
  EXPECT_EQ(json.GetNumber("big"), 17970788091685756.0);
  EXPECT_TRUE(json.Delete("odd"));
  // Delete fails when the parent path is missing, and the document is left as it was.
  EXPECT_FALSE(json.Delete("no.such.parent"));
  EXPECT_EQ(json.ToText(), R"({"big":17970788091685756,"small":1e-7})");

  ASSERT_TRUE(json.Parse(R"({"a": 1, "b": {"c": 2, "d": ["x", true]}, "e": null, "f": ""})"));
  Texts values;
  EXPECT_EQ(json.AllValues(values), 1);  // the empty text at the end makes an empty last piece
  EXPECT_EQ(values, Texts{"1"});
  // With true as the third argument the walk goes into nested objects and arrays; null and
  // empty-text values are not collected.
  EXPECT_EQ(json.AllValues(values, "", true), 4);
  EXPECT_EQ(values, (Texts{"1", "2", "x", "true"}));
  EXPECT_EQ(json.AllValues(values, "b.d"), 2);
  // A path whose parent is missing gives 0 values.
  EXPECT_EQ(json.AllValues(values, "nothing.here"), 0);
}

TEST(JsonScriptObject, CopiesShareTheEngineAndNewObjectsAreIndependent) {
  JsonScriptObject json;
  ASSERT_TRUE(json.Parse(R"({"data": {"x": 1}})"));
  // The copy shares the engine, so a write through it is seen by json.
  JsonScriptObject copy = json;
  EXPECT_EQ(copy.GetEngine(), json.GetEngine());
  EXPECT_TRUE(copy.SetValue("data.y", "2"));
  EXPECT_EQ(json.GetJson("data"), R"({"x":1,"y":"2"})");

  // GetObject copies the member into a new engine, so changes to part never reach json.
  JsonScriptObject part = json.GetObject("data");
  EXPECT_NE(part.GetEngine(), json.GetEngine());
  EXPECT_TRUE(part.SetValue("x", "changed"));
  EXPECT_EQ(part.ToText(), R"({"x":"changed","y":"2"})");
  EXPECT_EQ(json.GetJson("data"), R"({"x":1,"y":"2"})");

  ASSERT_TRUE(copy.Parse("[1]"));  // a parse gives the copy an engine of its own
  EXPECT_EQ(json.GetJson("data.x"), "1");
}

TEST(JsonScriptObject, DefaultModeEvaluatesAQuotedTextAgain) {
  JsonScriptObject json;
  // The default mode evaluates the resulting string once more, so the quoted object literal
  // becomes an object. A true second argument keeps the string as it is.
  ASSERT_TRUE(json.Parse("\"({n: 1 + 2})\""));
  EXPECT_EQ(json.ToText(), R"({"n":3})");
  ASSERT_TRUE(json.Parse("\"1 + 2\"", true));
  EXPECT_EQ(json.ToText(), R"("1 + 2")");
  ASSERT_TRUE(json.Parse("{a: 'single', b: [1,,3]}", true));
  // A hole in an array literal is written as null.
  EXPECT_EQ(json.ToText(), R"({"a":"single","b":[1,null,3]})");
  // Every value has toJSONString, and it never shows up as a member.
  EXPECT_EQ(json.GetText("a.toJSONString()"), "\"single\"");
  EXPECT_EQ(json.GetText("toJSONString()"), R"({"a":"single","b":[1,null,3]})");
  Texts names;
  EXPECT_EQ(json.KeyNames(names), 2);
  EXPECT_EQ(names, (Texts{"a", "b"}));
}

}  // namespace
