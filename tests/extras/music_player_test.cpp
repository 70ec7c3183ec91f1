#include "extras/music_player.h"

#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "extras/music_test_support.h"
#include "text/qt_codecs.h"
#include "support/local_http_server.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Percent escapes of a query value undone (the chart name may travel escaped or as it is).
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The chart named in a request's "sort=" value, whether it came as GBK or UTF-8.
QString ChartOfRequest(const TestHttpRequest& request) {
  const std::string query = request.query;
  const size_t start = query.find("sort=");
  if (start == std::string::npos) return {};
  const size_t end = query.find('&', start);
  const std::string value = PercentDecoded(query.substr(start + 5, end - start - 5));
  const QString asUtf8 = QString::fromStdString(value);
  return asUtf8.contains(QChar::ReplacementCharacter) ? GbkToQString(value) : asUtf8;
}

std::string SongAnswer(const std::string& name, const std::string& url) {
  return R"({"code":1,"data":{"name":")" + name + R"(","url":")" + url +
         R"(","picurl":"http://p.example/cover.jpg","artistsname":"someone"}})";
}

// Everything the music player did to the window, in order.
struct WindowRecord {
  QStringList captions;
  std::vector<int> timerIntervals;
  QStringList checkedCharts;
  QStringList statusTexts;
  QStringList failureTexts;
  QStringList folderTitles;
  bool autoLoop = false;
  bool paused = false;
  QString folderToChoose;
};

class MusicPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LocalHttpServer>([this](const TestHttpRequest& request) {
      std::lock_guard lock(mutex_);
      if (request.path == "/api/rand.music") return TestHttpResponse::Text(answer_, "application/json");
      if (request.path == "/song.mp3") return TestHttpResponse::Text(song_, "audio/mpeg");
      if (request.path == "/cut.mp3") {
        // Announces 5000 bytes, sends 2000, then the connection drops.
        TestHttpResponse cut;
        cut.raw =
            "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 5000\r\n\r\n" + std::string(2000, 'c');
        cut.closeAfter = true;
        return cut;
      }
      return TestHttpResponse::Text("not here", "text/plain", 404);
    });
    ASSERT_TRUE(server_->listening());
    env_ = std::make_unique<ScopedEnvironment>("KAVELIN_MUSIC_URL", server_->BaseUrl());
    SetAnswer(SongAnswer("first song", server_->Url("/song.mp3")));
    player_ = std::make_unique<MusicPlayer>(media_, Controls());
  }

  MusicControls Controls() {
    MusicControls c;
    c.setCaption = [this](const QString& caption) { window_.captions << caption; };
    c.setTimerInterval = [this](int ms) { window_.timerIntervals.push_back(ms); };
    c.autoLoopChecked = [this] { return window_.autoLoop; };
    c.pauseChecked = [this] { return window_.paused; };
    c.setPauseChecked = [this](bool paused) { window_.paused = paused; };
    c.checkChart = [this](const QString& chart) { window_.checkedCharts << chart; };
    c.chooseFolder = [this](const QString& title) {
      window_.folderTitles << title;
      return window_.folderToChoose;
    };
    c.showDownloadDone = [this](const QString& text) { window_.statusTexts << text; };
    c.showDownloadFailed = [this](const QString& text) { window_.failureTexts << text; };
    return c;
  }

  // "随机音乐" run to its end (no background runner: the steps run at once); true when a song opened.
  bool PlaySong() {
    const qsizetype before = media_.opened.size();
    player_->PlayRandomSong();
    return media_.opened.size() > before;
  }
  // "下载当前" run to its end; true when the status bar told of a written file.
  bool Download() {
    const qsizetype before = window_.statusTexts.size();
    player_->DownloadCurrentSong();
    return window_.statusTexts.size() > before;
  }

  void SetAnswer(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }
  void SetSong(std::string bytes) {
    std::lock_guard lock(mutex_);
    song_ = std::move(bytes);
  }
  std::vector<TestHttpRequest> ChartRequests() const {
    std::vector<TestHttpRequest> charts;
    for (const TestHttpRequest& r : server_->Requests())
      if (r.path == "/api/rand.music") charts.push_back(r);
    return charts;
  }

  TempHome home_;
  std::mutex mutex_;
  std::string answer_;
  std::string song_;
  std::unique_ptr<LocalHttpServer> server_;
  std::unique_ptr<ScopedEnvironment> env_;
  FakeMediaPlayer media_;
  WindowRecord window_;
  std::unique_ptr<MusicPlayer> player_;
};

