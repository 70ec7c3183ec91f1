#pragma once

#include <string>

// The system's description of `error` (an errno value) in English, whatever the locale: the command
// words speak English, while strerror follows LC_MESSAGES, which a command's application object sets
// from the environment. Needs no Qt.
std::string EnglishErrorText(int error);
