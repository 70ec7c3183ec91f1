// The main window on large notes and long lists, each against the bare Qt operation underneath:
//   open a 20 MB GBK note into the editor      vs  QPlainTextEdit::setPlainText of the same text
//   the keystroke handler on a 20 MB note      vs  on a note of one character
//   typing in a 20 MB note in the window       vs  in a bare QPlainTextEdit
//   list 10,000 local notes ("本地模式")       vs  a bare directory read of the same folder
//   autosave of a 20 MB note: the GUI thread's share (against one frame, 16.7 ms) and the worker's
// Prints the ratio of each pair at the end.
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "text/qt_codecs.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_autosave.h"
#include "notes/note_files.h"
#include "platform/file_io.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kBigNoteBytes = 20 * 1024 * 1024;
constexpr int kManyNotes = 10000;

// A GBK note of about 20 MB: Chinese and ASCII lines with CR LF.
QByteArray BigGbkNote() {
  static const QByteArray note = [] {
    const RuntimeText line = QStringToGbk(QStringLiteral("第%1行：今天的会议记录 meeting notes, item %1\r\n"));
    QByteArray out;
    out.reserve(kBigNoteBytes + 256);
    for (int i = 0; out.size() < kBigNoteBytes; ++i) {
      QByteArray l(line.data(), static_cast<qsizetype>(line.size()));
      l.replace("%1", QByteArray::number(i));
      out += l;
    }
    return out;
  }();
  return note;
}

void WriteNote(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  // A fixture that was not written would measure something else.
  if (!WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) std::abort();
}

QTreeWidgetItem* Row(MainWindow& window, const QString& name) {
  return window.noteList()->findItems(name, Qt::MatchExactly, 1).value(0);
}

