#pragma once

#include <string_view>
#include <vector>

// `kavelin request URL [-X METHOD] [-d BODY] [-b COOKIE] [-H 'Name: value']... [-i] [--max-time SECONDS]`.
// Runs with no Qt library loaded. `arguments` are the words after the command word, as the command
// line gave them (UTF-8); the result is the exit code.
int RunRequestCommand(const std::vector<std::string_view>& arguments);
