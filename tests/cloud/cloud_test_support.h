#pragma once

// Small helpers shared by the cloud tests.

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/message_boxes.h"
#include "support/scoped_environment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace cloudtest {

// Points the cloud host at `url` for the lifetime of the object.
class CloudUrl {
 public:
  explicit CloudUrl(const std::string& url)
      : old_(qgetenv("KAVELIN_CLOUD_URL")), had_(qEnvironmentVariableIsSet("KAVELIN_CLOUD_URL")) {
    qputenv("KAVELIN_CLOUD_URL", QByteArray::fromStdString(url));
  }
  ~CloudUrl() {
    if (had_)
      qputenv("KAVELIN_CLOUD_URL", old_);
    else
      qunsetenv("KAVELIN_CLOUD_URL");
  }

 private:
  QByteArray old_;
  bool had_;
};

using EnvValue = ScopedEnvironment;

// Answers every message box without showing it and keeps what was asked.
class RecordedBoxes {
 public:
  RecordedBoxes() {
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& r) {
      boxes.push_back(r);
      return kReminderTimedOut;
    });
  }
  ~RecordedBoxes() { SetMessageBoxHandlerForTesting({}); }
  std::vector<MessageBoxRequest> boxes;
};

// Runs the event loop until `done` holds or a generous bound passes (a bound, not a timing claim:
// the caller checks the outcome). Returns `done()`.
inline bool WaitUntil(const std::function<bool()>& done, int boundMs = 20000) {
  QDeadlineTimer deadline(boundMs);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

inline void StoreSession(const QString& sid, const QString& cookie) {
  WriteSetting(keys::kSessionId, sid);
  WriteSetting(keys::kCookie, cookie);
}

}  // namespace cloudtest