TEST(MusicTextsTest, ElapsedTimeText) {
  const std::pair<qint64, const char*> cases[] = {
      {0, "00:00"}, {5, "00:05"},   {59, "00:59"},   {60, "1:00"},  {61, "1:01"},
      {65, "1:05"}, {600, "10:00"}, {3600, "60:00"}, {-1, "00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(ElapsedTimeText(seconds), QString(text)) << seconds;
}

TEST(MusicTextsTest, Captions) {
  EXPECT_EQ(IdleCaption(), QStringLiteral(" Kavelin "));
  EXPECT_EQ(PlayingCaption(QStringLiteral("晴天"), 61), QStringLiteral("Kavelin  当前播放：晴天 1:01"));
}

TEST(MusicTextsTest, FormDecode) {
  const std::pair<std::string, std::string> cases[] = {
      {"a+b", "a b"},   {"%41%62", "Ab"}, {"%e4%B8%ad", "\xE4\xB8\xAD"},    {"100%", "100%"},
      {"%zz%", "%zz%"}, {"50%+", "50% "}, {std::string("ab\0cd", 5), "ab"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormDecode(in), out) << in;
}

TEST(MusicTextsTest, SafeSongFileNameStaysOneName) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("晴天 - 周"), QStringLiteral("晴天 - 周")},
      {QStringLiteral("../x"), QStringLiteral(".._x")},
      {QStringLiteral("a/b\\c"), QStringLiteral("a_b_c")},
      {QStringLiteral(".."), QStringLiteral("_")},
      {QStringLiteral("."), QStringLiteral("_")},
      {QString(), QStringLiteral("_")},
      {QStringLiteral("line\nbreak"), QStringLiteral("line_break")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SafeSongFileName(in), out) << in.toStdString();
}

TEST_F(MusicPlayerTest, FirstRandomSongAsksTheHotChartAndLeavesTheChartTicks) {
  ASSERT_TRUE(PlaySong());

  const std::vector<TestHttpRequest> charts = ChartRequests();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].method, "GET");
  EXPECT_EQ(ChartOfRequest(charts[0]), QStringLiteral("热歌榜"));
  EXPECT_NE(charts[0].query.find("&format=json"), std::string::npos);
  EXPECT_TRUE(window_.checkedCharts.isEmpty());

  EXPECT_EQ(player_->songName(), "first song");
  EXPECT_EQ(media_.opened, QStringList{QString::fromStdString(server_->Url("/song.mp3"))});
  EXPECT_EQ(media_.plays, std::vector<qint64>{-1});
  EXPECT_EQ(window_.timerIntervals, std::vector<int>{1000});
}

TEST_F(MusicPlayerTest, ChosenChartIsTickedAndAskedFor) {
  player_->SelectChart(QStringLiteral("飙升榜"));
  EXPECT_EQ(window_.checkedCharts, QStringList{QStringLiteral("飙升榜")});
  EXPECT_TRUE(media_.opened.isEmpty());  // choosing a chart plays nothing
  EXPECT_TRUE(server_->Requests().empty());

  ASSERT_TRUE(PlaySong());
  ASSERT_EQ(ChartRequests().size(), 1u);
  EXPECT_EQ(ChartOfRequest(ChartRequests()[0]), QStringLiteral("飙升榜"));
}

TEST_F(MusicPlayerTest, AnswerIsFormDecodedBeforeThePattern) {
  // "+" and escapes everywhere, the song address included; the name is UTF-8 on the wire.
  SetAnswer(
      "%7B%22code%22%3A1%2C%22data%22%3A%7B%22name%22%3A%22Blue+Sky+%E6%99%B4%E5%A4%A9%22%2C"
      "%22url%22%3A%22http%3A%2F%2F127.0.0.1%2Fa+b.mp3%22%2C%22picurl%22%3A%22c%22%2C%7D%7D");
  ASSERT_TRUE(PlaySong());
  EXPECT_EQ(GbkToQString(player_->songName()), QStringLiteral("Blue Sky 晴天"));
  EXPECT_EQ(player_->songAddress(), "http://127.0.0.1/a b.mp3");
  EXPECT_EQ(media_.opened, QStringList{QStringLiteral("http://127.0.0.1/a b.mp3")});
}

