/*
 * Checks the text shown after a backup. BackupSizeText picks a unit by steps of 1024 and gives one
 * decimal. BackupOutcomeMessage puts together where the backup went, which destinations failed at
 * which step and why, and which paths could not be read, each part after a blank line. Cancelling,
 * or having nothing written, changes the opening line.
 */
#include "backup/backup_report.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(BackupSizeText, PicksTheUnitThatKeepsTheNumberSmall) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0 字节"},
      {1023, "1023 字节"},
      {1024, "1.0 KB"},
      {1536, "1.5 KB"},
      {12900000, "12.3 MB"},
      {std::uint64_t{3} << 30, "3.0 GB"},
      {std::uint64_t{5} << 40, "5.0 TB"},
      {std::uint64_t{1} << 52, "4096.0 TB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(BackupSizeText(bytes), QString::fromUtf8(text)) << bytes;
}

TEST(BackupOutcomeMessage, TellsWhereTheBackupWentOrWhatFailedAndWhy) {
  BackupOutcome done;
  done.written = {"/d/备份文件/x.ybf", "/desk/x.ybf"};
  done.size = 2048;
  done.files = 3;
  EXPECT_EQ(BackupOutcomeMessage(done), "备份完成（3 个文件，2.0 KB），已保存到：\n/d/备份文件/x.ybf\n/desk/x.ybf");

  BackupOutcome halfDone = done;
  halfDone.written = {"/d/备份文件/x.ybf"};
  // The errno of each failure becomes a readable reason in brackets, such as ENOSPC for a full
  // disk.
  halfDone.failures = {{"/desk/", BackupWriteFailure::Step::Write, ENOSPC}};
  halfDone.unreadable = {{"/d/pipe", BackupProblem::Kind::NotRegularFile, 0},
                         {"/d/loop", BackupProblem::Kind::CannotOpen, ELOOP}};
  EXPECT_EQ(BackupOutcomeMessage(halfDone),
            "备份完成（3 个文件，2.0 KB），已保存到：\n/d/备份文件/x.ybf\n\n"
            "无法写入：\n/desk/：写入失败（磁盘空间不足）\n\n"
            "以下 2 项无法读取，没有备份：\n/d/pipe：不是普通文件（管道或设备）\n/d/loop：无法读取（符号链接循环）");

  BackupOutcome failed;
  failed.failures = {{"/desk/", BackupWriteFailure::Step::Create, EACCES}};
  EXPECT_EQ(BackupOutcomeMessage(failed),
            "备份失败，没有写成任何备份文件。\n\n无法写入：\n/desk/：无法在此创建文件（没有权限）");

  // Cancelled overrides the written paths copied from done: the message is only the cancel line.
  BackupOutcome cancelled = done;
  cancelled.cancelled = true;
  EXPECT_EQ(BackupOutcomeMessage(cancelled), "备份已取消，没有留下备份文件。");
}

// Only the first twenty of 25 unreadable paths (f0 to f19) are listed, and the message ends with
// the total.
TEST(BackupOutcomeMessage, AVeryLongListOfUnreadablePathsIsCutAndCounted) {
  BackupOutcome outcome;
  outcome.written = {"/desk/x.ybfs"};
  for (int i = 0; i < 25; ++i)
    outcome.unreadable.push_back({QStringLiteral("/d/f%1").arg(i), BackupProblem::Kind::CannotOpen, EACCES});
  QString message = BackupOutcomeMessage(outcome);
  EXPECT_TRUE(message.contains("以下 25 项无法读取"));
  EXPECT_TRUE(message.contains("/d/f19："));
  EXPECT_FALSE(message.contains("/d/f20："));
  EXPECT_TRUE(message.endsWith("……共 25 项"));
}

}  // namespace
