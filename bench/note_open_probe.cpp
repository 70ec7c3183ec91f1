// Opens one large note and reports how the window fared, as one line of figures: the time to the
// first screen of text, the time until the whole note is in, the longest stretch the event loop did
// not turn (a timer ticking every few milliseconds notices), the peak memory, and the time per key
// typed at the end of the note afterwards.
//   note_open_probe window PATH   the main window, the note opened as "打开文件" opens it
//   note_open_probe bare PATH     a bare QPlainTextEdit: read, decode, setPlainText
// Run by bench/note_open_compare.sh, one process per run, so each peak is the run's own. With
// PROBE_EXIT_LOADED set the probe ends at once when the note is in, for a heap profiler's account of
// what the loaded note holds (heaptrack --print-leaks).
#include "notes/document_filler.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_dialogs.h"

#include "editor_probe_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace probe;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: note_open_probe window|bare PATH\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  QElapsedTimer clock;
  clock.start();
  StallProbe probe(clock);
  qint64 loadedAt = -1;

  std::unique_ptr<MainWindow> window;
  std::unique_ptr<QPlainTextEdit> bare;
  QPlainTextEdit* editor = nullptr;
  if (mode == QLatin1String("window")) {
    window = std::make_unique<MainWindow>();
    window->RunStartup();
    window->show();
    editor = window->editor();
    // PROBE_TURN_MS tries another length of the filling turns.
    if (const int turnMs = qEnvironmentVariableIntValue("PROBE_TURN_MS"); turnMs > 0)
      window->noteFiller()->setTurnMs(turnMs);
  } else {
    bare = std::make_unique<QPlainTextEdit>();
    bare->resize(760, 500);
    bare->show();
    editor = bare.get();
  }
  Settle();
  const double rssBeforeMb = PeakRssMb();
  FirstScreen firstScreen([editor] { return !editor->document()->isEmpty(); }, clock);
  editor->viewport()->installEventFilter(&firstScreen);

  const qint64 start = clock.elapsed();
  probe.Start();
  if (window) {
    NoteDialogs dialogs;
    dialogs.askFileToOpen = [path](QWidget*) { return std::optional(path); };
    SetNoteDialogsForTesting(std::move(dialogs));
    window->Item(items::kOpenFile)->trigger();
    probe.onTick = [&] {
      if (loadedAt < 0 && !window->NoteLoading()) {
        loadedAt = clock.elapsed();
        QTimer::singleShot(50, &app, &QApplication::quit);
      }
    };
    app.exec();
  } else {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    bare->setPlainText(QString::fromUtf8(file.readAll()));
    loadedAt = clock.elapsed();
    QTimer::singleShot(50, &app, &QApplication::quit);
    app.exec();
  }
  probe.Stop();
  const double loadedRssMb = CurrentRssMb();
  const double loadedPeakMb = PeakRssMb();
  // Under a heap profiler, what is still allocated at the exit is what the loaded note holds.
  if (qEnvironmentVariableIsSet("PROBE_EXIT_LOADED")) std::_Exit(0);
  // To the end as a user goes there: Ctrl+End, or (PROBE_JUMP=scrollbar) the scroll bar pulled down
  // and then a click; or far into the note as a found match is selected (PROBE_JUMP=middle) or a
  // line is gone to (PROBE_JUMP=center). "end_ms" is the time the jump took.
  QElapsedTimer jump;
  jump.start();
  const QByteArray jumpKind = qgetenv("PROBE_JUMP");
  if (jumpKind == "middle" || jumpKind == "center") {
    // As the find bar selects a match, or "go to line" centres a line, far down the note.
    QTextCursor cursor(editor->document()->findBlockByNumber(editor->document()->blockCount() * 3 / 4));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    if (jumpKind == "center") editor->centerCursor();
  } else if (jumpKind == "scrollbar") {
    editor->verticalScrollBar()->setValue(editor->verticalScrollBar()->maximum());
    QApplication::processEvents();
    editor->moveCursor(QTextCursor::End);
  } else {
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(editor, &end);
  }
  QApplication::processEvents();
  const qint64 jumpMs = jump.elapsed();
  const double jumpPeakMb = PeakRssMb();
  const double perKey = MillisecondsPerKey(editor);
  std::printf(
      "first_screen_ms=%lld loaded_ms=%lld longest_stall_ms=%lld peak_rss_mb=%.1f rss_before_mb=%.1f "
      "rss_loaded_mb=%.1f peak_loaded_mb=%.1f end_ms=%lld peak_end_mb=%.1f key_ms=%.3f chars=%d\n",
      static_cast<long long>(firstScreen.at < 0 ? -1 : firstScreen.at - start),
      static_cast<long long>(loadedAt - start), static_cast<long long>(probe.longest), PeakRssMb(), rssBeforeMb,
      loadedRssMb, loadedPeakMb, static_cast<long long>(jumpMs), jumpPeakMb, perKey,
      editor->document()->characterCount());
  return 0;
}