TEST_F(MusicPlayerTest, AnswerWithoutSongLeavesThePlayerAlone) {
  ASSERT_TRUE(PlaySong());
  const std::string answers[] = {R"({"code":0,"msg":"busy"})", "", "<html>502</html>"};
  for (const std::string& answer : answers) {
    SetAnswer(answer);
    EXPECT_FALSE(PlaySong()) << answer;
  }
  EXPECT_EQ(player_->songName(), "first song");
  EXPECT_EQ(media_.opened.size(), 1);
  EXPECT_EQ(media_.plays.size(), 1u);
  EXPECT_EQ(window_.timerIntervals, std::vector<int>{1000});
}

TEST_F(MusicPlayerTest, UnreachableServiceChangesNothing) {
  ScopedEnvironment nowhere("KAVELIN_MUSIC_URL", "http://127.0.0.1:1");
  MusicPlayer player(media_, Controls());
  player.PlayRandomSong();
  EXPECT_FALSE(player.songRequestOpen());
  EXPECT_TRUE(media_.opened.isEmpty());
  EXPECT_TRUE(window_.timerIntervals.empty());
}

TEST_F(MusicPlayerTest, TickShowsSongAndElapsedTime) {
  ASSERT_TRUE(PlaySong());
  media_.lengthSeconds = 210;
  media_.position = 61500;
  player_->TimerTick();
  EXPECT_EQ(window_.captions.last(), QStringLiteral("Kavelin  当前播放：first song 1:01"));

  media_.mode = MediaPlayer::kOther;  // an address the player could not open
  player_->TimerTick();
  EXPECT_EQ(window_.captions.last(), IdleCaption());
  EXPECT_EQ(media_.stops, 0);
}

TEST_F(MusicPlayerTest, SongEndsInItsLastSecond) {
  struct Case {
    qint64 position;
    int length;
    bool autoLoop;
    bool ends;
  };
  const Case cases[] = {
      {208999, 210, false, false},
      {209000, 210, false, true},
      {209000, 210, true, true},
      {5000, 0, false, true},  // no length reported
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " of " << c.length << "s, loop " << c.autoLoop);
    ASSERT_TRUE(PlaySong());
    SetAnswer(SongAnswer("next song", server_->Url("/song.mp3")));
    window_ = WindowRecord{};
    window_.autoLoop = c.autoLoop;
    media_.stops = 0;
    media_.mode = MediaPlayer::kPlaying;
    media_.position = c.position;
    media_.lengthSeconds = c.length;
    const size_t requestsBefore = ChartRequests().size();

    player_->TimerTick();

    const QString elapsed = ElapsedTimeText(c.position / 1000);
    if (!c.ends) {
      EXPECT_EQ(window_.captions, QStringList{PlayingCaption(QStringLiteral("first song"), c.position / 1000)});
      EXPECT_TRUE(window_.timerIntervals.empty());
      EXPECT_EQ(media_.stops, 0);
    } else if (c.autoLoop) {
      // A new random song; for this tick its name shows with the old song's time.
      EXPECT_EQ(ChartRequests().size(), requestsBefore + 1);
      EXPECT_EQ(player_->songName(), "next song");
      EXPECT_EQ(media_.plays.back(), -1);
      EXPECT_EQ(window_.timerIntervals, std::vector<int>{1000});
      EXPECT_EQ(window_.captions, QStringList{PlayingCaption(QStringLiteral("next song"), c.position / 1000)});
    } else {
      EXPECT_EQ(media_.stops, 1);
      EXPECT_EQ(window_.timerIntervals, std::vector<int>{0});
      EXPECT_EQ(window_.captions, QStringList{IdleCaption()});
      EXPECT_EQ(ChartRequests().size(), requestsBefore);
    }
    SetAnswer(SongAnswer("first song", server_->Url("/song.mp3")));
  }
}

TEST_F(MusicPlayerTest, PauseTwiceResumesFromStoredPosition) {
  ASSERT_TRUE(PlaySong());
  media_.position = 65000;
  player_->TogglePause();
  EXPECT_TRUE(window_.paused);
  EXPECT_EQ(ReadSetting(keys::kPlaybackPosition), QStringLiteral("65000"));
  EXPECT_EQ(media_.pauseResumes, 1);
  EXPECT_EQ(media_.mode, MediaPlayer::kPaused);
  EXPECT_EQ(window_.captions.last(), IdleCaption());

  media_.position = 1234;  // wherever the player thinks it is now
  window_.timerIntervals.clear();
  player_->TogglePause();
  EXPECT_FALSE(window_.paused);
  EXPECT_EQ(media_.plays.back(), 65000);
  EXPECT_EQ(media_.mode, MediaPlayer::kPlaying);
  EXPECT_EQ(window_.timerIntervals, std::vector<int>{1000});
}

