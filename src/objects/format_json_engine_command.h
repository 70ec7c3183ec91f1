#pragma once

#include <string_view>

// The format-json command's engine path (objects/format_json_command.h) for a text that is not
// strict JSON: the text evaluated as a script expression and encoded with four blanks per level,
// written to standard output with a line feed. Returns the command's exit code: 0 written; 1 the
// text has no JSON value (one line on standard error); 2 the script engine module is missing (the
// message names it and where it was looked for) or the output cannot be written. Needs an
// application object.
int FormatJsonByEngineForCommand(std::string_view utf8);
