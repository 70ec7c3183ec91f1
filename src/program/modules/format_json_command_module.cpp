#include "objects/format_json_command.h"
#include "program/launcher/module_loader.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// The format-json command formats strict JSON with no Qt: unlike most command modules it makes no
// application object, so for a JSON text it loads no Qt library. Any other text is evaluated by the
// script engine, through a module of its own loaded only then (format_json_engine_module.cpp).
namespace {

constexpr int kUsageOrIo = 2;

using EngineEntry = int (*)(int argc, char** argv, const char* text, std::size_t size);

}  // namespace

extern "C" __attribute__((visibility("default"))) int kavelin_run_command(int argc, char** argv) {
  // argv[0] is the program, argv[1] the command word.
  std::vector<std::string_view> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
  // Nothing may cross into the launcher; the only thing that can be thrown here is running out of
  // memory.
  try {
    return RunFormatJsonCommand(args, [argc, argv](std::string_view text) {
      std::string error;
      const auto byEngine = reinterpret_cast<EngineEntry>(
          LoadModuleFunction("format_json_engine", "kavelin_format_json_by_engine", &error));
      if (!byEngine) {
        std::fprintf(stderr, "kavelin format-json: %s\n", error.c_str());
        return kUsageOrIo;
      }
      return byEngine(argc, argv, text.data(), text.size());
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kavelin format-json: %s\n", e.what());
    return kUsageOrIo;
  }
}
