#pragma once

#include "text/runtime_text.h"

#include <QString>
#include <QStringList>
#include <functional>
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

// Elapsed time for the caption: 5 -> "00:05", 65 -> "1:05", 3600 -> "60:00".
QString ElapsedTimeText(qint64 seconds);
// Captions of the main window.
QString IdleCaption();                                                   // " Kavelin "
QString PlayingCaption(const QString& songName, qint64 elapsedSeconds);  // "Kavelin  当前播放：..."

// A song name made fit to be one file name inside the download folder: no "/" or "\", no control
// characters, and never "", "." or "..".
QString SafeSongFileName(const QString& songName);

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
};

// The "云音乐" menu and the one-second timer: the chart, the current song and what is done with them.
// Lives on the GUI thread; the chart request and the download block it, as a menu command does.
class MusicPlayer {
 public:
  MusicPlayer(MediaPlayer& player, MusicControls controls);

  // Chart items: remember the chart address and tick the item. Nothing is played or saved.
  void SelectChart(const QString& chartName);
  // "随机音乐": ask the chart for a random song, open and play it, start the timer. False (and
  // nothing changed) when the request fails or the answer holds no song.
  bool PlayRandomSong();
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
  // "下载当前": the current song into "音乐下载目录" (asked for once) as <name>.mp3. True when a file
  // was written.
  bool DownloadCurrentSong();

  const RuntimeText& chartAddress() const { return chartAddress_; }
  const RuntimeText& songName() const { return songName_; }
  const RuntimeText& songAddress() const { return songAddress_; }

 private:
  MediaPlayer& player_;
  MusicControls controls_;
  RuntimeText chartAddress_;
  RuntimeText songName_;
  RuntimeText songAddress_;
};
