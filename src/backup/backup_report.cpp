/*
 * Turns backup sizes, errno values, unreadable paths, write failures and outcomes into text:
 * translated Chinese for the windows and English for the command line. Both languages map the same
 * problem kinds and failure steps to reasons that embed the error text. BackupOutcomeMessage
 * builds the final window message from the other helpers, and BackupProgressText builds the
 * running line from BackupSizeText.
 */
#include "backup/backup_report.h"

#include "platform/english_error_text.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <QCoreApplication>

namespace {

// At most this many unreadable paths are listed in a message box; the rest are counted.
constexpr std::size_t kListedProblems = 20;

// Any errno not named in ErrorText falls to the C library's text, decoded from the local 8-bit
// encoding.
QString SystemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The command line speaks English whatever the locale.
QString ConsoleErrorText(int error) { return QString::fromStdString(EnglishErrorText(error)); }

// The common errno values get short translated phrases; every other value goes to SystemErrorText.
QString ErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QCoreApplication::translate("Backup", "没有权限");
    case ENOENT:
      return QCoreApplication::translate("Backup", "不存在");
    case ELOOP:
      return QCoreApplication::translate("Backup", "符号链接循环");
    case ENXIO:
      return QCoreApplication::translate("Backup", "不是普通文件（套接字或设备）");
    case ENOSPC:
      return QCoreApplication::translate("Backup", "磁盘空间不足");
    case EDQUOT:
      return QCoreApplication::translate("Backup", "磁盘配额已用完");
    case EFBIG:
      return QCoreApplication::translate("Backup", "文件太大");
    case EROFS:
      return QCoreApplication::translate("Backup", "只读文件系统");
    case EIO:
      return QCoreApplication::translate("Backup", "读写出错");
    default:
      return SystemErrorText(error);
  }
}

}  // namespace

