#include "http/request_command.h"

// The request command needs no Qt: like the regex command it makes no application object, so loading
// it loads libcurl and nothing of Qt.
extern "C" __attribute__((visibility("default"))) int kavelin_run_command(int argc, char** argv) {
  // argv[0] is the program, argv[1] the command word.
  std::vector<std::string_view> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
  return RunRequestCommand(args);
}
