#include "objects/format_json_engine_command.h"

#include <QCoreApplication>

// The format-json command's engine path, loaded by its module (format_json_command_module.cpp) only
// for a text that is not strict JSON. The script engine wants an application object.
extern "C" __attribute__((visibility("default"))) int kavelin_format_json_by_engine(int argc, char** argv,
                                                                                    const char* text,
                                                                                    std::size_t size) {
  QCoreApplication app(argc, argv);
  return FormatJsonByEngineForCommand(std::string_view(text, size));
}
