#include "objects/script_engine_service.h"

#include "objects/script_engine_module.h"
#include "platform/optional_module.h"
#include "platform/program_ending.h"

#include <mutex>

namespace {

// The module's functions, looked up once for the process. When the module is missing each is
// nullptr and `problem` says which module and where it was looked for.
struct ScriptEngineFunctions {
  script_engine_module::FormatJsonFunction format = nullptr;
  script_engine_module::EvaluateFunction evaluate = nullptr;
  script_engine_module::JsonTextFunction textAt = nullptr;
  QString problem;
};

template <typename Function>
Function Resolve(const char* symbol, QString* problem) {
  QString why;
  const auto function = ResolveModuleFunctionAs<Function>(script_engine_module::kModuleName, symbol, &why);
  if (!function && problem->isEmpty()) *problem = why;
  return function;
}

const ScriptEngineFunctions& Engine() {
  static const ScriptEngineFunctions functions = [] {
    ScriptEngineFunctions loaded;
    loaded.format =
        Resolve<script_engine_module::FormatJsonFunction>(script_engine_module::kFormatJsonSymbol, &loaded.problem);
    loaded.evaluate =
        Resolve<script_engine_module::EvaluateFunction>(script_engine_module::kEvaluateSymbol, &loaded.problem);
    loaded.textAt =
        Resolve<script_engine_module::JsonTextFunction>(script_engine_module::kJsonTextSymbol, &loaded.problem);
    // The module keeps its own copy of the ending flag; it is pointed at this one.
    if (const auto follow = Resolve<script_engine_module::FollowEndingFunction>(
            script_engine_module::kFollowEndingSymbol, &loaded.problem))
      follow(&ProgramEnding);
    return loaded;
  }();
  return functions;
}

// Callers that have no way to pass the problem on have it warned, once for the process.
void WarnOfMissingEngine(const ScriptEngineFunctions& engine) {
  static std::once_flag warned;
  std::call_once(warned, [&engine] { qWarning("script engine: %s", qUtf8Printable(engine.problem)); });
}

}  // namespace

QString ScriptEngineModuleProblem() { return Engine().problem; }

std::optional<QString> FormatJsonInScriptEngineModule(const QString& text, int indent, QString* error) {
  const ScriptEngineFunctions& engine = Engine();
  QString formatted;
  QString reason;
  const bool ok = engine.format ? engine.format(text, indent, &formatted, &reason) : false;
  if (!engine.format) {
    reason = engine.problem;
    if (!error) WarnOfMissingEngine(engine);
  }
  if (error) *error = ok ? QString() : reason;
  if (!ok) return std::nullopt;
  return formatted;
}

RuntimeText EvaluateInFreshScriptEngine(const RuntimeText& statements, const RuntimeText& expression) {
  const ScriptEngineFunctions& engine = Engine();
  RuntimeText value;
  if (engine.evaluate) {
    engine.evaluate(statements, expression, &value);
  } else {
    WarnOfMissingEngine(engine);
  }
  return value;
}

std::optional<RuntimeText> JsonTextAtPath(const RuntimeText& json, const RuntimeText& path) {
  const ScriptEngineFunctions& engine = Engine();
  RuntimeText text;
  if (!engine.textAt) WarnOfMissingEngine(engine);
  if (!engine.textAt || !engine.textAt(json, path, &text)) return std::nullopt;
  return text;
}
