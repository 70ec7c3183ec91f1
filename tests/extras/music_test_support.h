#pragma once

#include "extras/media_player.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

// Sets an environment variable (or removes it, for a null value) and puts the old value back when it
// goes out of scope. The extras read their service addresses and switches from the environment.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
  ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}
  ~ScopedEnvironment() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// A media player that plays nothing: tests set its mode, position and length and read back what the
// music player asked of it.
class FakeMediaPlayer : public MediaPlayer {
 public:
  bool Open(const QString& address) override {
    opened.push_back(address);
    mode = kStopped;
    paused = false;
    return openSucceeds;
  }
  bool Play(qint64 fromMs) override {
    plays.push_back(fromMs);
    paused = false;
    if (fromMs >= 0) position = fromMs;
    mode = kPlaying;
    return true;
  }
  int Mode() const override { return mode; }
  qint64 Position() const override { return position; }
  int LengthSeconds() const override { return lengthSeconds; }
  bool PauseResume() override {
    ++pauseResumes;
    mode = paused ? kPlaying : kPaused;
    paused = !paused;
    return true;
  }
  bool Stop() override {
    ++stops;
    mode = kStopped;
    position = 0;
    return true;
  }

  bool openSucceeds = true;
  int mode = kOther;
  qint64 position = -1;
  int lengthSeconds = 0;
  bool paused = false;
  QStringList opened;
  std::vector<qint64> plays;
  int pauseResumes = 0;
  int stops = 0;
};
