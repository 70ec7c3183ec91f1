#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The checking pass of the native JSON formatter (objects/strict_json_format.h).
//
// True when `text` is strict JSON the native path can write (no escaped lone surrogate). Then
// `reordered` receives, ascending, the offsets of the objects whose members cannot be written in the
// order they were read: a name that is an array index after another name, array indices not
// ascending, or a repeated name.
bool CheckStrictJson(std::string_view text, std::vector<std::size_t>& reordered);
