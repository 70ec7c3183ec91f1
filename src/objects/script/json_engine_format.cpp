#include "objects/script/json_engine_format.h"

#include "objects/script/json_object.h"

namespace {

// A text that is not strict JSON is evaluated as script; one that never finishes must not hang.
constexpr int kEngineTimeLimitMs = 60000;

}  // namespace

std::optional<QString> FormatJsonWithScriptEngine(const QString& text, int indent, QString* error) {
  QString reason;
  JsonObject json;
  if (!json.Init()) reason = QStringLiteral("the script engine is not available");
  if (reason.isEmpty() && !json.SetRootUnicode(text, &reason, kEngineTimeLimitMs) && reason.isEmpty()) {
    reason = QStringLiteral("not a valid expression");
  }
  QString formatted;
  if (reason.isEmpty()) {
    formatted = json.ToJsonUnicode(QString(), QString::number(indent));
    if (formatted.isEmpty()) reason = QStringLiteral("the value has no JSON form");
  }
  json.Close();
  if (error) *error = reason;
  if (!reason.isEmpty()) return std::nullopt;
  return formatted;
}
