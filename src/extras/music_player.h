#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string_view>

class MediaPlayer;

// The four charts of "切换榜单", in menu order; the first is used until the user picks one.
QStringList MusicChartNames();

// Request address of a chart: service base + "/api/rand.music?sort=" + the chart name as plain GBK
// (not encoded) + "&format=json".
RuntimeText ChartAddress(const QString& chartName);

// Form decoding of a chart answer: "+" becomes a space, "%" with hexadecimal digits becomes their
// byte (the "%" and the next two characters are consumed), any other "%" stays. Stops at a zero byte.
RuntimeBytes FormDecode(std::string_view bytes);

// One random song taken from a chart answer.
struct SongAnswer {
  RuntimeText name;
  RuntimeText address;
  RuntimeText cover;
};
// Decodes the answer body (form decoding, then UTF-8 to GBK) and takes the first match of the answer
// pattern; false when it does not match.
bool ParseSongAnswer(std::string_view body, SongAnswer* song);
// Asks a chart for a random song and parses the answer; nothing when the request fails or the answer
// holds no song. Blocks; safe on any thread.
std::optional<SongAnswer> FetchRandomSong(const RuntimeText& chartAddress);

// What became of one song download.
enum class SongDownload {
  kSkipped,      // no whole answer, or one too small to be a song (an error page): nothing written
  kWritten,      // the file is in place
  kWriteFailed,  // a song arrived but could not be written
};
// Fetches the song at `address` with a plain GET and writes it whole to `path` (replacing a file
// there). Blocks; safe on any thread.
SongDownload DownloadSong(const RuntimeText& address, const QString& path);

// Elapsed time for the caption: 5 -> "00:05", 65 -> "1:05", 3600 -> "60:00".
QString ElapsedTimeText(qint64 seconds);
// Captions of the main window.
QString IdleCaption();                                                   // " Kavelin "
QString PlayingCaption(const QString& songName, qint64 elapsedSeconds);  // "Kavelin  当前播放：..."

// A song name made fit to be one file name inside the download folder: no "/" or "\", no control
// characters, and never "", "." or "..".
QString SafeSongFileName(const QString& songName);

// A step that runs away from the GUI thread and returns the step that finishes on the GUI thread.
using BackgroundWork = std::function<std::function<void()>()>;

// What the player drives in the window around it. Empty functions do nothing (or answer false/"").
struct MusicControls {
  std::function<void(const QString&)> setCaption;
  std::function<void(int intervalMs)> setTimerInterval;  // 0 stops the one-second timer
  std::function<bool()> autoLoopChecked;                 // "自动循环"
  std::function<bool()> pauseChecked;                    // "暂停播放"
  std::function<void(bool)> setPauseChecked;
  std::function<void(const QString& chart)> checkChart;  // tick that chart, untick the other three
  // The folder chooser titled "音乐保存到..."; empty when cancelled.
  std::function<QString(const QString& title)> chooseFolder;
  // "下载 <name> 完成" in part 1 of the status bar, cleared again after two seconds.
  std::function<void(const QString&)> showDownloadDone;
  // "下载 <name> 失败：..." in part 1 of the status bar, left there.
  std::function<void(const QString&)> showDownloadFailed;
  // Runs the work of the chart request and of the download away from the GUI thread, then the step it
  // returns on the GUI thread (dropped when the player is gone by then). Empty: both run at once on
  // the calling thread.
  std::function<void(BackgroundWork)> inBackground;
};

// The "云音乐" menu and the one-second timer: the chart, the current song and what is done with them.
// Lives on the GUI thread; the chart request and the download run through `inBackground`, so a
// service that is slow or never answers does not freeze the window.
class MusicPlayer {
 public:
  MusicPlayer(MediaPlayer& player, MusicControls controls);

  // Chart items: remember the chart address and tick the item. Nothing is played or saved.
  void SelectChart(const QString& chartName);
  // "随机音乐": ask the chart for a random song, then open and play it and start the timer. Nothing
  // changes when the request fails or the answer holds no song. Of requests that overlap only the
  // latest one's song is played.
  void PlayRandomSong();
  // True while a chart request is on its way.
  bool songRequestOpen() const { return songRequestOpen_; }
  // The one-second timer: caption, end of song, automatic next song.
  void TimerTick();
  // "暂停播放": flips the tick, then PauseTicked with the new state.
  void TogglePause();
  // What follows a new "暂停播放" tick: paused stores "播放位置" and pauses; unpaused plays from
  // "播放位置" and restarts the timer.
  void PauseTicked(bool paused);
  // "快进20秒": play from the current position + 20 s.
  void SkipForward();
  // "关闭播放": stop, back to the start, idle caption; the timer keeps running.
  void StopPlayback();
  // "下载当前": the current song into "音乐下载目录" (asked for once) as <name>.mp3; the status bar
  // tells when the file is written, or that it could not be.
  void DownloadCurrentSong();

  const RuntimeText& chartAddress() const { return chartAddress_; }
  const RuntimeText& songName() const { return songName_; }
  const RuntimeText& songAddress() const { return songAddress_; }

 private:
  void RunInBackground(BackgroundWork work);
  void StartSong(quint64 request, const std::optional<SongAnswer>& song);
  void DownloadFinished(SongDownload result, const QString& name, const QString& path);

  MediaPlayer& player_;
  MusicControls controls_;
  RuntimeText chartAddress_;
  RuntimeText songName_;
  RuntimeText songAddress_;
  quint64 songRequest_ = 0;  // the latest chart request
  bool songRequestOpen_ = false;
};
