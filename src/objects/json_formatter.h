#pragma once

#include "objects/strict_json_format.h"
#include "text/runtime_text.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The JSON formatter behind "json解析" and `kavelin format-json`.
//
// Two paths give the same text. Strict JSON (UTF-8, no byte order mark) takes the native path
// (FormatStrictJson in objects/strict_json_format.h). Any other text is evaluated as a script expression by
// a JsonObject and encoded by the engine. The paths differ only where the engine falls short:
// the native path writes every number exactly as it was written, so formatting never changes a
// number (the engine rounds integers past 2^53, writes 1.0 as 1 and 1e400 as null), and it takes
// what the engine's parser refuses in a valid JSON text (a raw U+2028 or U+2029 inside a string,
// nesting deeper than a few thousand levels).

// Engine path: the text evaluated as a script expression (empty text is {}), then encoded.
// nullopt when it is not a valid expression, its value has no JSON form (undefined, a function) or
// the evaluation runs past the time limit; `error` then tells which.
std::optional<QString> FormatJsonByEngine(const QString& text, int indent, QString* error = nullptr);

// Both paths: native first, the engine for anything else. The input must be valid UTF-8 for the
// native path (invalid bytes reach the engine as U+FFFD).
std::optional<std::string> FormatJsonUtf8(std::string_view utf8, int indent = 4, QString* error = nullptr);

// The "json解析" command on the editor's GBK text: indent 4, "{}" for empty text, nullopt for a
// text that is not a valid expression.
std::optional<RuntimeText> FormatJsonForDisplay(const RuntimeText& gbk);
// The same for the editor's text as the window hands it on: it travels as GBK, like every text the
// JSON feature handles, and comes back for the output window.
std::optional<QString> FormatEditorTextAsJson(const QString& editorText);
