#pragma once

#include "backup/backup_format.h"
#include "backup/restore_paths.h"
#include "text/runtime_text.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RestoreReport {
  std::size_t written = 0;  // files written back
  std::size_t skipped = 0;  // records not written by the splitting rules, unsafe paths, records refused
  std::size_t failed = 0;   // records whose file could not be written (no room, a file or a link in the way)
  std::vector<std::string> failedPaths;  // their targets, in the file system's encoding
  std::size_t windowsUnplaced = 0;       // skipped records with Windows paths that a destination folder would place
  bool truncated = false;                // the stream did not end with the record separator: its last piece is lost
  bool notABackup = false;               // not empty, yet not one piece holds a path and a content part
  bool unreadable = false;               // the file could not be opened or read
  bool cancelled = false;                // stopped on request; the files written so far are whole
};

// How far a restore has got, told from the restoring thread.
struct RestoreProgress {
  std::uint64_t bytesRead = 0;
  std::uint64_t bytesTotal = 0;
  std::size_t filesWritten = 0;
};

struct RestoreOptions {
  RestorePathRules paths;
  // Files restored below this folder (the program data folder) are readable by their owner only.
  QString privateFolder;
  // When set, records whose target it turns down are skipped.
  std::function<bool(const RestoreTarget& target)> allow;
  std::function<void(const RestoreProgress& progress)> progress;
  const std::atomic<bool>* cancel = nullptr;
};

// This machine's folders: the data root, the home folder and the program data folder.
RestoreOptions DefaultRestoreOptions();

// Where the records of a backup stream go. For each piece of the stream that has a path part, Begin
// comes first, then the content in pieces, then Finish says whether the piece is a record to write.
class RestoreRecordSink {
 public:
  virtual ~RestoreRecordSink() = default;
  virtual void Begin(std::string_view storedPath) = 0;
  virtual void Content(std::string_view bytes) = 0;
  // `keep` is true when the piece split into exactly a path and a content.
  virtual void Finish(bool keep) = 0;
};

// Reads a plain (deciphered) backup stream fed in chunks of any size and hands its records to a sink,
// holding no more than one path at a time. The stream is split at every record separator (an empty
// piece between two separators counts), each piece at every name separator; a piece is a record only
// when that gives exactly two parts, path and content. So a file packed empty, or whose content holds
// the name separator in its middle, is skipped, and a content holding the record separator is cut
// there. A path longer than kMaxStoredPath bytes is skipped without being held. Every whole backup
// ends with a record separator: a last piece without one was cut short and is never kept.
class BackupRecordReader : private BackupStreamTokenizer::Listener {
 public:
  static constexpr std::size_t kMaxStoredPath = 4096;

  explicit BackupRecordReader(RestoreRecordSink& sink) : sink_(sink), tokenizer_(*this) {}

  void Feed(std::string_view plainBytes) { tokenizer_.Feed(plainBytes); }
  // End of the stream; the counts are final afterwards.
  void Finish();

  std::size_t pieces() const { return pieces_; }
  std::size_t kept() const { return kept_; }
  // Pieces that held a name separator: some structure of a backup was seen.
  std::size_t framed() const { return framed_; }
  bool truncated() const { return truncated_; }

 private:
  enum class Part { kPath, kContent, kAfterSecondSeparator, kTooMany };

  void OnData(std::string_view bytes) override;
  void OnNameSeparator() override;
  void OnRecordSeparator() override;
  void EndPiece(bool whole);

  RestoreRecordSink& sink_;
  BackupStreamTokenizer tokenizer_;
  Part part_ = Part::kPath;
  std::string path_;
  bool pathTooLong_ = false;
  bool begun_ = false;
  bool contentSeen_ = false;
  bool pieceSeen_ = false;  // any byte or separator since the last record separator
  std::size_t pieces_ = 0;
  std::size_t kept_ = 0;
  std::size_t framed_ = 0;
  bool truncated_ = false;
};

// Stopping and hearing about a backup being read.
struct FeedControl {
  const std::atomic<bool>* cancel = nullptr;
  std::function<void(std::uint64_t bytesRead, std::uint64_t bytesTotal)> onRead;
};

// How the reading of a backup went.
struct BackupFeed {
  std::uint64_t size = 0;
  std::uint64_t bytesRead = 0;
  bool unreadable = false;  // could not be opened, is not a regular file, or a read failed
  bool cancelled = false;
};

// Deciphers a backup (`key` empty means the backup key) in chunks and feeds its plain stream to
// `reader`, which is finished afterwards.
BackupFeed FeedBackupImage(std::string_view image, std::string_view key, BackupRecordReader& reader,
                           const FeedControl& control = {});
BackupFeed FeedBackupFile(const QString& path, std::string_view key, BackupRecordReader& reader,
                          const FeedControl& control = {});

// The path a record is written to with this machine's folders (see MapRecordPath), or nothing when
// the record must be skipped.
std::optional<std::string> RestorablePath(std::string_view storedPath);

// Deciphers a backup image (`key` empty means the backup key) and writes every record back to its
// place, creating missing folders; each file is replaced atomically. Files not in the backup are left
// alone. Memory stays bounded by a few megabytes whatever the image holds.
RestoreReport RestoreBackup(std::string_view image, std::string_view key = {},
                            const RestoreOptions& options = DefaultRestoreOptions());
// The same for a backup file, read in chunks. A file that cannot be read restores nothing.
RestoreReport RestoreBackupFile(const QString& path, std::string_view key = {},
                                const RestoreOptions& options = DefaultRestoreOptions());
