/*
 * Checks ScriptHost, which runs GBK text as script in an engine shared by all copies of the host.
 * ExecuteStatement and AddCode leave definitions in the engine, Eval returns a result as text, and
 * Run calls a named function with optional arguments. Each call either records or clears the last
 * error read by GetError. Reset gives every copy a new engine, and Timeout, and the program-ending
 * flag for EvaluateScript, stop runaway code.
 */
#include "objects/script/script_host.h"

#include "objects/script/script_engine.h"
#include "platform/program_ending.h"

#include "text/qt_codecs.h"

#include <QJSEngine>
#include <gtest/gtest.h>

namespace {

RuntimeText Gbk(const char* utf8) { return QStringToGbk(QString::fromUtf8(utf8)); }

TEST(ScriptHost, DefinitionsStayForLaterEvaluations) {
  ScriptHost host;
  EXPECT_TRUE(host.ExecuteStatement("function twice(x) { return x * 2 } var base = 17970788091685756;"));
  EXPECT_EQ(host.Eval("twice(21)"), "42");
  // Numbers come back in the engine's own notation, not rounded to six digits.
  EXPECT_EQ(host.Eval("base"), "17970788091685756");
  EXPECT_EQ(host.Eval("0.1 + 0.2"), "0.30000000000000004");
  // Arrays come back in script string form, joined with commas, and undefined comes back as empty
  // text.
  EXPECT_EQ(host.Eval("[1, 'a', true]"), "1,a,true");
  EXPECT_EQ(host.Eval("undefined"), "");
  EXPECT_EQ(host.GetError(), "");
}

TEST(ScriptHost, FailuresKeepEarlierDefinitionsAndTellWhy) {
  ScriptHost host;
  ASSERT_TRUE(host.ExecuteStatement("function keep() { return 'kept' }"));

  // A failed statement records an error but leaves earlier definitions in place.
  EXPECT_FALSE(host.ExecuteStatement("function broken( {"));
  EXPECT_NE(host.GetError(), "");
  EXPECT_EQ(host.Eval("keep()"), "kept");
  EXPECT_EQ(host.GetError(), "");  // a success clears the last error

  struct Case {
    const char* expression;
    const char* errorPart;
  };
  // Each failure returns empty text, and the error names the error type or the thrown value.
  for (const Case& c : {Case{"nothingHere()", "ReferenceError"}, Case{"(function () { throw 5 })()", "5"},
                        Case{"null.x", "TypeError"}, Case{"1 +", "SyntaxError"}}) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(host.Eval(c.expression), "");
    EXPECT_NE(host.GetError().find(c.errorPart), std::string::npos) << host.GetError();
  }
  // An Error object that is returned, not thrown, is a value.
  EXPECT_EQ(host.Eval("new Error('just a value')"), "Error: just a value");
  EXPECT_EQ(host.GetError(), "");
}

TEST(ScriptHost, TextsTravelAsGbk) {
  ScriptHost host;
  ASSERT_TRUE(host.ExecuteStatement(Gbk("var greeting = '你好';")));
  // A length of 2 shows the GBK input was decoded into two characters rather than read as separate
  // bytes.
  EXPECT_EQ(host.Eval("greeting.length"), "2");
  EXPECT_EQ(host.Eval(Gbk("greeting + '，世界'")), Gbk("你好，世界"));
  // Run arguments are converted from GBK in the same way.
  EXPECT_EQ(host.Run("String", Gbk("中")), Gbk("中"));
}

TEST(ScriptHost, RunPassesArgumentsUpToTheFirstGap) {
  ScriptHost host;
  ASSERT_TRUE(host.ExecuteStatement(
      "function show() { return arguments.length + ':' + Array.prototype.join.call(arguments, '|') }"));
  // Arguments stop at the first nullopt, so "c" after the gap is dropped. An empty string still
  // counts as an argument, and up to six arguments are passed.
  EXPECT_EQ(host.Run("show"), "0:");
  EXPECT_EQ(host.Run("show", "a", "b", "c", "d", "e", "f"), "6:a|b|c|d|e|f");
  EXPECT_EQ(host.Run("show", "a", std::nullopt, "c"), "1:a");
  EXPECT_EQ(host.Run("show", ""), "1:");

  // Calling a missing function gives empty text and records an error.
  EXPECT_EQ(host.Run("missing", "a"), "");
  EXPECT_NE(host.GetError(), "");
  ASSERT_TRUE(host.ExecuteStatement("function fail() { throw new RangeError('no') }"));
  EXPECT_EQ(host.Run("fail"), "");
  EXPECT_NE(host.GetError().find("RangeError: no"), std::string::npos);
}

