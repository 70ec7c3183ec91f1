// Formatting speed of the JSON formatter's two paths on the same generated document: the native
// path for strict JSON and the script engine path that every other text takes.
#include "objects/json_formatter.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>

namespace {

// A compact array of records like an API answer: numbers, texts with escapes and non-ASCII
// characters, nested objects and arrays. About `bytes` long.
std::string GenerateDocument(size_t bytes) {
  // The texts are already JSON-escaped in the document (the doubled backslashes put real backslash
  // escapes in it), and some entries are UTF-8 byte sequences, so the formatter meets escapes and
  // multibyte text.
  static const char* const kWords[] = {"alpha",          "beta",       "gamma",      "\xe4\xb8\xad\xe6\x96\x87",
                                       "na\xc3\xafve",   "tab\\there", "quote\\\"d", "line\\nbreak",
                                       "\\u00e9t\\u00e9"};
  // A fixed seed gives the same document, byte for byte, on every run.
  std::mt19937 random(7);
  auto word = [&] { return std::string(kWords[random() % std::size(kWords)]); };
  std::string doc = "[";
  // The size is checked only between records, so the document overshoots `bytes` by at most one
  // record and the closing bracket.
  for (int id = 0; doc.size() < bytes; ++id) {
    if (id > 0) doc += ',';
    doc += "{\"id\":" + std::to_string(id) + ",\"name\":\"" + word() + ' ' + std::to_string(random() % 1000000) +
           "\",\"price\":" + std::to_string(random() % 100000) + '.' + std::to_string(random() % 100) +
           ",\"active\":" + (random() % 2 ? "true" : "false") + ",\"tags\":[";
    // Zero to three tags; only the first has no leading comma.
    for (unsigned t = 0, n = random() % 4; t < n; ++t) doc += (t ? ",\"" : "\"") + word() + '"';
    doc += "],\"owner\":{\"login\":\"user" + std::to_string(random() % 100000) +
           "\",\"score\":" + std::to_string(static_cast<int>(random() % 2001) - 1000) +
           ",\"note\":null},\"matrix\":[[1,2,3],[4,5,6]]}";
  }
  return doc + "]";
}

// Generates each size once and caches it; std::map nodes never move, so the returned reference
// stays valid when other sizes are added.
const std::string& Document(size_t bytes) {
  static std::map<size_t, std::string> documents;
  auto [it, added] = documents.try_emplace(bytes);
  if (added) it->second = GenerateDocument(bytes);
  return it->second;
}

void NativePath(benchmark::State& state) {
  const std::string& doc = Document(static_cast<size_t>(state.range(0)));
  size_t written = 0;
  for (auto _ : state) {
    // Reset each pass, so the counter reports the output size of one format, not a sum.
    written = 0;
    const bool ok = FormatStrictJson(doc, 4, [&written](std::string_view piece) {
      written += piece.size();
      return true;
    });
    if (!ok) state.SkipWithError("the native path refused the document");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.counters["output_bytes"] = static_cast<double>(written);
}

void EnginePath(benchmark::State& state) {
  const std::string& doc = Document(static_cast<size_t>(state.range(0)));
  // The conversion to QString happens outside the timed loop, so only the engine's formatting is
  // measured.
  const QString text = QString::fromStdString(doc);
  for (auto _ : state) {
    std::optional<QString> formatted = FormatJsonByEngine(text, 4);
    if (!formatted) state.SkipWithError("the engine path refused the document");
    benchmark::DoNotOptimize(formatted);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

BENCHMARK(NativePath)->Arg(1 << 20)->Arg(20 << 20)->Unit(benchmark::kMillisecond);
// The engine path runs only at 1 MB, the native path also at 20 MB.
BENCHMARK(EnginePath)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the script engine needs one
  benchmark::Initialize(&argc, argv);
  // Exits with 1 when arguments remain that the benchmark library did not recognise.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