TEST_F(MusicPlayerTest, PauseWithNothingLoadedResumesFromCurrentPosition) {
  player_->TogglePause();
  EXPECT_EQ(ReadSetting(keys::kPlaybackPosition), QStringLiteral("-1"));
  player_->TogglePause();
  EXPECT_EQ(media_.plays, std::vector<qint64>{-1});
}

TEST_F(MusicPlayerTest, SkipAndStop) {
  ASSERT_TRUE(PlaySong());
  media_.position = 200000;
  media_.lengthSeconds = 210;
  player_->SkipForward();
  EXPECT_EQ(media_.plays.back(), 220000);  // past the end: no bound is checked

  window_.timerIntervals.clear();
  player_->StopPlayback();
  EXPECT_EQ(media_.stops, 1);
  EXPECT_EQ(window_.captions.last(), IdleCaption());
  EXPECT_TRUE(window_.timerIntervals.empty());   // the timer keeps running
  EXPECT_EQ(player_->songName(), "first song");  // "下载当前" still means this song
}

TEST_F(MusicPlayerTest, DownloadWritesTheSongIntoTheChosenFolderOnce) {
  QTemporaryDir folder;
  window_.folderToChoose = folder.path();
  SetSong(std::string(1001, 'm'));
  ASSERT_TRUE(PlaySong());

  ASSERT_TRUE(Download());
  EXPECT_EQ(window_.folderTitles, QStringList{QStringLiteral("音乐保存到...")});
  EXPECT_EQ(ReadSetting(keys::kMusicFolder), folder.path());
  EXPECT_EQ(ReadFileForTest(folder.filePath(QStringLiteral("first song.mp3"))), QByteArray(1001, 'm'));
  EXPECT_EQ(window_.statusTexts, QStringList{QStringLiteral("下载 first song 完成")});

  // The folder is remembered: no second question, and an existing file is replaced.
  SetSong(std::string(2000, 'n'));
  ASSERT_TRUE(Download());
  EXPECT_EQ(window_.folderTitles.size(), 1);
  EXPECT_EQ(ReadFileForTest(folder.filePath(QStringLiteral("first song.mp3"))), QByteArray(2000, 'n'));
}

TEST_F(MusicPlayerTest, DownloadThatIsNoWholeSongIsDiscarded) {
  QTemporaryDir folder;
  WriteSetting(keys::kMusicFolder, folder.path());
  const QString file = folder.filePath(QStringLiteral("first song.mp3"));
  WriteFileForTest(file, "the song downloaded before");
  SetSong(std::string(1000, 'x'));
  const char* addresses[] = {"/song.mp3",  // an error page or empty answer: 1000 bytes or fewer
                             "/cut.mp3"};  // more than that, but the transfer broke off
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    SetAnswer(SongAnswer("first song", server_->Url(address)));
    ASSERT_TRUE(PlaySong());
    EXPECT_FALSE(Download());
    EXPECT_EQ(ReadFileForTest(file), "the song downloaded before");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("first song.mp3")});
    EXPECT_TRUE(window_.statusTexts.isEmpty());
    EXPECT_TRUE(window_.failureTexts.isEmpty());
  }
}

TEST_F(MusicPlayerTest, HostileSongNameStaysInsideTheFolder) {
  QTemporaryDir parent;
  const QString folder = parent.filePath(QStringLiteral("songs"));
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteSetting(keys::kMusicFolder, folder);
  SetAnswer(SongAnswer("../x", server_->Url("/song.mp3")));
  SetSong(std::string(4096, 's'));
  ASSERT_TRUE(PlaySong());

  ASSERT_TRUE(Download());
  EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("x.mp3"))));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".._x.mp3")});
  EXPECT_EQ(window_.statusTexts, QStringList{QStringLiteral("下载 ../x 完成")});
}

TEST_F(MusicPlayerTest, NoFolderChosenWritesNothing) {
  SetSong(std::string(4096, 's'));
  ASSERT_TRUE(PlaySong());
  server_->ClearRequests();

  EXPECT_FALSE(Download());  // the chooser is cancelled
  EXPECT_EQ(window_.folderTitles.size(), 1);
  EXPECT_EQ(ReadSetting(keys::kMusicFolder), QString());
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_TRUE(window_.statusTexts.isEmpty());
}