void BM_OpenBigNote(benchmark::State& state) {
  WriteNote(LocalNotesFolder() + QStringLiteral("big.txt"), BigGbkNote());
  WriteNote(LocalNotesFolder() + QStringLiteral("empty.txt"), QByteArray());
  MainWindow window;
  window.RunStartup();
  window.show();
  QTreeWidgetItem* big = Row(window, QStringLiteral("big.txt"));
  QTreeWidgetItem* empty = Row(window, QStringLiteral("empty.txt"));
  for (auto _ : state) {
    window.noteList()->setCurrentItem(big);
    QApplication::processEvents();
    state.PauseTiming();
    window.noteList()->setCurrentItem(empty);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_BareSetPlainText(benchmark::State& state) {
  const QString text = GbkToQString(std::string_view(BigGbkNote().constData(), BigGbkNote().size()))
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  MainWindow window;  // the same geometry and fonts as the real editor
  window.show();
  QPlainTextEdit* editor = window.editor();
  for (auto _ : state) {
    editor->setPlainText(text);
    QApplication::processEvents();
    state.PauseTiming();
    editor->setPlainText(QString());
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// A window showing the note "note.txt" (20 MB or one character) with the caret in its middle.
// The small note holds one character, so the caret can stand after it as it does in the large one.
std::unique_ptr<MainWindow> WindowOnNote(bool big) {
  WriteNote(LocalNotesFolder() + QStringLiteral("note.txt"), big ? BigGbkNote() : QByteArray("a"));
  WriteSetting(keys::kCurrentNotePath, LocalNotesFolder() + QStringLiteral("note.txt"));
  auto window = std::make_unique<MainWindow>();
  window->RunStartup();
  window->show();
  QPlainTextEdit* editor = window->editor();
  QTextCursor caret(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2));
  caret.movePosition(QTextCursor::EndOfBlock);
  editor->setTextCursor(caret);
  QApplication::processEvents();
  return window;
}

// The window's own work per keystroke: the document reports a one-character change at the caret
// (typed, then erased, so the figures move), the editor reports the text change and the caret move,
// and the handler refreshes "长度：" and "行：". The editor's own insertion is left out here; the
// typing benchmarks below time whole keystrokes.
void KeystrokeHandler(benchmark::State& state, bool big) {
  auto window = WindowOnNote(big);
  QPlainTextEdit* editor = window->editor();
  QTextDocument* document = editor->document();
  const int caret = editor->textCursor().position();
  bool typed = false;
  for (auto _ : state) {
    emit document->contentsChange(caret, typed ? 1 : 0, typed ? 0 : 1);
    emit editor->textChanged();
    emit editor->cursorPositionChanged();
    typed = !typed;
  }
  benchmark::DoNotOptimize(window->statusPart(0)->text());
}
void BM_KeystrokeHandlerBigNote(benchmark::State& state) { KeystrokeHandler(state, true); }
void BM_KeystrokeHandlerSmallNote(benchmark::State& state) { KeystrokeHandler(state, false); }

// A whole keystroke through the editor (type a character, erase it so the note keeps its size),
// in the main window and in a bare editor holding the same text.
void TypeAndErase(QPlainTextEdit* editor) {
  QKeyEvent type(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(editor, &type);
  QApplication::sendEvent(editor, &erase);
  QApplication::processEvents();
}

void BM_TypingInWindowBigNote(benchmark::State& state) {
  auto window = WindowOnNote(true);
  for (auto _ : state) TypeAndErase(window->editor());
  window->editor()->document()->setModified(false);
}

void BM_TypingInBareEditorBigNote(benchmark::State& state) {
  QPlainTextEdit editor;
  editor.resize(760, 480);
  editor.setPlainText(GbkToQString(std::string_view(BigGbkNote().constData(), BigGbkNote().size()))
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  editor.show();
  editor.setTextCursor(QTextCursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2)));
  QApplication::processEvents();
  for (auto _ : state) TypeAndErase(&editor);
}

void MakeManyNotes() {
  static bool made = false;
  if (made) return;
  made = true;
  for (int i = 0; i < kManyNotes; ++i)
    WriteNote(LocalNotesFolder() + QStringLiteral("笔记%1.txt").arg(i), QByteArray("note"));
}

void BM_ListManyNotes(benchmark::State& state) {
  MakeManyNotes();
  WriteSetting(keys::kCurrentNotePath, QString());  // no note to open: the listing alone
  MainWindow window;
  window.RunStartup();
  QAction* local = window.Item(items::kLocalMode);
  for (auto _ : state) local->trigger();
  state.counters["rows"] = window.noteList()->topLevelItemCount();
}

void BM_BareDirectoryRead(benchmark::State& state) {
  MakeManyNotes();
  for (auto _ : state) {
    QStringList names = QDir(LocalNotesFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files);
    benchmark::DoNotOptimize(names);
  }
}

// The longest the GUI thread is held when the idle timer starts a background save of an edited 20 MB
// note: the check that the file is unchanged and the first slice of the copy of the document (the
// other slices run in later turns of the event loop, each about as long). The worker's own time
// (encoding and the atomic write) is measured apart.
void BM_AutosaveGuiThreadBigNote(benchmark::State& state) {
  WriteNote(LocalNotesFolder() + QStringLiteral("big.txt"), BigGbkNote());
  WriteSetting(keys::kCurrentNotePath, LocalNotesFolder() + QStringLiteral("big.txt"));
  MainWindow window;
  window.RunStartup();
  window.show();
  for (auto _ : state) {
    state.PauseTiming();
    window.editor()->moveCursor(QTextCursor::End);
    window.editor()->insertPlainText(QStringLiteral("x"));
    state.ResumeTiming();
    window.autosave()->SaveNow();
    state.PauseTiming();
    window.autosave()->Settle();
    state.ResumeTiming();
  }
}

void BM_AutosaveWorkerBigNote(benchmark::State& state) {
  const QString raw = GbkToQString(std::string_view(BigGbkNote().constData(), BigGbkNote().size()))
                          .replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
  const QString path = LocalNotesFolder() + QStringLiteral("worker.txt");
  for (auto _ : state) {
    const QByteArray bytes = EncodeNoteText(EditorTextFromRaw(raw));
    if (!WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
      state.SkipWithError("the note could not be written");
      break;
    }
  }
}

BENCHMARK(BM_OpenBigNote)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_KeystrokeHandlerBigNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeHandlerSmallNote)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypingInWindowBigNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingInBareEditorBigNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListManyNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDirectoryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveGuiThreadBigNote)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AutosaveWorkerBigNote)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each benchmark's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  void PrintRatio(const char* what, const std::string& ours, const std::string& bare, double target) const {
    auto a = seconds_.find(ours);
    auto b = seconds_.find(bare);
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
    char goal[64];
    if (target > 0)
      std::snprintf(goal, sizeof goal, "target <= %.2fx", target);
    else
      std::snprintf(goal, sizeof goal, "target: under 250 ms");
    std::printf("%-44s %6.2fx  (%s)  %s %.4f ms, %s %.4f ms\n", what, a->second / b->second, goal, ours.c_str(),
                a->second * 1e3, bare.c_str(), b->second * 1e3);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
  QApplication app(argc, argv);
  EnsureFolder(LocalNotesFolder());
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  reporter.PrintRatio("open a 20 MB GBK note / bare setPlainText", "BM_OpenBigNote/iterations:5",
                      "BM_BareSetPlainText/iterations:5", 1.5);
  reporter.PrintRatio("keystroke handler, 20 MB note / 1-char note", "BM_KeystrokeHandlerBigNote",
                      "BM_KeystrokeHandlerSmallNote", 1.2);
  reporter.PrintRatio("typing in a 20 MB note, window / bare editor", "BM_TypingInWindowBigNote",
                      "BM_TypingInBareEditorBigNote", 1.2);
  reporter.PrintRatio("list 10,000 notes / bare directory read", "BM_ListManyNotes", "BM_BareDirectoryRead", 0);
  benchmark::Shutdown();
  return 0;
}