TEST(ScriptHost, ResetDiscardsCodeForEveryCopy) {
  ScriptHost host;
  ScriptHost copy = host;
  ASSERT_TRUE(copy.ExecuteStatement("function f() { return 1 }"));
  EXPECT_EQ(host.Eval("f()"), "1");  // copies share the engine
  host.AddCode("var added = 'yes';");
  EXPECT_EQ(copy.Eval("added"), "yes");

  // The saved handle keeps the old engine reachable after Reset replaces the engine for all
  // copies.
  ScriptEngineHandle before = host.GetEngine();
  copy.Reset();
  EXPECT_EQ(host.Eval("f()"), "");
  EXPECT_NE(host.GetError(), "");
  EXPECT_EQ(host.Eval("typeof added"), "undefined");
  // A handle taken before the reset still holds the old engine.
  EXPECT_EQ(before->evaluate("f()").toInt(), 1);
  EXPECT_NE(host.GetEngine(), before);
}

TEST(ScriptHost, TimeoutStopsRunawayCode) {
  ScriptHost host;
  EXPECT_EQ(host.Timeout(std::nullopt), -1);  // left out: no limit
  EXPECT_EQ(host.Timeout(), -1);
  // Timeout returns the setting in force after the call, and calling it with no value only reads
  // it.
  EXPECT_EQ(host.Timeout(100), 100);

  EXPECT_FALSE(host.ExecuteStatement("for (;;) {}"));
  EXPECT_NE(host.GetError().find("time limit"), std::string::npos);
  // The catch around the inner loop does not keep spin running, so the limit still ends it.
  ASSERT_TRUE(host.ExecuteStatement("function spin() { for (;;) { try { for (;;) {} } catch (e) {} } }"));
  EXPECT_EQ(host.Run("spin"), "");
  EXPECT_NE(host.GetError().find("time limit"), std::string::npos);
  EXPECT_EQ(host.Eval("(function () { while (true) {} })()"), "");

  // The engine is usable again afterwards.
  EXPECT_EQ(host.Eval("6 * 7"), "42");
  EXPECT_EQ(host.GetError(), "");
}

// A script on a worker thread must not hold the end of the program for the rest of its time limit.
TEST(ScriptHost, EndOfProgramStopsRunawayCodeAtOnce) {
  QJSEngine engine;
  // With the ending flag set, the loop stops long before the hour-long limit. The flag is cleared
  // again before the checks so that later tests run normally, and the same engine then still
  // evaluates.
  SetProgramEnding(true);
  const ScriptOutcome outcome = EvaluateScript(engine, QStringLiteral("for (;;) {}"), 3600 * 1000);
  SetProgramEnding(false);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(EvaluateScript(engine, QStringLiteral("6 * 7"), 3600 * 1000).ok);
}

TEST(ScriptHost, SettingsChangeOnlyWhenGiven) {
  ScriptHost host;
  // State accepts 1. For 7 it returns 0, records an error and keeps 1.
  EXPECT_EQ(host.State(), 0);
  EXPECT_EQ(host.State(1), 1);
  EXPECT_EQ(host.State(), 1);
  EXPECT_EQ(host.State(7), 0);  // refused
  EXPECT_NE(host.GetError(), "");
  EXPECT_EQ(host.State(), 1);

  EXPECT_TRUE(host.AllowUI());
  EXPECT_FALSE(host.AllowUI(false));
  EXPECT_FALSE(host.AllowUI());

  // SitehWnd keeps any number it is given and returns the stored value.
  EXPECT_EQ(host.SitehWnd(), 0);
  EXPECT_EQ(host.SitehWnd(4242), 4242);
  EXPECT_EQ(host.SitehWnd(), 4242);

  ScriptHost copy = host;
  EXPECT_EQ(copy.SitehWnd(), 4242);  // settings belong to the shared engine
}

TEST(ScriptHost, LanguageReportsTheEngineInForce) {
  ScriptHost host;
  // Language always reports "JScript". Asking for 1 records an error, while 5 is accepted without
  // one.
  EXPECT_EQ(host.Language(), "JScript");
  EXPECT_EQ(host.GetError(), "");
  EXPECT_EQ(host.Language(1), "JScript");
  EXPECT_NE(host.GetError(), "");  // there is no second language
  EXPECT_EQ(host.Language(5), "JScript");
  EXPECT_EQ(host.GetError(), "");
}

}  // namespace
