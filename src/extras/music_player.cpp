#include "extras/music_player.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "extras/media_player.h"
#include "extras/online_services.h"
#include "http/request_com.h"
#include "text/qt_codecs.h"
#include "objects/regex_object.h"
#include "platform/file_io.h"

#include <QDir>
#include <utility>
#include <QCoreApplication>

namespace {

const QString kProductName = QStringLiteral("Kavelin");
// The chart service wants a browser's user agent; it goes as the whole extra-header text.
const RuntimeText kChartUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:90.0) Gecko/20100101 Firefox/90.0";
constexpr qint64 kSkipMs = 20000;
// Bodies this small are error pages or empty answers, never a song.
constexpr size_t kSmallestSong = 1000;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The answer pattern: song name, song address, cover address.
constexpr std::string_view kSongAnswerPattern = R"re(name":"(.*?)","url":"(.*?)","picurl":"(.*?)",)re";

}  // namespace

QStringList MusicChartNames() {
  return {QStringLiteral("热歌榜"), QStringLiteral("飙升榜"), QStringLiteral("原创榜"), QStringLiteral("新歌榜")};
}

RuntimeText ChartAddress(const QString& chartName) {
  return MusicServiceBase() + "/api/rand.music?sort=" + QStringToGbk(chartName) + "&format=json";
}

