#pragma once

// Helpers the script objects share: making an engine, running code under a time limit and telling
// a failure from a value, turning values into text.

#include "objects/script/script_host.h"

#include <QJSValue>
#include <QString>
#include <QStringList>

// A new engine, or null when there is no QCoreApplication (the engine cannot run without one).
ScriptEngineHandle MakeScriptEngine();
// The reason every operation gives when an object has no engine.
QString NoScriptEngineMessage();

struct ScriptOutcome {
  bool ok = false;
  QJSValue value;  // the completion value when ok, the thrown value otherwise
  QString error;   // empty when ok
};

// Runs `code` as global code. A positive `timeoutMs` interrupts code that runs longer.
ScriptOutcome EvaluateScript(QJSEngine& engine, const QString& code, int timeoutMs = -1);
// Calls the global function `name` with text arguments.
ScriptOutcome CallGlobalFunction(QJSEngine& engine, const QString& name, const QStringList& arguments,
                                 int timeoutMs = -1);

// The value as the engine writes it (numbers in its own notation); undefined and null give empty text.
QString ScriptValueToText(const QJSValue& value);
// A one-line description of a thrown value: "TypeError: ... (line 3)".
QString DescribeScriptError(const QJSValue& thrown);
