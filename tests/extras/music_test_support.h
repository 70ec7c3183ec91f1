/*
 * Supplies a media player double for music tests: each override records its call in a public list
 * or counter and updates a small mode and position state. A test scripts Open's result and the
 * reported length, then checks what was asked of the player.
 */
#pragma once

#include "extras/media_player.h"
#include "support/scoped_environment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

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
    // A negative fromMs leaves the position as it was; only zero or more moves it.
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
