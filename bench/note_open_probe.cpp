// Opens one large note and reports how the window fared, as one line of figures: the time to the
// first screen of text, the time until the whole note is in, the longest stretch the event loop did
// not turn (a timer ticking every few milliseconds notices), the peak memory, and the time per key
// typed at the end of the note afterwards.
//   note_open_probe window PATH   the main window, the note opened as "打开文件" opens it
//   note_open_probe bare PATH     a bare QPlainTextEdit: read, decode, setPlainText
// Run by bench/note_open_compare.sh, one process per run, so each peak is the run's own.
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "notes/note_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Marks the first paint of the editor that shows some text.
class FirstScreen : public QObject {
 public:
  FirstScreen(QPlainTextEdit* editor, const QElapsedTimer& clock) : editor_(editor), clock_(clock) {}
  qint64 at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (at < 0 && event->type() == QEvent::Paint && !editor_->document()->isEmpty()) at = clock_.elapsed();
    return QObject::eventFilter(watched, event);
  }

 private:
  QPlainTextEdit* editor_;
  const QElapsedTimer& clock_;
};

// The longest gap between two ticks of a timer that asks for one every 2 ms.
class StallProbe : public QObject {
 public:
  explicit StallProbe(const QElapsedTimer& clock) : clock_(clock) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.elapsed();
      longest = std::max(longest, now - last_);
      last_ = now;
      if (onTick) onTick();
    });
  }
  void Start() {
    last_ = clock_.elapsed();
    timer_.start();
  }
  void Stop() {
    timer_.stop();
    longest = std::max(longest, clock_.elapsed() - last_);
  }
  qint64 longest = 0;
  std::function<void()> onTick;

 private:
  const QElapsedTimer& clock_;
  QTimer timer_;
  qint64 last_ = 0;
};

double MillisecondsPerKey(QPlainTextEdit* editor) {
  editor->moveCursor(QTextCursor::End);
  constexpr int kKeys = 200;
  QElapsedTimer typing;
  typing.start();
  for (int i = 0; i < kKeys; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &press);
    QApplication::processEvents();
  }
  return static_cast<double>(typing.nsecsElapsed()) / 1e6 / kKeys;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace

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
  } else {
    bare = std::make_unique<QPlainTextEdit>();
    bare->resize(760, 500);
    bare->show();
    editor = bare.get();
  }
  Settle();
  const long rssBeforeKb = PeakRssKb();
  FirstScreen firstScreen(editor, clock);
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
  const double perKey = MillisecondsPerKey(editor);
  std::printf(
      "first_screen_ms=%lld loaded_ms=%lld longest_stall_ms=%lld peak_rss_mb=%.1f rss_before_mb=%.1f "
      "key_ms=%.3f chars=%d\n",
      static_cast<long long>(firstScreen.at < 0 ? -1 : firstScreen.at - start),
      static_cast<long long>(loadedAt - start), static_cast<long long>(probe.longest), PeakRssKb() / 1024.0,
      rssBeforeKb / 1024.0, perKey, editor->document()->characterCount());
  return 0;
}
