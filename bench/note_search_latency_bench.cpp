// "全文搜索" as the user waits for it: the time from the last character typed in the search box to the
// first rows in the results list, over 1,000 notes of about 10 KB (10 MB), against 100 ms. Split:
//   BM_FirstRowsAfterTyping   the whole wait: the typing pause, the search up to its first notes, and
//                             their way to the GUI thread and into the list
//   BM_RunnerFirstNotes       the search's share alone: from the start of the search to its first
//                             notes reaching the GUI thread (the rest of the whole wait is the pause)
//   BM_RunnerFinished         the whole search to its end (the status line's count)
// Words: one in most notes, one in a few (the first hit lies further in), one in none (for that one
// the "first rows" are the "没有找到" at the end).
#include "notes/note_search_model.h"
#include "notes/note_search_runner.h"
#include "notes/note_search_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

constexpr int kNotes = 1000;
constexpr int kNoteBytes = 10000;

// A folder of notes like the ones note_search_compare.sh makes: Chinese lines with some ASCII words,
// one line in 20,000 with a rare word.
const QString& NotesFolder() {
  static QTemporaryDir dir;
  static const bool written = [] {
    const QStringList words =
        QStringLiteral(
            "今天 讨论 项目 进度 下周 继续 跟进 会议 记录 待办 事项 客户 需求 文档 测试 发布 版本 问题 修复 "
            "计划 总结 学习 笔记 读书 电影 旅行 购物 清单 电话 邮件 报告 数据 分析 设计 方案 预算 时间 地点")
            .split(QLatin1Char(' '));
    const QStringList ascii = QStringLiteral("alpha beta gamma delta release build deploy server client meeting notes")
                                  .split(QLatin1Char(' '));
    std::mt19937 random(7);
    auto pick = [&](const QStringList& list) { return list[static_cast<qsizetype>(random() % list.size())]; };
    for (int i = 0; i < kNotes; ++i) {
      QByteArray note;
      while (note.size() < kNoteBytes) {
        QString line;
        for (int w = 4 + static_cast<int>(random() % 11); w > 0; --w)
          line += random() % 5 != 0 ? pick(words) : QLatin1Char(' ') + pick(ascii) + QLatin1Char(' ');
        if (random() % 20000 == 0) line += QStringLiteral("量子纠缠");
        note += line.toUtf8() + "\r\n";
      }
      QFile file(dir.filePath(QStringLiteral("笔记%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
      if (!file.open(QIODevice::WriteOnly) || file.write(note) != note.size()) return false;
    }
    return true;
  }();
  static const QString path = dir.path();
  if (!written) std::fprintf(stderr, "the notes could not be written in %s\n", qPrintable(path));
  return path;
}

const QString kWords[] = {QStringLiteral("项目进度"), QStringLiteral("量子纠缠"), QStringLiteral("没有这个词")};

// Runs the event loop until `done` holds (or 10 s went by).
template <typename Done>
void WaitFor(Done&& done) {
  QElapsedTimer limit;
  limit.start();
  while (!done() && limit.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_FirstRowsAfterTyping(benchmark::State& state) {
  const QString& word = kWords[state.range(0)];
  NoteSearchWindow window(NotesFolder());
  window.setAttribute(Qt::WA_DeleteOnClose, false);
  window.show();
  bool finished = false;
  QObject::connect(&window, &NoteSearchWindow::searchFinished, [&] { finished = true; });
  for (auto _ : state) {
    window.searchBox()->clear();
    WaitFor([&] { return !window.runner()->running() && window.model()->rowCount() == 0; });
    QThread::msleep(NoteSearchWindow::kPauseMs * 2);  // the clearing's own pause runs out
    QCoreApplication::processEvents();
    finished = false;
    // Typed a character at a time, as an input method hands them over; the clock starts at the last.
    for (QChar c : word.chopped(1)) window.searchBox()->insert(c);
    QElapsedTimer clock;
    window.searchBox()->insert(word.back());
    clock.start();
    WaitFor([&] { return window.model()->rowCount() > 0 || finished; });
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
  state.counters["pause_ms"] = NoteSearchWindow::kPauseMs;
}
BENCHMARK(BM_FirstRowsAfterTyping)
    ->DenseRange(0, 2)
    ->ArgName("word")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_Runner(benchmark::State& state, bool untilFinished) {
  const QString& word = kWords[state.range(0)];
  NoteSearchRunner runner;
  bool found = false;
  bool finished = false;
  QObject::connect(&runner, &NoteSearchRunner::notesFound, [&] { found = true; });
  QObject::connect(&runner, &NoteSearchRunner::finished, [&] { finished = true; });
  NoteSearchLimits limits;
  limits.totalLines = NoteSearchWindow::kMaxLines;
  for (auto _ : state) {
    found = finished = false;
    QElapsedTimer clock;
    clock.start();
    runner.Start(NotesFolder(), NoteSearchQuery{word, false, false}, limits);
    WaitFor([&] { return finished || (found && !untilFinished); });
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    WaitFor([&] { return finished; });
  }
}
BENCHMARK_CAPTURE(BM_Runner, FirstNotes, false)
    ->Name("BM_RunnerFirstNotes")
    ->DenseRange(0, 2)
    ->ArgName("word")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_Runner, Finished, true)
    ->Name("BM_RunnerFinished")
    ->DenseRange(0, 2)
    ->ArgName("word")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::printf("words: 0 = 项目进度 (most notes), 1 = 量子纠缠 (few), 2 = none\n");
  NotesFolder();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
