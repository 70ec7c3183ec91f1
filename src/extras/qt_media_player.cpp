#include "extras/media_player.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

QUrl AddressToUrl(const QString& address) {
  const QUrl url(address, QUrl::TolerantMode);
  if (url.isValid() && url.scheme().size() > 1) return url;  // one letter would be a drive
  return QUrl::fromLocalFile(address);
}

class QtMediaPlayer final : public MediaPlayer {
 public:
  QtMediaPlayer() {
    player_.setAudioOutput(&audio_);
    // A source that cannot be played reports its error (GStreamer reports it twice) but the
    // player keeps claiming to play until it is stopped; remember the failure instead.
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                     [this](QMediaPlayer::Error error, const QString&) {
                       if (error != QMediaPlayer::NoError) failed_ = true;
                     });
    // The backend ignores a seek until the media is seekable (being merely loaded is not enough):
    // one asked for earlier waits until then.
    QObject::connect(&player_, &QMediaPlayer::seekableChanged, &player_, [this](bool seekable) {
      if (seekable && pendingSeek_ >= 0) {
        player_.setPosition(pendingSeek_);
        pendingSeek_ = -1;
      }
    });
  }

  ~QtMediaPlayer() override { player_.stop(); }

  bool Open(const QString& address) override {
    player_.stop();
    player_.setSource(QUrl());
    failed_ = false;
    paused_ = false;
    pendingSeek_ = -1;
    opened_ = false;
    if (address.isEmpty()) return false;
    const QUrl url = AddressToUrl(address);
    if (!url.isValid()) return false;
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile()) return false;
    player_.setSource(url);
    opened_ = true;
    return true;
  }

  bool Play(qint64 fromMs) override {
    if (!opened_ || failed_) return false;
    if (fromMs >= 0) {
      if (player_.isSeekable()) {
        player_.setPosition(fromMs);
      } else {
        pendingSeek_ = fromMs;
      }
    }
    paused_ = false;
    player_.play();
    return true;
  }

  int Mode() const override {
    if (!opened_ || failed_) return kOther;
    const QMediaPlayer::MediaStatus status = player_.mediaStatus();
    if (status == QMediaPlayer::InvalidMedia) return kOther;
    if (status == QMediaPlayer::EndOfMedia) return kStopped;
    switch (player_.playbackState()) {
      case QMediaPlayer::PlayingState:
        return IsLoaded(status) ? kPlaying : kOther;
      case QMediaPlayer::PausedState:
        return kPaused;
      case QMediaPlayer::StoppedState:
        return kStopped;
    }
    return kOther;
  }

  qint64 Position() const override {
    if (!opened_ || failed_) return -1;
    if (pendingSeek_ >= 0) return pendingSeek_;
    return player_.position();
  }

  int LengthSeconds() const override {
    if (!opened_ || failed_) return 0;
    return static_cast<int>(player_.duration() / 1000);
  }

  bool PauseResume() override {
    if (!opened_ || failed_) return false;
    if (paused_) {
      player_.play();
    } else {
      player_.pause();
    }
    paused_ = !paused_;
    return true;
  }

  bool Stop() override {
    if (!opened_) return false;
    player_.stop();  // also ends a failed source's pipeline, which otherwise keeps "playing"
    pendingSeek_ = -1;
    if (failed_) return false;
    player_.setPosition(0);
    return true;
  }

 private:
  static bool IsLoaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::StalledMedia;
  }

  QAudioOutput audio_;  // declared first: the player that uses it goes first
  QMediaPlayer player_;
  bool opened_ = false;
  bool failed_ = false;
  bool paused_ = false;
  qint64 pendingSeek_ = -1;
};

// Setting up the media backend (GStreamer, the audio device) is a large share of the program's
// start-up, and most sessions never play a song: the real player is made on the first Open of an
// address. Until then nothing is open, which is what every other operation reports.
class LazyQtMediaPlayer final : public MediaPlayer {
 public:
  bool Open(const QString& address) override {
    if (!real_) {
      if (address.isEmpty()) return false;
      real_ = std::make_unique<QtMediaPlayer>();
    }
    return real_->Open(address);
  }
  bool Play(qint64 fromMs) override { return real_ && real_->Play(fromMs); }
  int Mode() const override { return real_ ? real_->Mode() : kOther; }
  qint64 Position() const override { return real_ ? real_->Position() : -1; }
  int LengthSeconds() const override { return real_ ? real_->LengthSeconds() : 0; }
  bool PauseResume() override { return real_ && real_->PauseResume(); }
  bool Stop() override { return real_ && real_->Stop(); }

 private:
  std::unique_ptr<QtMediaPlayer> real_;
};

}  // namespace

std::unique_ptr<MediaPlayer> MakeQtMediaPlayer() { return std::make_unique<LazyQtMediaPlayer>(); }
