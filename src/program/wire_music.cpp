#include "program/feature_wiring.h"
#include "program/menu_wiring.h"

#include "extras/media_player.h"
#include "extras/music_player.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "platform/gui_hand_off.h"
#include "platform/program_end.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The player and its media player live as long as the window.
class MusicHolder : public QObject {
 public:
  explicit MusicHolder(QObject* parent) : QObject(parent) {}

  std::unique_ptr<MediaPlayer> media;
  std::unique_ptr<MusicPlayer> player;  // declared after the media player it uses
  QTimer statusClear;
};

// Each chart's name (what the service is asked for) with its menu item; the items are listed in the
// order of the player's chart names.
std::vector<std::pair<QString, QAction*>> ChartItems(MainWindow& window) {
  std::vector<std::pair<QString, QAction*>> charts;
  const QStringList names = MusicChartNames();
  for (qsizetype i = 0; i < names.size() && i < qsizetype(std::size(items::kChartItems)); ++i)
    if (QAction* item = window.Item(items::kChartItems[i])) charts.emplace_back(names[i], item);
  return charts;
}

}  // namespace

void WireMusic(MainWindow& window) {
  auto* holder = new MusicHolder(&window);
  holder->media = MakeQtMediaPlayer();
  QTimer* timer = window.musicTimer();
  QAction* pause = window.Item(items::kPausePlayback);
  QAction* autoLoop = window.Item(items::kAutoLoop);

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
  const auto charts = ChartItems(window);
  controls.checkChart = [charts](const QString& chart) {
    for (const auto& [name, item] : charts) item->setChecked(name == chart);
  };
  controls.chooseFolder = [&window](const QString& title) {
    // Files are listed too, so the user sees what is already in a folder.
    return QFileDialog::getExistingDirectory(&window, title, QString(), QFileDialog::Options());
  };
  controls.showDownloadDone = [&window, holder](const QString& text) {
    window.statusPart(1)->setText(text);
    holder->statusClear.start();
  };
  controls.showDownloadFailed = [&window, holder](const QString& text) {
    holder->statusClear.stop();
    window.statusPart(1)->setText(text);
  };
  // The chart request and the download may take long or never end; each runs on a thread of its own
  // (not the shared pool, which a hanging request would keep from other work), and what it brings
  // back reaches the player on the GUI thread while the player lives.
  controls.inBackground = [toGui = GuiHandOff(holder)](BackgroundWork work) {
    StartWorkerThread([toGui, work = std::move(work)] {
      if (std::function<void()> finish = work()) toGui.Post(std::move(finish));
    });
  };
  holder->player = std::make_unique<MusicPlayer>(*holder->media, std::move(controls));
  MusicPlayer* player = holder->player.get();

  OnMenuItem(window, items::kRandomSong, [player] { player->PlayRandomSong(); });
  OnMenuItem(window, items::kSkipForward, [player] { player->SkipForward(); });
  OnMenuItem(window, items::kStopPlayback, [player] { player->StopPlayback(); });
  // The item is checkable: its tick has flipped already when the signal arrives.
  OnMenuItemTicked(window, items::kPausePlayback, [player](QAction*, bool paused) { player->PauseTicked(paused); });
  for (const auto& [chart, item] : charts)
    QObject::connect(item, &QAction::triggered, &window, [player, chart] { player->SelectChart(chart); });
  OnMenuItem(window, items::kDownloadSong, [player] { player->DownloadCurrentSong(); });
  // "自动循环" only flips its own tick, which the timer reads.
  QObject::connect(timer, &QTimer::timeout, &window, [player] { player->TimerTick(); });

  std::function<void()> closing = window.hooks().closing;
  window.hooks().closing = [closing, holder, timer] {
    if (closing) closing();
    timer->stop();
    holder->media->Stop();
  };
}
