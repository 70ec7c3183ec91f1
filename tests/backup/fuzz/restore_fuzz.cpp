// Reads arbitrary streams with the streaming record reader, cut into chunks the input chooses, and
// compares the records it keeps with a plain in-memory reading of the same stream by the splitting
// rule. Also runs every path through the restore path rule. Nothing is written to disk.

#include "backup/backup_format.h"
#include "backup/restore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

#define Check(condition)                                                          \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
      std::abort();                                                               \
    }                                                                             \
  } while (false)

using Records = std::vector<std::pair<std::string, std::string>>;

// The splitting rule, on the whole text: every piece before a separator counts (empty ones too), the
// piece after the last one only when it is not empty.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
    pieces.emplace_back(text.substr(start, at - start));
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

// A piece not closed by a record separator was cut short and is never kept.
Records ReadWhole(std::string_view stream, std::size_t* pieceCount, bool* truncated) {
  Records records;
  std::vector<std::string> pieces = Split(stream, kRecordSeparator);
  *pieceCount = pieces.size();
  *truncated = !stream.empty() && !stream.ends_with(kRecordSeparator);
  if (*truncated) pieces.pop_back();
  for (const std::string& piece : pieces) {
    std::vector<std::string> parts = Split(piece, kNameSeparator);
    if (parts.size() == 2 && parts[0].size() <= BackupRecordReader::kMaxStoredPath)
      records.emplace_back(parts[0], parts[1]);
  }
  return records;
}

class RecordingSink : public RestoreRecordSink {
 public:
  Records kept;
  void Begin(std::string_view path) override {
    Check(!open_);
    open_ = true;
    path_ = path;
    content_.clear();
  }
  void Content(std::string_view bytes) override {
    Check(open_);
    content_ += bytes;
  }
  void Finish(bool keep) override {
    Check(open_);
    open_ = false;
    if (keep) kept.emplace_back(path_, content_);
  }

 private:
  bool open_ = false;
  std::string path_;
  std::string content_;
};

// Bytes 1, 2 and 3 stand for the name separator, the record separator and the start they share, so
// that short inputs reach every shape of record.
std::string Expand(std::string_view input) {
  std::string out;
  for (char c : input) {
    if (c == 1)
      out += kNameSeparator;
    else if (c == 2)
      out += kRecordSeparator;
    else if (c == 3)
      out += "&12#tevo#z";
    else
      out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t chunk = data[0] % 37 + 1;
  std::string stream = Expand(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  RecordingSink sink;
  BackupRecordReader reader(sink);
  for (std::size_t at = 0; at < stream.size();) {
    reader.Feed(std::string_view(stream).substr(at, chunk));
    at += chunk;
    chunk = chunk * 5 % 41 + 1;  // uneven cuts
  }
  reader.Finish();

  std::size_t pieces = 0;
  bool truncated = false;
  Records expected = ReadWhole(stream, &pieces, &truncated);
  Check(reader.pieces() == pieces);
  Check(reader.truncated() == truncated);
  Check(reader.kept() == expected.size());
  Check(sink.kept == expected);

  for (const auto& [path, content] : expected) {
    std::optional<std::string> target = RestorablePath(path);
    if (target) {
      Check(!target->empty() && target->front() == '/' && target->back() != '/');
      Check(target->find("/../") == std::string::npos && !target->ends_with("/.."));
      Check(target->find("//") == std::string::npos);
    }
  }
  return 0;
}
