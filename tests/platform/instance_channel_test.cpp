#include "platform/instance_channel.h"
#include "platform/runtime_folder.h"

#include "support/scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Outcome = InstanceClaim::Outcome;

constexpr int kAnswerMs = 20000;

// Runs the event loop until `done` or a minute has passed.
void RunEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(2);
  }
}

// A start that hands over: it blocks until the listener acknowledges, so it runs on a thread of its
// own while this thread's event loop serves the listener.
class Sender {
 public:
  Sender(const QString& path, const QStringList& request, bool mayListen = false) {
    thread_.reset(QThread::create([this, path, request, mayListen] {
      InstanceClaim claim =
          mayListen ? ListenOrHandOver(path, request, kAnswerMs) : HandOverRequest(path, request, kAnswerMs);
      outcome_ = claim.outcome;
      if (claim.listener) claim.listener->Close();
      done_ = true;
    }));
    thread_->start();
  }
  ~Sender() { thread_->wait(); }
  Outcome Wait() {
    RunEventsUntil([this] { return done_.load(); });
    thread_->wait();
    return outcome_;
  }

 private:
  std::unique_ptr<QThread> thread_;
  std::atomic<bool> done_{false};
  Outcome outcome_ = Outcome::Failed;
};

// A socket file with nobody listening, as a process that crashed leaves it.
void LeaveStaleSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(path));
}

class InstanceChannelTest : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  QString socket_ = dir_.path() + QStringLiteral("/kavelin-test");
};

}  // namespace

TEST(InstanceRequestFrame, WordsComeBackAsTheyWentIn) {
  const std::vector<QStringList> requests = {
      {}, {"toggle"}, {"open", "/home/u/笔记 a.txt", "", "/tmp/-x"}, {QString(300000, QChar(u'字'))}};
  for (const QStringList& request : requests) {
    const QByteArray bytes = EncodeInstanceRequest(request);
    QStringList decoded;
    ASSERT_EQ(DecodeInstanceRequest(bytes, &decoded), RequestFrame::Complete);
    EXPECT_EQ(decoded, request);
    // Every shorter prefix is still incomplete: a request read in pieces waits for the rest.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), bytes.size() - 1}) {
      if (cut >= bytes.size()) continue;
      EXPECT_EQ(DecodeInstanceRequest(bytes.left(cut), &decoded), RequestFrame::Incomplete) << cut;
    }
  }
}

TEST(InstanceRequestFrame, BadFramesAreRefusedWithoutWaitingForMore) {
  const QByteArray tooLong("\x00\x10\x00\x01", 4);  // 1 MiB + 1 announced
  const QByteArray unterminated = QByteArray("\x00\x00\x00\x03", 4) + "abc";
  QStringList decoded;
  EXPECT_EQ(DecodeInstanceRequest(tooLong, &decoded), RequestFrame::Bad);
  EXPECT_EQ(DecodeInstanceRequest(QByteArray("\xff\xff\xff\xff", 4), &decoded), RequestFrame::Bad);
  EXPECT_EQ(DecodeInstanceRequest(unterminated, &decoded), RequestFrame::Bad);
}

TEST_F(InstanceChannelTest, FirstListensLaterOnesHandOverInOrderAndWaitForTheHandler) {
  InstanceClaim first = ListenOrHandOver(socket_, {"open"}, kAnswerMs);
  ASSERT_EQ(first.outcome, Outcome::Listening) << first.problem.toStdString();
  ASSERT_TRUE(first.listener);
  // Requests that come before the window is ready are acknowledged and kept for it.
  EXPECT_EQ(Sender(socket_, {"open", "/a"}, true).Wait(), Outcome::HandedOver);
  EXPECT_EQ(Sender(socket_, {"toggle"}).Wait(), Outcome::HandedOver);
  std::vector<QStringList> received;
  first.listener->SetHandler([&received](const QStringList& request) { received.push_back(request); });
  EXPECT_EQ(Sender(socket_, {"open", "/b", "/c"}, true).Wait(), Outcome::HandedOver);
  RunEventsUntil([&] { return received.size() == 3; });
  const std::vector<QStringList> expected = {{"open", "/a"}, {"toggle"}, {"open", "/b", "/c"}};
  EXPECT_EQ(received, expected);
}

TEST_F(InstanceChannelTest, NobodyListeningIsNotRunningAndAClosedListenerIsGone) {
  InstanceClaim none = HandOverRequest(socket_, {"toggle"}, kAnswerMs);
  EXPECT_EQ(none.outcome, Outcome::NotRunning);
  EXPECT_FALSE(none.listener);
  {
    InstanceClaim first = ListenOrHandOver(socket_, {"open"}, kAnswerMs);
    ASSERT_EQ(first.outcome, Outcome::Listening);
    first.listener->Close();
    EXPECT_FALSE(QFileInfo::exists(socket_));
    EXPECT_EQ(HandOverRequest(socket_, {"toggle"}, kAnswerMs).outcome, Outcome::NotRunning);
  }
  // Nor is one that ended without closing: its socket stays behind and is taken over.
  LeaveStaleSocket(socket_);
  EXPECT_EQ(HandOverRequest(socket_, {"toggle"}, kAnswerMs).outcome, Outcome::NotRunning);
  InstanceClaim next = ListenOrHandOver(socket_, {"open"}, kAnswerMs);
  EXPECT_EQ(next.outcome, Outcome::Listening) << next.problem.toStdString();
}

