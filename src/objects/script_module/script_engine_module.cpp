// The script engine module's entry points (objects/script_engine_module.h): thin wrappers over the
// script objects that catch whatever they might throw, since nothing may cross the module's edge.
#include "objects/script/json_engine_format.h"
#include "objects/script/json_script_object.h"
#include "objects/script/script_host.h"
#include "objects/script_engine_module.h"
#include "platform/program_ending.h"

extern "C" Q_DECL_EXPORT bool kavelin_format_json_with_script_engine(const QString& text, int indent,
                                                                     QString* formatted, QString* error) {
  try {
    // `error` is passed straight through; `formatted` is written only when a result comes back.
    std::optional<QString> result = FormatJsonWithScriptEngine(text, indent, error);
    if (!result) return false;
    *formatted = std::move(*result);
    return true;
  } catch (...) {
    *error = QStringLiteral("the script engine failed");
    return false;
  }
}

extern "C" Q_DECL_EXPORT void kavelin_evaluate_in_fresh_engine(const RuntimeText& statements,
                                                               const RuntimeText& expression, RuntimeText* value) {
  try {
    // A host made here owns a fresh engine that is dropped on return, so nothing the statements
    // define outlives this call. Eval runs whether or not the statements succeeded; a failure
    // shows only as empty text.
    ScriptHost host;
    host.ExecuteStatement(statements);
    *value = host.Eval(expression);
  } catch (...) {
    value->clear();
  }
}

extern "C" Q_DECL_EXPORT bool kavelin_json_text_at_path(const RuntimeText& json, const RuntimeText& path,
                                                        RuntimeText* text) {
  try {
    JsonScriptObject object;
    // Text that does not parse gives false and leaves `text` as it was.
    if (!object.Parse(json)) return false;
    *text = object.GetText(path);
    return true;
  } catch (...) {
    return false;
  }
}

// Points this module's copy of the ending state at the program's probe.
extern "C" Q_DECL_EXPORT void kavelin_script_engine_follow_program_ending(bool (*probe)()) {
  FollowProgramEnding(probe);
}
