#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// The operations the music player needs from a media player. Positions are in milliseconds.
// Every operation is called on the GUI thread and reports failure through its result; none throws.
class MediaPlayer {
 public:
  // What Mode() reports.
  static constexpr int kOther = 0;
  static constexpr int kPlaying = 1;
  static constexpr int kStopped = 2;
  static constexpr int kPaused = 3;

  virtual ~MediaPlayer() = default;

  // Closes the media held so far, then opens the address (a web address or a local file path).
  virtual bool Open(const QString& address) = 0;
  // Plays from `fromMs`, or from the current position when `fromMs` is -1. Clears the paused flag.
  virtual bool Play(qint64 fromMs) = 0;
  // kPlaying, kStopped, kPaused, or kOther for anything else (nothing open, loading, failed).
  virtual int Mode() const = 0;
  // The current position; -1 when nothing is open.
  virtual qint64 Position() const = 0;
  // The length in whole seconds (milliseconds div 1000); 0 when unknown.
  virtual int LengthSeconds() const = 0;
  // Pauses, or resumes when the paused flag is set; flips the flag.
  virtual bool PauseResume() = 0;
  // Stops and seeks to the start.
  virtual bool Stop() = 0;
};

// The real player: QMediaPlayer with an audio output. Media still loading counts as kOther, so a song
// is only taken as playing (and its length trusted) once it has been opened; a source that fails
// stays kOther until the next Open, whatever state the backend reports. The backend is only set up
// on the first Open of an address, so a session that plays nothing never pays for it.
std::unique_ptr<MediaPlayer> MakeQtMediaPlayer();
