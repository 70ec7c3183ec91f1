// Files given on the command line and requests handed over by a later start, in a started main
// window (offscreen).
#include "backup/backup_format.h"
#include "backup/dropped_file.h"
#include "backup/progress_runner.h"
#include "backup/rc4.h"
#include "backup/restore_confirmation.h"
#include "notes/main_window.h"
#include "notes/menu_names.h"
#include "platform/instance_channel.h"
#include "program/feature_wiring.h"
#include "program/given_files.h"
#include "program/instance_requests.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/single_instance.h"

#include "backup/backup_test_support.h"
#include "support/temp_home.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class GivenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDroppedFileStateForTesting();
    SetMessageBoxHandlerForTesting([this](const MessageBoxRequest& request) {
      boxes_.push_back(request.text);
      return kReminderOk;
    });
    SetRestoreConfirmationHandlerForTesting([this](const RestoreConfirmationRequest& request) {
      confirmations_.push_back(request.file);
      return RestoreDecision{};  // declined: nothing is written
    });
    WriteFileForTest(LocalNotesFolder() + "a.txt", "a");
    WriteFileForTest(work_ + "/b.txt", "b");
    WriteFileForTest(work_ + "/c.txt", "c");
    WireAllFeatures(window_);
    window_.RunStartup();
    window_.show();
  }
  void TearDown() override {
    ProgressRunner::WaitForAllForTesting();
    SetMessageBoxHandlerForTesting({});
    SetRestoreConfirmationHandlerForTesting({});
    ResetDroppedFileStateForTesting();
  }

  // Opens the listed note a.txt and types into it.
  void EditNoteA() {
    ASSERT_TRUE(window_.OpenNoteFile(LocalNotesFolder() + "a.txt"));
    window_.editor()->moveCursor(QTextCursor::End);
    window_.editor()->insertPlainText("+typed");
  }

  TempHome home_;
  QString work_ = home_.path() + "/work";
  std::vector<QString> boxes_;
  std::vector<QString> confirmations_;
  MainWindow window_;
};

bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer limit(60000);
  while (!done()) {
    if (limit.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace

// A missing path and a folder change nothing (the edit stays in the editor) and are named in one box;
// then each file is opened in turn, the edited note saved first, and the last one stays open.
TEST_F(GivenFiles, OpenInOrderAfterSavingAndNameWhatCannotBeOpened) {
  EditNoteA();
  const QString missing = work_ + "/missing.txt";
  OpenGivenFiles(window_, {missing, work_});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].contains(QStringLiteral("找不到文件：") + missing)) << boxes_[0].toStdString();
  EXPECT_TRUE(boxes_[0].contains(QStringLiteral("这是文件夹，不是文件：") + work_)) << boxes_[0].toStdString();
  EXPECT_EQ(window_.currentNotePath(), LocalNotesFolder() + "a.txt");
  EXPECT_EQ(window_.editor()->toPlainText(), "a+typed");

  OpenGivenFiles(window_, {work_ + "/b.txt", work_ + "/c.txt"});
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(ReadFileForTest(LocalNotesFolder() + "a.txt"), "a+typed");
  EXPECT_EQ(window_.currentNotePath(), work_ + "/c.txt");
  EXPECT_EQ(window_.editor()->toPlainText(), "c");
}

// A backup goes to the restore and its confirmation, never into the editor; a file after it opens.
TEST_F(GivenFiles, BackupGoesToTheRestoreNotIntoTheEditor) {
  const QString backup = work_ + "/folder.ybfs";
  const QString inside = work_ + "/restored.txt";
  WriteFileForTest(backup, QByteArray::fromStdString(Rc4Transform(Record(Utf8(inside), "r"), kBackupKey)));
  OpenGivenFiles(window_, {backup, work_ + "/b.txt"});
  ASSERT_TRUE(ProcessEventsUntil([&] { return !confirmations_.empty(); })) << boxes_.size();
  EXPECT_EQ(confirmations_, std::vector<QString>{backup});
  EXPECT_EQ(window_.currentNotePath(), work_ + "/b.txt");
  EXPECT_FALSE(QFileInfo::exists(inside));  // declined
}

// In cloud mode the editor holds a cloud note: a file is opened in local mode.
TEST_F(GivenFiles, FromCloudModeTheFileOpensInLocalMode) {
  window_.Item(items::kCloudMode)->trigger();
  ASSERT_EQ(window_.noteMode(), NoteMode::Cloud);
  OpenGivenFiles(window_, {work_ + "/b.txt"});
  EXPECT_EQ(window_.noteMode(), NoteMode::Local);
  EXPECT_TRUE(window_.Item(items::kLocalMode)->isChecked());
  EXPECT_EQ(window_.currentNotePath(), work_ + "/b.txt");
  EXPECT_EQ(window_.editor()->toPlainText(), "b");
}

// Requests handed over by later starts: "toggle" hides and shows as the hide hotkey does, "open"
// brings a hidden window back and opens the files.
TEST_F(GivenFiles, HandedOverRequestsToggleAndOpen) {
  InstanceClaim claim = ListenOrHandOver(InstanceSocketPath(), {}, kInstanceAnswerTimeoutMs);
  ASSERT_EQ(claim.outcome, InstanceClaim::Outcome::Listening) << claim.problem.toStdString();
  ServeInstanceRequests(window_, *claim.listener);
  auto handOver = [](const QStringList& request) {
    std::atomic<bool> taken{false};
    std::unique_ptr<QThread> start(QThread::create([&] {
      taken = HandOverRequest(InstanceSocketPath(), request, kInstanceAnswerTimeoutMs).outcome ==
              InstanceClaim::Outcome::HandedOver;
    }));
    start->start();
    EXPECT_TRUE(ProcessEventsUntil([&] { return start->isFinished(); }));
    start->wait();
    return taken.load();
  };
  ASSERT_TRUE(handOver(ToggleRequest()));
  EXPECT_TRUE(ProcessEventsUntil([&] { return !window_.isVisible(); }));
  ASSERT_TRUE(handOver(ToggleRequest()));
  EXPECT_TRUE(ProcessEventsUntil([&] { return window_.isVisible(); }));
  window_.ToggleHiddenByHotkey();
  ASSERT_FALSE(window_.isVisible());
  ASSERT_TRUE(handOver(OpenRequest({work_ + "/b.txt"})));
  EXPECT_TRUE(ProcessEventsUntil([&] { return window_.currentNotePath() == work_ + "/b.txt"; }));
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.editor()->toPlainText(), "b");
}
