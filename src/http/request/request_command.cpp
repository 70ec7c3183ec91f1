/*
 * Reports on stderr that the request command is unavailable, and returns 2.
 */
#include "http/request/request_command.h"

#include <cstdio>

int RunRequestCommand(const QStringList&) {
  std::fputs("not available yet\n", stderr);
  return 2;
}

