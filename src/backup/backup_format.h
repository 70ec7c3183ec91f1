#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <string_view>

// A backup file is the RC4 encipherment (under the backup key) of a plain stream of records, one per
// packed file, in folder-walk order:
//
//   path (GBK, absolute, no terminator) | name separator | content (any bytes) | record separator
//
// There is no header, count, length field or checksum; the file is exactly as long as the stream.

// The fixed key every backup is enciphered with; an empty key argument anywhere means this one.
inline constexpr std::string_view kBackupKey = "qanrix";
// "&12#tevo#zi分割" and "&12#tevo#zhu分割" in GBK: 15 and 16 bytes.
inline constexpr std::string_view kNameSeparator = "&12#tevo#zi\xB7\xD6\xB8\xEE";
inline constexpr std::string_view kRecordSeparator = "&12#tevo#zhu\xB7\xD6\xB8\xEE";

// Extensions of a data backup (the whole program data folder) and of a folder backup.
inline constexpr char kDataBackupExtension[] = ".ybf";
inline constexpr char kFolderBackupExtension[] = ".ybfs";

inline std::string_view EffectiveBackupKey(std::string_view key) { return key.empty() ? kBackupKey : key; }

// The name a backup gets from its time: "2021年7月29日18时5分3秒", "2021年7月29日18时",
// "2021年7月30日": the date, then the hour, minute and second down to the last one that is not 0.
QString BackupTimeText(const QDateTime& time);

// Cuts a deciphered backup stream into its pieces without holding it: bytes go in in chunks of any
// size, and the reader hears about the data between separators and every separator, in order. Data
// that might be the start of a separator is held back (at most 15 bytes) until the next chunk decides.
class BackupStreamTokenizer {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnData(std::string_view bytes) = 0;
    virtual void OnNameSeparator() = 0;
    virtual void OnRecordSeparator() = 0;
  };

  explicit BackupStreamTokenizer(Listener& listener) : listener_(listener) {}

  void Feed(std::string_view bytes);
  // End of the stream: whatever was held back is data.
  void Finish();

 private:
  // Scans `bytes` and returns how many trailing bytes could still begin a separator.
  std::size_t Scan(std::string_view bytes, bool final);

  Listener& listener_;
  char held_[16] = {};
  std::size_t heldSize_ = 0;
};
