#pragma once

// What the program asks of the script engine. The engine lives in a module loaded the first time one
// of these is called (objects/script_engine_module.h); when the module cannot be loaded each gives
// its neutral value. Callable from any thread; each call uses an engine of its own.
#include "text/runtime_text.h"

#include <QString>
#include <optional>

// Empty when the script engine module is loaded; otherwise which module is missing (or does not
// load) and where it was looked for, so a caller can tell a broken installation from bad input.
QString ScriptEngineModuleProblem();

// The JSON formatter's engine path (see FormatJsonByEngine in objects/json_formatter.h).
std::optional<QString> FormatJsonInScriptEngineModule(const QString& text, int indent, QString* error = nullptr);

// Runs `statements` as global code in a fresh engine, then evaluates `expression`: its value as text
// (GBK in and out), empty on failure.
RuntimeText EvaluateInFreshScriptEngine(const RuntimeText& statements, const RuntimeText& expression);

// The text at `path` of a JSON text, as the JSON script object reads it (a text node without quotes,
// any other as compact JSON, empty for a missing node); nullopt when `json` is not JSON.
std::optional<RuntimeText> JsonTextAtPath(const RuntimeText& json, const RuntimeText& path);
