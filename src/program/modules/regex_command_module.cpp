#include "extras/regex_command.h"

// The regex command runs on bytes and needs no Qt: unlike the other command modules it makes no
// application object, so loading it loads no Qt library.
extern "C" __attribute__((visibility("default"))) int kavelin_run_command(int argc, char** argv) {
  // argv[0] is the program, argv[1] the command word.
  std::vector<std::string_view> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
  return RunRegexCommand(args);
}
