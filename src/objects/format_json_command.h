#pragma once

#include <functional>
#include <string_view>
#include <vector>

// `kavelin format-json [FILE]` (see format_json_command.cpp). Free of Qt: strict JSON is formatted
// by the native path; any other text is handed to `byEngine`, which evaluates it as a script
// expression, writes the result or the complaint and gives the exit code
// (objects/format_json_engine_command.h).
using FormatJsonByEngineFunction = std::function<int(std::string_view text)>;

// `args` are the words after the command word; returns the exit code.
int RunFormatJsonCommand(const std::vector<std::string_view>& args, const FormatJsonByEngineFunction& byEngine);
