#pragma once

#include <string_view>
#include <vector>

// `kavelin regex [-i] [-m] [-g] PATTERN [FILE]`: one line per match, its number, the match and its
// groups separated by tabs. Runs on bytes with no Qt library loaded. `args` are the words after
// the command word; the result is the exit code.
int RunRegexCommand(const std::vector<std::string_view>& args);
