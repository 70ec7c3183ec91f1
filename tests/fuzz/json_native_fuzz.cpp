// libFuzzer target for the JSON formatter's native path; built and run by scripts/fuzz-json.sh.
//
// Whatever the input, the native path must not crash or read out of bounds, and a text it accepts
// must satisfy:
// - its output is accepted again and formats to itself (indented and compact alike);
// - the streamed pieces make the same text, and none is longer than the piece size;
// - for short texts without numbers (where the paths differ on purpose) and without raw line or
//   paragraph separators (which the engine's parser refuses), the engine path writes the same.
#include "objects/json_formatter.h"
#include "objects/script/json_engine_format.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool EngineComparable(std::string_view text) {
  if (text.size() > 160) return false;
  for (char c : text) {
    if (c >= '0' && c <= '9') return false;
  }
  return text.find("\xe2\x80\xa8") == std::string_view::npos && text.find("\xe2\x80\xa9") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);  // the engine path needs one
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> indented = FormatStrictJson(text, 4);
  std::optional<std::string> compact = FormatStrictJson(text, 0);
  Check(indented.has_value() == compact.has_value());
  if (!indented) return 0;

  Check(FormatStrictJson(*indented, 4) == indented);
  Check(FormatStrictJson(*indented, 0) == compact);
  Check(FormatStrictJson(*compact, 0) == compact);

  // Pieces stay small whatever the nesting or the length of a string.
  std::string streamed;
  Check(FormatStrictJson(text, 2, [&streamed](std::string_view piece) {
    Check(!piece.empty() && piece.size() <= kJsonPieceSize);
    streamed.append(piece);
    return true;
  }));
  Check(streamed == FormatStrictJson(text, 2));

  if (EngineComparable(text)) {
    std::optional<QString> engine =
        FormatJsonWithScriptEngine(QString::fromUtf8(text.data(), static_cast<qsizetype>(size)), 4);
    Check(engine.has_value() && engine->toStdString() == *indented);
  }
  return 0;
}
