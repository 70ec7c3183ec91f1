/*
 * Reads a backup through without writing anything, then works out what restoring it with given
 * options would do. SurveyBackupFile feeds the file through a BackupRecordReader into SurveySink,
 * which keeps each kept record's stored path and content size. PlanRestore maps each surveyed path
 * with MapRecordPath. It counts files as new or overwritten, using lstat and the targets already
 * seen, and collects the folders written into and the targets that need consent.
 */
#include "backup/restore_plan.h"

#include "platform/file_system.h"

#include <set>
#include <sys/stat.h>

namespace {

// Keeps the path and the size of every record the reader keeps.
class SurveySink final : public RestoreRecordSink {
 public:
  explicit SurveySink(std::vector<SurveyedRecord>& records) : records_(records) {}
  void Begin(std::string_view storedPath) override {
    current_.storedPath.assign(storedPath);
    current_.size = 0;
  }
  void Content(std::string_view bytes) override { current_.size += bytes.size(); }
  void Finish(bool keep) override {
    // Records the reader drops are discarded, and current_ is reset either way for the next Begin.
    if (keep) records_.push_back(std::move(current_));
    current_ = {};
  }

 private:
  std::vector<SurveyedRecord>& records_;
  SurveyedRecord current_;
};

}  // namespace

BackupSurvey SurveyBackupFile(const QString& path, std::string_view key, const FeedControl& control) {
  BackupSurvey survey;
  SurveySink sink(survey.records);
  BackupRecordReader reader(sink);
  survey.feed = FeedBackupFile(path, key, reader, control);
  survey.pieces = reader.pieces();
  // Truncation and "not a backup" are only judged when the whole file was read.
  bool whole = !survey.feed.unreadable && !survey.feed.cancelled;
  survey.truncated = whole && reader.truncated() && reader.framed() > 0;
  // Bytes read with no framed record mean the file is not a backup. An empty file reads no bytes
  // and is not flagged.
  survey.notABackup = whole && survey.feed.bytesRead > 0 && reader.framed() == 0;
  return survey;
}

bool NeedsConsent(const std::string& target, const RestoreOptions& options, bool dataBackup) {
  // Anything outside home needs consent. A data backup also needs it outside privateFolder, and
  // that check is skipped when privateFolder is empty.
  if (!IsBelowFolder(target, options.paths.homeFolder)) return true;
  return dataBackup && !options.privateFolder.isEmpty() && !IsBelowFolder(target, options.privateFolder);
}

RestorePlan PlanRestore(const BackupSurvey& survey, const RestoreOptions& options, bool dataBackup) {
  RestorePlan plan;
  std::set<std::string> folders;
  std::set<std::string> seen;
  RestorePathRules anywhere = options.paths;
  // Re-rooting at "/" places any valid path. This tells whether a refused record is a Windows path
  // that a destination folder would place.
  anywhere.toFolder = QStringLiteral("/");
  for (const SurveyedRecord& record : survey.records) {
    std::optional<RestoreTarget> target = MapRecordPath(record.storedPath, options.paths);
    if (!target) {
      ++plan.unplaced;
      std::optional<RestoreTarget> elsewhere = MapRecordPath(record.storedPath, anywhere);
      if (elsewhere && elsewhere->windows) ++plan.windowsUnplaced;
      continue;
    }
    if (target->dataRootMapped) ++plan.windowsDataRoot;
    std::string full = target->Full();
    folders.insert(target->Folder());
    struct stat info;
    // A file written twice by the backup is created once and then replaced.
    if (seen.count(full) || Files().Lstat(full.c_str(), &info) == 0)
      ++plan.overwritten;
    else
      ++plan.created;
    seen.insert(full);
    if (NeedsConsent(full, options, dataBackup)) plan.needConsent.push_back(full);
    if (!IsBelowFolder(full, options.paths.homeFolder)) plan.outsideHome.push_back(full);
  }
  plan.folders.assign(folders.begin(), folders.end());
  return plan;
}
