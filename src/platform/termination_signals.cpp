#include "platform/termination_signals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kCaught = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read on the GUI thread. -1 while no object catches the signals.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[kCaught.size()];
bool caught[kCaught.size()] = {};

// Only async-signal-safe calls here: one write of one byte, errno kept for the code interrupted.
void OnSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  if (writeEnd >= 0) {
    const ssize_t written = ::write(writeEnd, &byte, 1);  // a full pipe already holds a wake-up
    (void)written;
  }
  errno = saved;
}

void MaskCaught(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kCaught) sigaddset(&set, number);
  ::pthread_sigmask(how, &set, nullptr);
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() { MaskCaught(SIG_BLOCK); }

HeldTerminationSignals::~HeldTerminationSignals() { MaskCaught(SIG_UNBLOCK); }

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  Catch();
  // Held signals come through now: to the handler when it is in place, else as they always would.
  MaskCaught(SIG_UNBLOCK);
}

void TerminationSignals::Catch() {
  if (writeEnd >= 0) return;
  int ends[2];
  // Non-blocking: a handler must never wait on a full pipe, and the reader drains it in one go.
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd = ends[0];
  writeEnd = ends[1];
  notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadPipe);
  for (size_t i = 0; i < kCaught.size(); ++i) {
    struct sigaction current {};
    if (::sigaction(kCaught[i], nullptr, &current) != 0) continue;
    if (kCaught[i] != SIGTERM && current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a save under way when the signal comes goes on undisturbed
    caught[i] = ::sigaction(kCaught[i], &action, &previous[i]) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  for (size_t i = 0; i < kCaught.size(); ++i) {
    if (caught[i]) ::sigaction(kCaught[i], &previous[i], nullptr);
    caught[i] = false;
  }
  delete notifier_;
  notifier_ = nullptr;
  const int write = writeEnd;
  writeEnd = -1;
  ::close(write);
  ::close(readEnd);
  readEnd = -1;
}

void TerminationSignals::ReadPipe() {
  unsigned char bytes[16];
  for (;;) {
    const ssize_t count = ::read(readEnd, bytes, sizeof bytes);
    if (count > 0) {
      for (ssize_t i = 0; i < count; ++i) emit received(bytes[i]);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return;  // drained (EAGAIN), or the pipe is gone
  }
}
