// The program's way to the script engine: through the module, on any thread, with neutral values for
// whatever fails.
#include "objects/script_engine_service.h"

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>

TEST(ScriptEngineService, EvaluatesAfterRunningStatementsInAFreshEngine) {
  EXPECT_EQ(EvaluateInFreshScriptEngine("function twice(x) { return x + x; }", "twice('ab')"), "abab");
  // Nothing stays from the call before.
  EXPECT_EQ(EvaluateInFreshScriptEngine("", "typeof twice"), "undefined");
  EXPECT_EQ(EvaluateInFreshScriptEngine("function (", "1"), "1");  // a bad statement does not stop the expression
  EXPECT_EQ(EvaluateInFreshScriptEngine("", "no.such.thing"), "");
}

TEST(ScriptEngineService, ReadsATextAtAPathOrTellsTheTextIsNotJson) {
  const RuntimeText json = R"({"data": {"list": [{"html": "<b>hi</b>"}]}})";
  EXPECT_EQ(JsonTextAtPath(json, "data['list'][0]['html']"), RuntimeText("<b>hi</b>"));
  EXPECT_EQ(JsonTextAtPath(json, "data['missing']"), RuntimeText());
  EXPECT_EQ(JsonTextAtPath("plain note text", "data"), std::nullopt);
}

TEST(ScriptEngineService, WorksFromAWorkerThread) {
  // The start-up update check asks from a worker thread; the engine must be that thread's own.
  QFuture<RuntimeText> value = QtConcurrent::run([] { return EvaluateInFreshScriptEngine("", "6 * 7"); });
  EXPECT_EQ(value.result(), "42");
}
