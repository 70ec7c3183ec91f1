#pragma once

#include <QProcess>
#include <QString>

// A window manager on the test's X display (run the test under Xvfb first, support/under_xvfb.h),
// started by the constructor and ended with the object, so windows can be tried the way a desktop
// places, stacks and focuses them. Start one at a time: a second manager of the same display waits.
class TestWindowManager {
 public:
  // "openbox", "xfwm4" (with its compositor on, in a D-Bus session of its own, which it needs for
  // its settings) or "" for none.
  explicit TestWindowManager(const QString& name);
  ~TestWindowManager();
  TestWindowManager(const TestWindowManager&) = delete;
  TestWindowManager& operator=(const TestWindowManager&) = delete;

  // Empty when the manager runs and manages the screen (or none was asked for); otherwise why not,
  // for a skip message: the program is not installed, or it did not take the screen in time.
  const QString& problem() const { return problem_; }

 private:
  QProcess process_;
  QString problem_;
};