RuntimeBytes FormDecode(std::string_view bytes) {
  const size_t end = std::min(bytes.find('\0'), bytes.size());
  RuntimeBytes out;
  out.reserve(end);
  for (size_t i = 0; i < end;) {
    const char c = bytes[i];
    if (c == '+') {
      out += ' ';
      ++i;
    } else if (c == '%' && i + 1 < end && HexValue(bytes[i + 1]) >= 0) {
      // Like a two-character number conversion: the digits it can read give the byte.
      int value = HexValue(bytes[i + 1]);
      if (i + 2 < end && HexValue(bytes[i + 2]) >= 0) value = value * 16 + HexValue(bytes[i + 2]);
      out += static_cast<char>(value);
      i = std::min(i + 3, end);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool ParseSongAnswer(std::string_view body, SongAnswer* song) {
  const RuntimeText text = Utf8ToGbk(FormDecode(body));
  RegexObject regex;
  regex.Search(kSongAnswerPattern, text, /*caseSensitive=*/false, /*multiLine=*/false, /*global=*/true,
               /*quoteSubstitution=*/true);
  if (regex.GroupCount() != 3) return false;
  song->name = regex.GroupText(1, 1);
  song->address = regex.GroupText(1, 2);
  song->cover = regex.GroupText(1, 3);
  return true;
}

std::optional<SongAnswer> FetchRandomSong(const RuntimeText& chartAddress) {
  HttpComRequest request;
  request.url = chartAddress;
  request.method = 0;
  request.extraHeaders = kChartUserAgent;
  SongAnswer song;
  if (!ParseSongAnswer(HttpRequestCom(request).body, &song)) return std::nullopt;
  return song;
}

SongDownload DownloadSong(const RuntimeText& address, const QString& path) {
  // A plain GET: no headers of our own, and the transfer's own timeouts (a song takes a while).
  HttpComRequest request;
  request.url = address;
  request.timeoutSeconds = -1;
  request.completeHeaders = false;
  const HttpComResult answer = HttpRequestCom(request);
  // A transfer cut short (a dropped connection, a stall, the program ending) is no song: writing it
  // would leave a file that stops midway.
  if (!answer.complete || answer.body.size() <= kSmallestSong) return SongDownload::kSkipped;
  return WriteFileAtomic(path, answer.body) ? SongDownload::kWritten : SongDownload::kWriteFailed;
}

QString ElapsedTimeText(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  const qint64 minutes = seconds / 60;
  const qint64 rest = seconds % 60;
  const QString minutePart = minutes == 0 ? QStringLiteral("00:") : QString::number(minutes) + u':';
  return minutePart + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

QString IdleCaption() { return u' ' + kProductName + u' '; }

QString PlayingCaption(const QString& songName, qint64 elapsedSeconds) {
  return kProductName + QCoreApplication::translate("Music", "  当前播放：") + songName + u' ' +
         ElapsedTimeText(elapsedSeconds);
}

QString SafeSongFileName(const QString& songName) {
  QString name;
  name.reserve(songName.size());
  for (QChar c : songName) {
    const bool unfit = c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    name += unfit ? QChar(u'_') : c;
  }
  name = name.trimmed();
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) name = QStringLiteral("_");
  return name;
}

MusicPlayer::MusicPlayer(MediaPlayer& player, MusicControls controls)
    : player_(player), controls_(std::move(controls)) {}

void MusicPlayer::SelectChart(const QString& chartName) {
  chartAddress_ = ChartAddress(chartName);
  if (controls_.checkChart) controls_.checkChart(chartName);
}

void MusicPlayer::RunInBackground(BackgroundWork work) {
  if (controls_.inBackground) {
    controls_.inBackground(std::move(work));
  } else if (std::function<void()> finish = work()) {
    finish();
  }
}

void MusicPlayer::PlayRandomSong() {
  if (chartAddress_.empty()) chartAddress_ = ChartAddress(MusicChartNames().front());
  const quint64 request = ++songRequest_;
  songRequestOpen_ = true;
  // The work holds copies only: the player itself is touched by the finishing step alone.
  RunInBackground([this, request, address = chartAddress_]() -> std::function<void()> {
    std::optional<SongAnswer> song = FetchRandomSong(address);
    return [this, request, song = std::move(song)] { StartSong(request, song); };
  });
}

void MusicPlayer::StartSong(quint64 request, const std::optional<SongAnswer>& song) {
  // An answer to a request that a later one replaced is dropped: the latest choice plays.
  if (request != songRequest_) return;
  songRequestOpen_ = false;
  if (!song) return;
  songName_ = song->name;
  songAddress_ = song->address;
  // A song the player cannot open shows nothing: the next tick finds it not playing.
  player_.Open(GbkToQString(songAddress_));
  player_.Play(-1);
  if (controls_.setTimerInterval) controls_.setTimerInterval(1000);
}

void MusicPlayer::TimerTick() {
  if (player_.Mode() != MediaPlayer::kPlaying) {
    if (controls_.setCaption) controls_.setCaption(IdleCaption());
    return;
  }
  const qint64 position = player_.Position();
  const qint64 seconds = position < 0 ? -1 : position / 1000;
  const int length = player_.LengthSeconds();
  // The last second of the song, or no length at all: the song is over.
  if (seconds >= length - 1) {
    if (controls_.autoLoopChecked && controls_.autoLoopChecked()) {
      // For this one tick the caption shows the new song's name with the old song's time (when the
      // answer is already back). A request still on its way is not asked again every second.
      if (!songRequestOpen_) PlayRandomSong();
    } else {
      player_.Stop();
      if (controls_.setTimerInterval) controls_.setTimerInterval(0);
      if (controls_.setCaption) controls_.setCaption(IdleCaption());
      return;
    }
  }
  if (controls_.setCaption) controls_.setCaption(PlayingCaption(GbkToQString(songName_), seconds));
}

void MusicPlayer::TogglePause() {
  const bool paused = !(controls_.pauseChecked && controls_.pauseChecked());
  if (controls_.setPauseChecked) controls_.setPauseChecked(paused);
  PauseTicked(paused);
}

void MusicPlayer::PauseTicked(bool paused) {
  if (paused) {
    WriteSetting(settings::kPlaybackPosition, QString::number(player_.Position()));
    player_.PauseResume();
    if (controls_.setCaption) controls_.setCaption(IdleCaption());
  } else {
    // "-1" (paused with nothing loaded) plays on from the current position.
    player_.Play(ReadNumberSetting(settings::kPlaybackPosition));
    if (controls_.setTimerInterval) controls_.setTimerInterval(1000);
  }
}

void MusicPlayer::SkipForward() { player_.Play(player_.Position() + kSkipMs); }

void MusicPlayer::StopPlayback() {
  player_.Stop();
  if (controls_.setCaption) controls_.setCaption(IdleCaption());
}

void MusicPlayer::DownloadCurrentSong() {
  QString folder = ReadSetting(settings::kMusicFolder);
  if (folder.isEmpty() && controls_.chooseFolder) {
    folder = controls_.chooseFolder(QCoreApplication::translate("Music", "音乐保存到..."));
    // A folder GBK cannot hold is used for this download and asked for again next time.
    if (!folder.isEmpty()) WriteSetting(settings::kMusicFolder, folder);
  }
  // No folder chosen: nothing is written (the file would otherwise land in the file-system root).
  if (folder.isEmpty() || songAddress_.empty()) return;
  // The song started last, even when another one starts while this one downloads.
  const QString name = GbkToQString(songName_);
  const QString path = QDir(folder).filePath(SafeSongFileName(name) + QStringLiteral(".mp3"));
  RunInBackground([this, address = songAddress_, name, path]() -> std::function<void()> {
    const SongDownload result = DownloadSong(address, path);
    return [this, result, name, path] { DownloadFinished(result, name, path); };
  });
}

void MusicPlayer::DownloadFinished(SongDownload result, const QString& name, const QString& path) {
  switch (result) {
    case SongDownload::kWritten:
      if (controls_.showDownloadDone)
        controls_.showDownloadDone(QCoreApplication::translate("Music", "下载 %1 完成").arg(name));
      break;
    case SongDownload::kWriteFailed:
      if (controls_.showDownloadFailed)
        controls_.showDownloadFailed(QCoreApplication::translate("Music", "下载 %1 失败：无法写入“%2”")
                                         .arg(name, QDir::toNativeSeparators(path)));
      break;
    case SongDownload::kSkipped:
      break;  // an error page or no answer: nothing to tell
  }
}
