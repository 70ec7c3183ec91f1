// `kavelin format-json [FILE]`: formats JSON from FILE (or standard input when FILE is left out or
// is "-"), read as UTF-8, with four blanks per level, and writes it to standard output as UTF-8
// followed by a line feed. A text that is not strict JSON is evaluated as a script expression, as
// the "json解析" command does.
//
// Exit codes: 0 formatted; 1 the text is neither JSON nor a script expression with a JSON value
// (one line on standard error, nothing on standard output); 2 wrong arguments, an unreadable file,
// output that cannot be written, or a text that needs the script engine when its module is missing
// (the message names the module and where it was looked for).
#include "objects/format_json_command.h"

#include "objects/strict_json_format.h"
#include "platform/english_error_text.h"
#include "platform/file_reader.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kUsageOrIo = 2;

void Complain(const std::string& message) { std::fprintf(stderr, "kavelin format-json: %s\n", message.c_str()); }

// The whole input in one block that is never zeroed first: the bytes are read over it anyway.
class InputBytes {
 public:
  InputBytes() = default;
  ~InputBytes() { std::free(data_); }
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  std::string_view text() const { return {data_, size_}; }

  // Reads until the end; false when a read fails (errno says why) or memory runs out (ENOMEM).
  template <typename Read>
  bool ReadAll(std::size_t expected, Read read) {
    if (!Reserve(expected + 1)) return false;  // one more, so the end is seen without growing
    for (;;) {
      if (size_ == capacity_ && !Reserve(capacity_ * 2)) return false;
      const ssize_t got = read(data_ + size_, capacity_ - size_);
      if (got < 0) return false;
      if (got == 0) return true;
      size_ += static_cast<std::size_t>(got);
    }
  }

 private:
  bool Reserve(std::size_t capacity) {
    capacity = std::max<std::size_t>(capacity, 1 << 16);
    if (capacity <= capacity_) return true;
    char* grown = static_cast<char*>(std::realloc(data_, capacity));
    if (!grown) {
      errno = ENOMEM;
      return false;
    }
    data_ = grown;
    capacity_ = capacity;
    return true;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

bool ReadFile(const std::string& path, InputBytes& input) {
  FileReader file;
  if (!file.Open(path)) {
    switch (file.refusal()) {
      case FileReader::Refusal::Folder:
        errno = EISDIR;
        break;
      case FileReader::Refusal::NotRegularFile:
        errno = EINVAL;  // a pipe or a device would block or never end
        break;
      default:
        errno = file.error();
        break;
    }
    return false;
  }
  return input.ReadAll(file.size(), [&file](char* into, std::size_t size) -> ssize_t {
    const std::size_t got = file.Read(into, size);
    if (got == 0 && file.error() != 0) {
      errno = file.error();
      return -1;
    }
    return static_cast<ssize_t>(got);
  });
}

bool ReadStandardInput(InputBytes& input) {
  struct stat info {};
  const std::size_t expected =
      Files().Fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
  return input.ReadAll(expected, [](char* into, std::size_t size) {
    for (;;) {
      const ssize_t got = Files().Read(STDIN_FILENO, into, size);
      if (got >= 0 || errno != EINTR) return got;
    }
  });
}

// Standard output written straight from the formatter's pieces.
class StandardOutput {
 public:
  // False once the output failed (a closed pipe, a full disk): the formatter then stops.
  bool Write(std::string_view bytes) {
    while (ok_ && !bytes.empty()) {
      const ssize_t written = Files().Write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        ok_ = false;
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ok_;
  }
  bool Finish() { return Write("\n"); }

 private:
  bool ok_ = true;
};

// What is wrong with the words, or nothing when they are right.
std::string ArgumentComplaint(const std::vector<std::string_view>& args) {
  for (std::string_view a : args) {
    if (a.size() > 1 && a[0] == '-') return "unknown option '" + std::string(a) + "'";
  }
  return args.size() > 1 ? "too many arguments" : std::string();
}

}  // namespace

int RunFormatJsonCommand(const std::vector<std::string_view>& args, const FormatJsonByEngineFunction& byEngine) {
  if (const std::string complaint = ArgumentComplaint(args); !complaint.empty()) {
    Complain(complaint);
    std::fputs("usage: kavelin format-json [FILE]\n", stderr);
    return kUsageOrIo;
  }
  const bool fromFile = args.size() == 1 && args[0] != "-";
  const std::string path = fromFile ? std::string(args[0]) : std::string();
  InputBytes input;
  if (!(fromFile ? ReadFile(path, input) : ReadStandardInput(input))) {
    Complain(fromFile ? "cannot read " + path + ": " + EnglishErrorText(errno) : "cannot read standard input");
    return kUsageOrIo;
  }
  std::string_view text = input.text();
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);  // a byte order mark is no part of the text

  StandardOutput out;
  // Strict JSON streams straight out; the text was checked whole before the first byte is written.
  if (!FormatStrictJson(text, 4, [&out](std::string_view piece) { return out.Write(piece); })) return byEngine(text);
  if (!out.Finish()) {
    Complain("cannot write the output");
    return kUsageOrIo;
  }
  return 0;
}