QString BackupSizeText(std::uint64_t bytes) {
  if (bytes < 1024) return QCoreApplication::translate("Backup", "%1 字节").arg(bytes);
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  // The unit is capped at TB, so a larger size keeps growing in TB instead of indexing past the
  // table.
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QString BackupProblemReason(const BackupProblem& problem) {
  switch (problem.kind) {
    case BackupProblem::Kind::NotRegularFile:
      return QCoreApplication::translate("Backup", "不是普通文件（管道或设备）");
    case BackupProblem::Kind::LinkToFolder:
      return QCoreApplication::translate("Backup", "指向文件夹的符号链接，不跟随");
    case BackupProblem::Kind::ReadFailed:
      return QCoreApplication::translate("Backup", "读取中途出错（%1），内容不完整").arg(ErrorText(problem.error));
    case BackupProblem::Kind::FolderUnreadable:
      return QCoreApplication::translate("Backup", "无法打开文件夹（%1）").arg(ErrorText(problem.error));
    // CannotOpen, and any value outside the cases, takes the generic "cannot read" text below.
    case BackupProblem::Kind::CannotOpen:
      break;
  }
  return QCoreApplication::translate("Backup", "无法读取（%1）").arg(ErrorText(problem.error));
}

QString BackupFailureReason(const BackupWriteFailure& failure) {
  switch (failure.step) {
    case BackupWriteFailure::Step::Create:
      return QCoreApplication::translate("Backup", "无法在此创建文件（%1）").arg(ErrorText(failure.error));
    case BackupWriteFailure::Step::Write:
    case BackupWriteFailure::Step::Flush:
      return QCoreApplication::translate("Backup", "写入失败（%1）").arg(ErrorText(failure.error));
    // Name, and any value outside the cases, falls through to the naming text after the switch.
    case BackupWriteFailure::Step::Name:
      break;
  }
  return QCoreApplication::translate("Backup", "无法命名备份文件（%1）").arg(ErrorText(failure.error));
}

QString BackupProblemReasonForConsole(const BackupProblem& problem) {
  switch (problem.kind) {
    case BackupProblem::Kind::NotRegularFile:
      return QStringLiteral("not a regular file");
    case BackupProblem::Kind::LinkToFolder:
      return QStringLiteral("symbolic link to a folder, not followed");
    case BackupProblem::Kind::ReadFailed:
      return QStringLiteral("read failed, content cut: %1").arg(ConsoleErrorText(problem.error));
    case BackupProblem::Kind::FolderUnreadable:
      return QStringLiteral("cannot open folder: %1").arg(ConsoleErrorText(problem.error));
    case BackupProblem::Kind::CannotOpen:
      break;
  }
  // CannotOpen gives only the error text; ReportBackupOutcome already prefixes it with "not
  // packed:" and the path.
  return ConsoleErrorText(problem.error);
}

QString BackupFailureReasonForConsole(const BackupWriteFailure& failure) {
  switch (failure.step) {
    case BackupWriteFailure::Step::Create:
      return QStringLiteral("cannot create a file: %1").arg(ConsoleErrorText(failure.error));
    case BackupWriteFailure::Step::Write:
    case BackupWriteFailure::Step::Flush:
      return QStringLiteral("write failed: %1").arg(ConsoleErrorText(failure.error));
    case BackupWriteFailure::Step::Name:
      break;
  }
  return QStringLiteral("cannot name the backup file: %1").arg(ConsoleErrorText(failure.error));
}

QString BackupProgressText(const BackupProgress& progress) {
  return QCoreApplication::translate("Backup", "正在备份：%1 / %2 个文件，%3")
      .arg(progress.filesDone)
      .arg(progress.filesTotal)
      .arg(BackupSizeText(progress.bytesDone));
}

QString BackupOutcomeMessage(const BackupOutcome& outcome) {
  // A cancelled backup reports only the cancellation, whatever else the outcome holds.
  if (outcome.cancelled) return QCoreApplication::translate("Backup", "备份已取消，没有留下备份文件。");
  QStringList parts;
  if (outcome.written.isEmpty()) {
    parts << QCoreApplication::translate("Backup", "备份失败，没有写成任何备份文件。");
  } else {
    // The size and the written paths go in one arg call, so a "%" inside a path is not taken as a
    // placeholder.
    parts << QCoreApplication::translate("Backup", "备份完成（%1 个文件，%2），已保存到：\n%3")
                 .arg(outcome.files)
                 .arg(BackupSizeText(outcome.size), outcome.written.join(QLatin1Char('\n')));
  }
  if (!outcome.failures.empty()) {
    QStringList lines;
    for (const BackupWriteFailure& failure : outcome.failures)
      lines << failure.folder + QCoreApplication::translate("Backup", "：") + BackupFailureReason(failure);
    parts << QCoreApplication::translate("Backup", "无法写入：\n") + lines.join(QLatin1Char('\n'));
  }
  if (!outcome.unreadable.empty()) {
    QStringList lines;
    // Only the first kListedProblems paths are listed; with 25 problems, 20 lines appear, then a
    // line giving the total of 25.
    for (std::size_t i = 0; i < outcome.unreadable.size() && i < kListedProblems; ++i)
      lines << outcome.unreadable[i].path + QCoreApplication::translate("Backup", "：") +
                   BackupProblemReason(outcome.unreadable[i]);
    if (outcome.unreadable.size() > kListedProblems)
      lines << QCoreApplication::translate("Backup", "……共 %1 项").arg(outcome.unreadable.size());
    // The heading counts every unreadable item, not just the listed ones.
    parts << QCoreApplication::translate("Backup", "以下 %1 项无法读取，没有备份：\n").arg(outcome.unreadable.size()) +
                 lines.join(QLatin1Char('\n'));
  }
  if (outcome.leftOut > 0)
    parts << QCoreApplication::translate("Backup", "%1 个名称无法用 GBK 保存，没有备份。").arg(outcome.leftOut);
  // The sections are separated by blank lines, in a fixed order: result, write failures,
  // unreadable paths, names left out.
  return parts.join(QStringLiteral("\n\n"));
}
