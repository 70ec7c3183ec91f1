// The find bar's count on a 20 MB note, split as the bar splits it:
//   the GUI thread's share: the copy of the editor's text handed to the worker (against one frame, 16.7 ms)
//   the worker's share: every match of a plain, whole-word and regex query  vs  QString::count of the
//   same plain text (the bare Qt scan underneath)
#include "notes/note_autosave.h"
#include "notes/text_find.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBigNoteChars = 10 * 1024 * 1024;  // 20 MB of UTF-16

const QString& BigNoteText() {
  static const QString text = [] {
    QString out;
    out.reserve(kBigNoteChars + 256);
    for (int i = 0; out.size() < kBigNoteChars; ++i)
      out += QStringLiteral("第%1行：今天的会议记录 meeting notes, item %1\n").arg(i);
    return out;
  }();
  return text;
}

void BM_GuiThreadCopy(benchmark::State& state) {
  QPlainTextEdit editor;
  editor.setPlainText(BigNoteText());
  for (auto _ : state) benchmark::DoNotOptimize(EditorTextFromRaw(editor.document()->toRawText()));
}
BENCHMARK(BM_GuiThreadCopy)->Unit(benchmark::kMillisecond);

void BM_BareCount(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BigNoteText().count(QStringLiteral("notes"), Qt::CaseInsensitive));
}
BENCHMARK(BM_BareCount)->Unit(benchmark::kMillisecond);

void BM_FindAll(benchmark::State& state, FindQuery query) {
  size_t found = 0;
  for (auto _ : state) found = FindAllMatches(query, BigNoteText()).matches.size();
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_FindAll, plain, FindQuery{QStringLiteral("notes"), false, false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, plainWholeWord, FindQuery{QStringLiteral("notes"), false, false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, chinese, FindQuery{QStringLiteral("会议"), false, false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindAll, regexGroups, FindQuery{QStringLiteral("item (\\d+)$"), true, false, false})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
