#include "extras/regex_command.h"

#include <cstdio>

int RunRegexCommand(const QStringList&) {
  std::fputs("not available yet\n", stderr);
  return 2;
}

