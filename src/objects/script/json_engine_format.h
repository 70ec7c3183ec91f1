#pragma once

#include <QString>
#include <optional>

// The JSON formatter's engine path (FormatJsonByEngine in objects/json_formatter.h, which reaches
// it through the script engine module): the text evaluated as a script expression (empty text is
// {}), then encoded. nullopt when it is not a valid expression, its value has no JSON form or the
// evaluation runs past the time limit; `error` then tells which.
std::optional<QString> FormatJsonWithScriptEngine(const QString& text, int indent, QString* error = nullptr);