TEST_F(MusicPlayerTest, DownloadThatCannotBeWrittenIsToldNotHidden) {
  QTemporaryDir parent;
  // The remembered folder is gone: the song arrives but has nowhere to go.
  WriteSetting(keys::kMusicFolder, parent.filePath(QStringLiteral("gone")));
  SetSong(std::string(4096, 's'));
  ASSERT_TRUE(PlaySong());

  EXPECT_FALSE(Download());
  ASSERT_EQ(window_.failureTexts.size(), 1);
  EXPECT_TRUE(window_.failureTexts[0].startsWith(QStringLiteral("下载 first song 失败")))
      << window_.failureTexts[0].toStdString();
  EXPECT_TRUE(window_.failureTexts[0].contains(QStringLiteral("first song.mp3")));
}

// The window's runner: the work is kept to be run later (by the test, standing in for a worker), so
// nothing slow may happen in the call itself.
class MusicPlayerInBackgroundTest : public MusicPlayerTest {
 protected:
  void SetUp() override {
    MusicPlayerTest::SetUp();
    MusicControls controls = Controls();
    controls.inBackground = [this](BackgroundWork work) { works_.push_back(std::move(work)); };
    player_ = std::make_unique<MusicPlayer>(media_, std::move(controls));
  }

  // Runs the kept work `index` on a thread of its own and returns its finishing step.
  std::function<void()> RunWork(size_t index) {
    std::function<void()> finish;
    std::thread worker([&] { finish = works_.at(index)(); });
    worker.join();
    return finish;
  }

  std::vector<BackgroundWork> works_;
};

TEST_F(MusicPlayerInBackgroundTest, RequestsWaitForTheBackgroundAndTheSongStartsWhenItIsBack) {
  QTemporaryDir folder;
  WriteSetting(keys::kMusicFolder, folder.path());
  SetSong(std::string(2000, 'm'));

  player_->PlayRandomSong();
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_TRUE(media_.opened.isEmpty());
  EXPECT_TRUE(player_->songRequestOpen());
  ASSERT_EQ(works_.size(), 1u);
  std::function<void()> start = RunWork(0);
  EXPECT_EQ(ChartRequests().size(), 1u);
  EXPECT_TRUE(media_.opened.isEmpty());  // the player is only touched by the finishing step
  start();
  EXPECT_EQ(player_->songName(), "first song");
  EXPECT_EQ(media_.opened.size(), 1);
  EXPECT_EQ(window_.timerIntervals, std::vector<int>{1000});
  EXPECT_FALSE(player_->songRequestOpen());

  server_->ClearRequests();
  player_->DownloadCurrentSong();
  EXPECT_TRUE(server_->Requests().empty());
  ASSERT_EQ(works_.size(), 2u);
  std::function<void()> done = RunWork(1);
  EXPECT_EQ(ReadFileForTest(folder.filePath(QStringLiteral("first song.mp3"))), QByteArray(2000, 'm'));
  EXPECT_TRUE(window_.statusTexts.isEmpty());
  done();
  EXPECT_EQ(window_.statusTexts, QStringList{QStringLiteral("下载 first song 完成")});
}

TEST_F(MusicPlayerInBackgroundTest, OnlyTheLatestOfOverlappingRequestsPlays) {
  player_->PlayRandomSong();
  player_->PlayRandomSong();
  ASSERT_EQ(works_.size(), 2u);
  std::function<void()> older = RunWork(0);
  SetAnswer(SongAnswer("second song", server_->Url("/song.mp3")));
  std::function<void()> newer = RunWork(1);

  newer();
  older();  // arrives last, answers a request that was replaced
  EXPECT_EQ(player_->songName(), "second song");
  EXPECT_EQ(media_.opened.size(), 1);
  EXPECT_FALSE(player_->songRequestOpen());
}

TEST_F(MusicPlayerInBackgroundTest, EndOfSongAsksOnceWhileTheNextSongIsOnItsWay) {
  player_->PlayRandomSong();
  RunWork(0)();
  window_.autoLoop = true;
  media_.mode = MediaPlayer::kPlaying;
  media_.lengthSeconds = 210;
  media_.position = 209500;

  player_->TimerTick();
  player_->TimerTick();
  player_->TimerTick();
  EXPECT_EQ(works_.size(), 2u);  // one new request, not one a second

  SetAnswer(SongAnswer("next song", server_->Url("/song.mp3")));
  RunWork(1)();
  EXPECT_EQ(player_->songName(), "next song");
  EXPECT_EQ(media_.opened.size(), 2);
}

}  // namespace
