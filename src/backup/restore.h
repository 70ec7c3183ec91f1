#pragma once

#include "backup/backup_format.h"
#include "http/text/runtime_text.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct RestoreReport {
  std::size_t written = 0;  // files written back
  std::size_t skipped = 0;  // records not written: malformed, refused path, or the write failed
};

// Where the records of a backup stream go. For each piece of the stream that has a path part, Begin
// comes first, then the content in pieces, then Finish says whether the piece is a record to write.
class RestoreRecordSink {
 public:
  virtual ~RestoreRecordSink() = default;
  virtual void Begin(std::string_view storedPath) = 0;
  virtual void Content(std::string_view bytes) = 0;
  // `keep` is true when the piece split into exactly a path and a content. Returns true when written.
  virtual bool Finish(bool keep) = 0;
};

// Reads a plain (deciphered) backup stream fed in chunks of any size and hands its records to a sink,
// holding no more than one path at a time. The stream is split at every record separator (an empty
// piece between two separators counts, an empty last piece does not), each piece at every name
// separator; a piece is a record only when that gives exactly two parts, path and content. So a file
// packed empty, or whose content holds the name separator in its middle, is skipped, and a content
// holding the record separator is cut there. A path longer than kMaxStoredPath bytes is skipped
// without being held.
class BackupRecordReader : private BackupStreamTokenizer::Listener {
 public:
  static constexpr std::size_t kMaxStoredPath = 4096;

  explicit BackupRecordReader(RestoreRecordSink& sink) : sink_(sink), tokenizer_(*this) {}

  void Feed(std::string_view plainBytes) { tokenizer_.Feed(plainBytes); }
  // End of the stream; the counts are final afterwards.
  void Finish();

  std::size_t pieces() const { return pieces_; }
  std::size_t kept() const { return kept_; }

 private:
  enum class Part { kPath, kContent, kAfterSecondSeparator, kTooMany };

  void OnData(std::string_view bytes) override;
  void OnNameSeparator() override;
  void OnRecordSeparator() override;
  void EndPiece();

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
};

// The path a record is written to, in the file system's encoding, or nothing when the record must be
// skipped. The stored GBK path ends at its first zero byte; it must be valid GBK, absolute, without a
// ".." component and name a file (not end in "/"). So a hostile backup cannot write outside the
// places its paths name outright.
std::optional<std::string> RestorablePath(std::string_view storedPath);

// Deciphers a backup image (`key` empty means the backup key) and writes every record back to its
// path, creating missing folders; each file is replaced atomically. Files not in the backup are left
// alone. Memory stays bounded by a few megabytes whatever the image holds.
RestoreReport RestoreBackup(std::string_view image, std::string_view key = {});
// The same for a backup file, read in chunks. A file that cannot be read restores nothing.
RestoreReport RestoreBackupFile(const QString& path, std::string_view key = {});
