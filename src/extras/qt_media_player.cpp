#include "extras/media_player.h"

#include "extras/media_player_module.h"
#include "platform/optional_module.h"

namespace {

// Setting up the media backend (GStreamer, the audio device) and even loading its libraries is a
// large share of the program's start-up, and most sessions never play a song: the real player comes
// from the media module on the first Open of an address. Until then nothing is open, which is what
// every other operation reports; when the module cannot be loaded, no song opens.
class LazyQtMediaPlayer final : public MediaPlayer {
 public:
  bool Open(const QString& address) override {
    if (!real_) {
      if (address.isEmpty()) return false;
      real_ = MakeRealPlayer();
      if (!real_) return false;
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
  static std::unique_ptr<MediaPlayer> MakeRealPlayer() {
    QString why;
    const auto make = ResolveModuleFunctionAs<media_player_module::MakePlayerFunction>(
        media_player_module::kModuleName, media_player_module::kMakePlayerSymbol, &why);
    if (!make) {
      qWarning("music player: %s", qUtf8Printable(why));
      return nullptr;
    }
    return std::unique_ptr<MediaPlayer>(make());
  }

  std::unique_ptr<MediaPlayer> real_;
};

}  // namespace

std::unique_ptr<MediaPlayer> MakeQtMediaPlayer() { return std::make_unique<LazyQtMediaPlayer>(); }
