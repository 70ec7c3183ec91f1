#include "extras/media_player.h"

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A silent mono 8 kHz 16-bit WAV file of the given length.
QByteArray SilentWav(int seconds) {
  const quint32 dataBytes = 8000u * 2u * static_cast<quint32>(seconds);
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  out << quint32(36 + dataBytes);
  out.writeRawData("WAVEfmt ", 8);
  out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << dataBytes;
  wav.append(QByteArray(static_cast<int>(dataBytes), '\0'));
  return wav;
}

// Lets the media backend run until the condition holds; false when it never did.
bool RunUntil(const std::function<bool()>& condition) {
  QDeadlineTimer limit(30000);
  while (!condition()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

TEST(QtMediaPlayerTest, NothingOpenOrMissingFileIsNotPlaying) {
  std::unique_ptr<MediaPlayer> player = MakeQtMediaPlayer();
  EXPECT_EQ(player->Mode(), MediaPlayer::kOther);
  EXPECT_EQ(player->Position(), -1);
  EXPECT_EQ(player->LengthSeconds(), 0);
  EXPECT_FALSE(player->PauseResume());
  EXPECT_FALSE(player->Stop());
  EXPECT_FALSE(player->Open(QString()));

  EXPECT_FALSE(player->Open(QStringLiteral("/no/such/folder/song.mp3")));
  EXPECT_FALSE(player->Play(-1));
  EXPECT_EQ(player->Mode(), MediaPlayer::kOther);
  EXPECT_EQ(player->Position(), -1);
}

TEST(QtMediaPlayerTest, BrokenFileNeverCountsAsPlaying) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("broken.mp3"));
  WriteFileForTest(path, QByteArray(4096, 'x'));
  std::unique_ptr<MediaPlayer> player = MakeQtMediaPlayer();
  ASSERT_TRUE(player->Open(path));
  player->Play(-1);
  // The backend reports the error (twice) and would go on claiming to play; give it time to.
  bool everPlaying = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] { everPlaying |= player->Mode() == MediaPlayer::kPlaying; });
  watch.start(20);
  QEventLoop loop;
  QTimer::singleShot(1500, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_FALSE(everPlaying);
  EXPECT_NE(player->Mode(), MediaPlayer::kPlaying);
  EXPECT_EQ(player->LengthSeconds(), 0);
}

TEST(QtMediaPlayerTest, PlaysPausesSeeksAndStops) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("quiet.wav"));
  WriteFileForTest(path, SilentWav(5));
  std::unique_ptr<MediaPlayer> player = MakeQtMediaPlayer();
  ASSERT_TRUE(player->Open(path));
  ASSERT_TRUE(player->Play(3000));  // asked before the file has loaded
  ASSERT_TRUE(RunUntil([&] { return player->Mode() == MediaPlayer::kPlaying; }));
  EXPECT_EQ(player->LengthSeconds(), 5);
  // The seek waited for the file to load: playback did not start from the beginning.
  EXPECT_TRUE(RunUntil([&] { return player->Position() > 0; }));
  EXPECT_GE(player->Position(), 3000);

  ASSERT_TRUE(player->PauseResume());
  ASSERT_TRUE(RunUntil([&] { return player->Mode() == MediaPlayer::kPaused; }));
  ASSERT_TRUE(player->PauseResume());
  ASSERT_TRUE(RunUntil([&] { return player->Mode() == MediaPlayer::kPlaying; }));

  ASSERT_TRUE(player->Stop());
  ASSERT_TRUE(RunUntil([&] { return player->Mode() == MediaPlayer::kStopped; }));
  EXPECT_EQ(player->Position(), 0);
}

}  // namespace
