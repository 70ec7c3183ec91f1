// The media player module: the real player on QMediaPlayer, loaded the first time a song is opened.
#include "extras/media_player_module.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <new>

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

}  // namespace

extern "C" Q_DECL_EXPORT MediaPlayer* kavelin_make_media_player() { return new (std::nothrow) QtMediaPlayer(); }
