#include "program/feature_wiring.h"
#include "program/menu_wiring.h"

#include "extras/media_player.h"
#include "extras/music_player.h"
#include "notes/main_window.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <memory>

namespace {

// The player and its media player live as long as the window.
class MusicHolder : public QObject {
 public:
  explicit MusicHolder(QObject* parent) : QObject(parent) {}

  std::unique_ptr<MediaPlayer> media;
  std::unique_ptr<MusicPlayer> player;  // declared after the media player it uses
  QTimer statusClear;
};

}  // namespace

void WireMusic(MainWindow& window) {
  auto* holder = new MusicHolder(&window);
  holder->media = MakeQtMediaPlayer();
  QTimer* timer = window.musicTimer();
  QAction* pause = window.MenuItem(QStringLiteral("暂停播放"));
  QAction* autoLoop = window.MenuItem(QStringLiteral("自动循环"));

  // "下载 ... 完成" stays two seconds in part 1 of the status bar; a later download restarts the wait.
  holder->statusClear.setSingleShot(true);
  holder->statusClear.setInterval(2000);
  QObject::connect(&holder->statusClear, &QTimer::timeout, &window, [&window] { window.statusPart(1)->clear(); });

  MusicControls controls;
  controls.setCaption = [&window](const QString& caption) { window.setWindowTitle(caption); };
  controls.setTimerInterval = [timer](int ms) {
    if (ms > 0) {
      timer->start(ms);
    } else {
      timer->stop();
    }
  };
  controls.autoLoopChecked = [autoLoop] { return autoLoop->isChecked(); };
  controls.pauseChecked = [pause] { return pause->isChecked(); };
  controls.setPauseChecked = [pause](bool paused) { pause->setChecked(paused); };
  controls.checkChart = [&window](const QString& chart) {
    for (const QString& name : MusicChartNames()) window.MenuItem(name)->setChecked(name == chart);
  };
  controls.chooseFolder = [&window](const QString& title) {
    // Files are listed too, so the user sees what is already in a folder.
    return QFileDialog::getExistingDirectory(&window, title, QString(), QFileDialog::Options());
  };
  controls.showDownloadDone = [&window, holder](const QString& text) {
    window.statusPart(1)->setText(text);
    holder->statusClear.start();
  };
  holder->player = std::make_unique<MusicPlayer>(*holder->media, std::move(controls));
  MusicPlayer* player = holder->player.get();

  OnMenuItem(window, QStringLiteral("随机音乐"), [player] { player->PlayRandomSong(); });
  OnMenuItem(window, QStringLiteral("快进20秒"), [player] { player->SkipForward(); });
  OnMenuItem(window, QStringLiteral("关闭播放"), [player] { player->StopPlayback(); });
  // The item is checkable: its tick has flipped already when the signal arrives.
  OnMenuItemTicked(window, QStringLiteral("暂停播放"),
                   [player](QAction*, bool paused) { player->PauseTicked(paused); });
  for (const QString& chart : MusicChartNames())
    OnMenuItem(window, chart, [player, chart] { player->SelectChart(chart); });
  OnMenuItem(window, QStringLiteral("下载当前"), [player] { player->DownloadCurrentSong(); });
  // "自动循环" only flips its own tick, which the timer reads.
  QObject::connect(timer, &QTimer::timeout, &window, [player] { player->TimerTick(); });

  std::function<void()> closing = window.hooks().closing;
  window.hooks().closing = [closing, holder, timer] {
    if (closing) closing();
    timer->stop();
    holder->media->Stop();
  };
}
