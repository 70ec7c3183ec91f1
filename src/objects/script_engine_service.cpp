#include "objects/script_engine_service.h"

#include "objects/script_engine_module.h"
#include "platform/optional_module.h"

namespace {

// The module's function, looked up once for the process; nullptr (and one warning) when missing.
template <typename Function>
Function Resolve(const char* symbol) {
  QString why;
  const auto function = ResolveModuleFunctionAs<Function>(script_engine_module::kModuleName, symbol, &why);
  if (!function) qWarning("script engine: %s", qUtf8Printable(why));
  return function;
}

}  // namespace

std::optional<QString> FormatJsonInScriptEngineModule(const QString& text, int indent, QString* error) {
  static const auto format = Resolve<script_engine_module::FormatJsonFunction>(script_engine_module::kFormatJsonSymbol);
  QString formatted;
  QString reason;
  const bool ok = format ? format(text, indent, &formatted, &reason) : false;
  if (!format) reason = QStringLiteral("the script engine is not available");
  if (error) *error = ok ? QString() : reason;
  if (!ok) return std::nullopt;
  return formatted;
}

RuntimeText EvaluateInFreshScriptEngine(const RuntimeText& statements, const RuntimeText& expression) {
  static const auto evaluate = Resolve<script_engine_module::EvaluateFunction>(script_engine_module::kEvaluateSymbol);
  RuntimeText value;
  if (evaluate) evaluate(statements, expression, &value);
  return value;
}

std::optional<RuntimeText> JsonTextAtPath(const RuntimeText& json, const RuntimeText& path) {
  static const auto textAt = Resolve<script_engine_module::JsonTextFunction>(script_engine_module::kJsonTextSymbol);
  RuntimeText text;
  if (!textAt || !textAt(json, path, &text)) return std::nullopt;
  return text;
}
