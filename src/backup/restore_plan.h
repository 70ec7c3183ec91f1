#pragma once

#include "backup/restore.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One record a backup would write: its stored (GBK) path and the size of its content.
struct SurveyedRecord {
  std::string storedPath;
  std::uint64_t size = 0;
};

// A backup read through without writing anything: the records it holds, in order, and whether it is
// whole. Only the paths are kept, so memory grows with the number of files, not their sizes.
struct BackupSurvey {
  std::vector<SurveyedRecord> records;
  std::size_t pieces = 0;
  BackupFeed feed;
  bool truncated = false;
  bool notABackup = false;
};

BackupSurvey SurveyBackupFile(const QString& path, std::string_view key = {}, const FeedControl& control = {});

// What restoring a surveyed backup with some options would do, for the user to agree to first.
struct RestorePlan {
  std::size_t created = 0;           // files that do not exist yet
  std::size_t overwritten = 0;       // files that would be replaced
  std::size_t unplaced = 0;          // records whose path is refused or cannot be mapped
  std::size_t windowsUnplaced = 0;   // of those, Windows paths that a destination folder would place
  std::size_t windowsDataRoot = 0;   // Windows records moved into this machine's data root
  std::vector<std::string> folders;  // folders written into, sorted, each once
  // Targets that need the user's word: outside the home folder, and for a data backup outside the
  // program data folder (a data backup never holds anything else). Full paths, in record order.
  std::vector<std::string> needConsent;
  std::vector<std::string> outsideHome;
};

// `dataBackup`: the file is a ".ybf", whose records should all lie in the program data folder.
RestorePlan PlanRestore(const BackupSurvey& survey, const RestoreOptions& options, bool dataBackup);

// True when a target needs the user's word before it is written (see RestorePlan::needConsent).
bool NeedsConsent(const std::string& target, const RestoreOptions& options, bool dataBackup);