// Several starts at once, on a socket left by a crash: exactly one listens, every other hands over.
TEST_F(InstanceChannelTest, StartsAtTheSameMomentMakeOneListener) {
  LeaveStaleSocket(socket_);
  constexpr int kStarts = 6;
  std::atomic<int> handedOver{0};
  std::atomic<int> listening{0};
  std::atomic<int> received{0};
  std::atomic<bool> go{false};
  std::vector<std::unique_ptr<QThread>> starts;
  for (int i = 0; i < kStarts; ++i) {
    starts.emplace_back(QThread::create([&, i] {
      while (!go) QThread::yieldCurrentThread();
      InstanceClaim claim = ListenOrHandOver(socket_, {"open", QString::number(i)}, kAnswerMs);
      if (claim.outcome == Outcome::HandedOver) ++handedOver;
      if (claim.outcome != Outcome::Listening) return;
      ++listening;
      // The listener serves the others from this thread's own event loop.
      claim.listener->SetHandler([&received](const QStringList&) { ++received; });
      QEventLoop loop;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (received + 1 >= kStarts || handedOver + listening >= kStarts + 1) loop.quit();
      });
      poll.start(5);
      QTimer::singleShot(60000, &loop, &QEventLoop::quit);
      loop.exec();
      claim.listener->Close();
    }));
    starts.back()->start();
  }
  go = true;
  for (auto& start : starts) ASSERT_TRUE(start->wait(120000));
  EXPECT_EQ(listening.load(), 1);
  EXPECT_EQ(handedOver.load(), kStarts - 1);
  EXPECT_EQ(received.load(), kStarts - 1);
}

// Another user reaches the socket (its folder is open to everyone here), connects and sends a
// request: the listener drops the connection unanswered and never hands the request on.
TEST_F(InstanceChannelTest, AnotherUsersRequestIsNeverTaken) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_TRUE(QFile::setPermissions(
      dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther));
  InstanceClaim first = ListenOrHandOver(socket_, {"open"}, kAnswerMs);
  ASSERT_EQ(first.outcome, Outcome::Listening);
  ASSERT_EQ(::chmod(QFile::encodeName(socket_).constData(), 0777), 0);
  std::vector<QStringList> received;
  first.listener->SetHandler([&received](const QStringList& request) { received.push_back(request); });

  const QByteArray name = QFile::encodeName(socket_);
  const QByteArray request = EncodeInstanceRequest({"toggle"});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only calls that are safe after fork: the child of a threaded process.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
    if (::write(fd, request.constData(), static_cast<size_t>(request.size())) != request.size()) ::_exit(12);
    char answer = 0;
    // Closed (or reset) without an answer.
    ::_exit(::read(fd, &answer, 1) <= 0 ? 0 : 13);
  }
  int status = -1;
  RunEventsUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The same request from this user is taken, so the one above was refused for its user.
  EXPECT_EQ(Sender(socket_, {"toggle"}).Wait(), Outcome::HandedOver);
  RunEventsUntil([&] { return !received.empty(); });
  EXPECT_EQ(received, std::vector<QStringList>{{"toggle"}});
}

TEST(PrivateRuntimeFolder, TakesOnlyAFolderNobodyElseMayEnter) {
  QTemporaryDir dir;
  const QString cache = dir.path() + QStringLiteral("/cache");
  const QString fallback = cache + QStringLiteral("/kavelin-runtime/");
  ScopedEnvironment cacheHome("XDG_CACHE_HOME", cache.toUtf8());
  const QString own = dir.path() + QStringLiteral("/own");
  const QString open = dir.path() + QStringLiteral("/open");
  QDir().mkpath(own);
  QDir().mkpath(open);
  QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
  struct Case {
    bool set;
    QByteArray runtimeDir;
    QString expected;
  };
  const Case cases[] = {
      {true, (own + "/").toUtf8(), own + "/"},
      {false, {}, fallback},
      {true, "", fallback},
      {true, "relative/run", fallback},
      {true, open.toUtf8(), fallback},  // others may enter it
      {true, (dir.path() + "/missing").toUtf8(), fallback},
  };
  for (const Case& c : cases) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.set ? c.runtimeDir.constData() : nullptr);
    EXPECT_EQ(PrivateRuntimeFolder(), c.expected) << c.runtimeDir.constData();
  }
  // The fallback is made private, and made private again when it was opened up.
  EXPECT_EQ(QFileInfo(fallback).permissions() & 0x0077, 0);
  ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
  QFile::setPermissions(fallback, QFileInfo(fallback).permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther);
  EXPECT_EQ(PrivateRuntimeFolder(), fallback);
  EXPECT_EQ(QFileInfo(fallback).permissions() & 0x0077, 0);
  // A link planted where the fallback would be is not followed.
  QDir(fallback).removeRecursively();
  ASSERT_TRUE(QFile::link(own, QDir::cleanPath(fallback)));
  EXPECT_EQ(PrivateRuntimeFolder(), QString());
}
