#pragma once

#include "objects/strict_json_format.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The writing pass of the native JSON formatter (objects/strict_json_format.h): writes `text`, which
// CheckStrictJson accepted with `reordered` (objects/strict_json_check.h), with `indent` blanks per
// level (clamped to 0...100), handing it to `write` in pieces.
void WriteStrictJson(std::string_view text, const std::vector<std::size_t>& reordered, int indent,
                     const JsonWriteFunction& write);
