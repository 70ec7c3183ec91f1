#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The JSON formatter's native path (the whole formatter is objects/json_formatter.h): strict JSON
// in UTF-8, formatted with the layout and escapes of the json2 rules and members in the engine's
// enumeration order (names that are array indices first, ascending; a repeated name keeps its first
// place and its last value). Every number is written exactly as it was written. Free of Qt, so the
// format-json command loads no Qt for a JSON text.
//
// One checking pass over the whole text (nothing is written for a text that is not strict JSON),
// then one writing pass that hands the text on in pieces. Neither recurses, so any depth of nesting
// is fine, and the memory used is the pieces' plus a little per open container, however long the
// indents grow.

// Receives the formatted text in pieces; returning false (its output failed) stops the writing.
using JsonWriteFunction = std::function<bool(std::string_view)>;

// The native path hands on its text in pieces of at most this size.
constexpr std::size_t kJsonPieceSize = 1 << 16;

// Writes nothing and returns false when `utf8` is not strict JSON or holds a form this path leaves
// to the engine (an escaped lone surrogate, which has no UTF-8 form). `indent` is the number of
// blanks per level (0: compact; at most 100). When `write` refuses a piece nothing more is written,
// and the result still tells whether the text was strict JSON.
bool FormatStrictJson(std::string_view utf8, int indent, const JsonWriteFunction& write);
std::optional<std::string> FormatStrictJson(std::string_view utf8, int indent);
