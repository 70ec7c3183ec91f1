#pragma once
// The measuring parts the note-opening probes share: when text first shows, how long the event loop
// stood still, memory now and at the peak, and the time per key typed.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace probe {

// Marks the first paint of a view once `hasText` says there is text to show.
class FirstScreen : public QObject {
 public:
  FirstScreen(std::function<bool()> hasText, const QElapsedTimer& clock)
      : hasText_(std::move(hasText)), clock_(clock) {}
  qint64 at = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (at < 0 && event->type() == QEvent::Paint && hasText_()) at = clock_.elapsed();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> hasText_;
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

// Types 200 characters (PROBE_KEYS others) into `editor`, its caret already where they go, each key
// followed by the events it causes (the repaint among them).
inline double MillisecondsPerKey(QWidget* editor) {
  const int kKeys = qEnvironmentVariableIntValue("PROBE_KEYS") > 0 ? qEnvironmentVariableIntValue("PROBE_KEYS") : 200;
  QElapsedTimer typing;
  typing.start();
  for (int i = 0; i < kKeys; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(editor, &press);
    QApplication::processEvents();
  }
  return static_cast<double>(typing.nsecsElapsed()) / 1e6 / kKeys;
}

inline double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The memory held now (not the peak), from the kernel's account of the process.
inline double CurrentRssMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return -1;
}

inline void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}

}  // namespace probe
