// A trial, not part of the program: the note-opening figures of note_open_probe for a text component
// made for large texts, QScintilla, so the editor component can be weighed on numbers. One line of the
// same figures as note_open_probe prints.
//   scintilla_open_probe pieces PATH   the bytes appended a read at a time between events, as the
//                                      window fills its editor (UTF-8 note, no conversion needed)
//   scintilla_open_probe bare PATH     read whole, then set as the text at once
// Run by bench/note_open_compare.sh when it was built (the QScintilla development package present).
#include "editor_probe_support.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>

using namespace probe;

namespace {

// Reads the file a piece at a time and appends the pieces for up to 20 ms a turn, then lets the events
// through; undo is off while it fills, as in the window.
class PieceFiller : public QObject {
 public:
  PieceFiller(QsciScintilla* editor, const QString& path, std::function<void()> done)
      : editor_(editor), file_(path), done_(std::move(done)) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PieceFiller::Turn);
  }
  bool Start() {
    if (!file_.open(QIODevice::ReadOnly)) return false;
    editor_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    Turn();
    return true;
  }

 private:
  void Turn() {
    QElapsedTimer turn;
    turn.start();
    constexpr qint64 kReadBytes = 256 * 1024;
    while (turn.elapsed() < 20) {
      const QByteArray piece = file_.read(kReadBytes);
      if (piece.isEmpty()) {
        editor_->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        editor_->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
        editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
        done_();
        return;
      }
      editor_->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(piece.size()),
                             piece.constData());
    }
    timer_.start();
  }

  QsciScintilla* editor_;
  QFile file_;
  std::function<void()> done_;
  QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scintilla_open_probe pieces|bare PATH\n");
    return 2;
  }
  QApplication app(argc, argv);
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  QElapsedTimer clock;
  clock.start();
  StallProbe stalls(clock);
  qint64 loadedAt = -1;

  QsciScintilla editor;
  editor.setUtf8(true);
  // The note editor wraps at the window's width; SCINTILLA_WRAP=none shows what wrapping costs.
  const bool wrap = qgetenv("SCINTILLA_WRAP") != "none";
  editor.setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  if (qEnvironmentVariableIsSet("SCINTILLA_NULL_LEXER")) editor.SendScintilla(QsciScintillaBase::SCI_SETLEXER, 1UL);
  editor.resize(760, 500);
  editor.show();
  Settle();
  const double rssBeforeMb = PeakRssMb();
  auto length = [&editor] { return editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH); };
  FirstScreen firstScreen([&length] { return length() > 0; }, clock);
  editor.viewport()->installEventFilter(&firstScreen);

  const qint64 start = clock.elapsed();
  stalls.Start();
  auto loaded = [&] {
    loadedAt = clock.elapsed();
    QTimer::singleShot(50, &app, &QApplication::quit);
  };
  PieceFiller filler(&editor, path, loaded);
  if (mode == QLatin1String("pieces")) {
    if (!filler.Start()) return 1;
  } else {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
    loaded();
  }
  app.exec();
  stalls.Stop();
  const double loadedRssMb = CurrentRssMb();
  const double loadedPeakMb = PeakRssMb();
  QElapsedTimer jump;
  jump.start();
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&editor, &end);
  QApplication::processEvents();
  const qint64 jumpMs = jump.elapsed();
  const double jumpPeakMb = PeakRssMb();
  const double perKey = MillisecondsPerKey(&editor);
  std::printf(
      "first_screen_ms=%lld loaded_ms=%lld longest_stall_ms=%lld peak_rss_mb=%.1f rss_before_mb=%.1f "
      "rss_loaded_mb=%.1f peak_loaded_mb=%.1f end_ms=%lld peak_end_mb=%.1f key_ms=%.3f chars=%ld\n",
      static_cast<long long>(firstScreen.at < 0 ? -1 : firstScreen.at - start),
      static_cast<long long>(loadedAt - start), static_cast<long long>(stalls.longest), PeakRssMb(), rssBeforeMb,
      loadedRssMb, loadedPeakMb, static_cast<long long>(jumpMs), jumpPeakMb, perKey, length());
  return 0;
}
