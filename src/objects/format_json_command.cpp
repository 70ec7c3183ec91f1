#include "objects/format_json_command.h"

#include <cstdio>

int RunFormatJsonCommand(const QStringList&) {
  std::fputs("not available yet\n", stderr);
  return 2;
}

