/*
 * Runs the command-line regex search. It parses flags and words, opens the named file or standard
 * input, and streams the input through SearchRegexStream. Each match becomes one numbered,
 * tab-separated line, gathered in a buffered writer that flushes once it holds 64 KiB. A bad
 * argument prints the usage and gives exit code 2. After the search the file is closed and the
 * buffer flushed, then the stream status becomes a message with exit code 1, or 0 when both the
 * search and the writing succeeded.
 */
#include "extras/regex_command.h"

#include "extras/regex_stream_search.h"
#include "platform/english_error_text.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

struct RegexArguments {
  RegexStreamOptions options;
  std::string_view pattern;
  std::string_view file;
  std::string complaint;  // empty when the words are right
};

// -i, -m and -g are the tester's three check boxes, all unticked unless given.
RegexArguments ParseArguments(const std::vector<std::string_view>& args) {
  RegexArguments parsed;
  std::vector<std::string_view> words;
  bool optionsEnded = false;
  for (std::string_view a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-' && words.empty()) {
      if (a.starts_with("--")) {
        parsed.complaint = "unknown option '" + std::string(a) + "'";
        return parsed;
      }
      // Flags may be combined: "-im" sets caseless and multi-line.
      for (char flag : a.substr(1)) {
        if (flag == 'i') {
          parsed.options.caseSensitive = false;
        } else if (flag == 'm') {
          parsed.options.multiLine = true;
        } else if (flag == 'g') {
          parsed.options.global = true;
        } else {
          parsed.complaint = std::string("unknown option '-") + flag + "'";
          return parsed;
        }
      }
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) {
    parsed.complaint = "no PATTERN";
  } else if (words.size() > 2) {
    parsed.complaint = "too many arguments";
  } else {
    parsed.pattern = words[0];
    if (words.size() == 2) parsed.file = words[1];
  }
  return parsed;
}

// Output gathered in a buffer and written with write(); a failed write is remembered.
class Output {
 public:
  // Whatever is still buffered is written here too, but RunRegexCommand flushes first so that it
  // learns whether writing failed.
  ~Output() { Flush(); }
  std::string& Buffer() { return buffer_; }
  void FlushIfFull() {
    if (buffer_.size() >= kFlushAt) Flush();
  }
  bool Flush() {
    size_t done = 0;
    // After the first failure nothing more is written; later flushes just drop the buffer.
    while (done < buffer_.size() && !failed_) {
      const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write would otherwise loop forever, so it counts as a failure.
      if (n <= 0)
        failed_ = true;
      else
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return !failed_;
  }

 private:
  static constexpr size_t kFlushAt = size_t{1} << 16;
  std::string buffer_;
  bool failed_ = false;
};

// Whether any of the eight bytes may need an escape: below 0x0E (tab, LF, CR among them) or a
// backslash. Matches are mostly plain text, so most blocks are copied without a look at each byte.
bool MayNeedEscape(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  uint64_t word;
  // memcpy reads the eight bytes at any alignment.
  std::memcpy(&word, p, 8);
  // A byte below 0x0E borrows into its own high bit while its own high bit was clear; any such bit
  // makes the result nonzero.
  const uint64_t below = (word - kOnes * 0x0E) & ~word & kHigh;
  const uint64_t backslash = word ^ (kOnes * '\\');
  return below | ((backslash - kOnes) & ~backslash & kHigh);
}

// Tabs and line breaks inside a match would break the one-line-per-match output: they are written
// as \t, \r and \n (and a backslash as \\).
void AppendEscaped(std::string& line, std::string_view text) {
  // Start of the bytes not yet copied, so runs without escapes go in with one append each; "a\tb"
  // becomes 'a', "\t" spelled out, then 'b'.
  size_t plain = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Blocks are skipped only when eight whole bytes remain; the tail is checked byte by byte.
    if (i + 8 <= text.size() && !MayNeedEscape(text.data() + i)) {
      i += 8;
      continue;
    }
    const char c = text[i];
    const char* escape = c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : nullptr;
    ++i;
    if (!escape) continue;
    line.append(text.data() + plain, i - 1 - plain);
    line.append(escape);
    plain = i;
  }
  line.append(text.data() + plain, text.size() - plain);
}

void AppendNumber(std::string& line, unsigned long number) {
  // 24 bytes hold any 64-bit unsigned value, which has at most 20 digits.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  line.append(digits, end);
}

ssize_t ReadFrom(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    // Retries only reads interrupted by a signal; other failures return -1, as RegexStreamRead
    // expects.
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

int RunRegexCommand(const std::vector<std::string_view>& args) {
  const RegexArguments parsed = ParseArguments(args);
  if (!parsed.complaint.empty()) {
    std::fprintf(stderr, "kavelin regex: %s\nusage: kavelin regex [-i] [-m] [-g] PATTERN [FILE]\n",
                 parsed.complaint.c_str());
    return 2;
  }
  // An empty file word or "-" both read standard input, which is never closed here.
  const bool fromStdin = parsed.file.empty() || parsed.file == "-";
  const std::string file(parsed.file);
  const int fd = fromStdin ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "kavelin regex: cannot read %s: %s\n", file.c_str(), EnglishErrorText(errno).c_str());
    return 1;
  }
  Output output;
  unsigned long number = 0;
  const RegexStreamResult result = SearchRegexStream(
      parsed.pattern, parsed.options, [fd](char* buffer, size_t size) { return ReadFrom(fd, buffer, size); },
      [&](const std::string_view* groups, int groupCount) {
        std::string& line = output.Buffer();
        // Numbers start at 1 and count matches across the whole input.
        AppendNumber(line, ++number);
        // groupCount + 1 views are passed: the whole match, then each group.
        for (int g = 0; g <= groupCount; ++g) {
          line += '\t';
          AppendEscaped(line, groups[g]);
        }
        line += '\n';
        output.FlushIfFull();
      });
  // The descriptor is closed before any status is reported, on every path through the search.
  if (!fromStdin) ::close(fd);
  // Flushed before the status is checked, so matches found before a failure still reach the
  // output.
  const bool written = output.Flush();
  switch (result.status) {
    case RegexStreamStatus::Done:
      break;
    case RegexStreamStatus::BadPattern:
      std::fprintf(stderr, "kavelin regex: invalid pattern: %s\n", result.message.c_str());
      return 1;
    case RegexStreamStatus::Stopped:
      std::fputs("kavelin regex: the pattern backtracks without end; the search was stopped\n", stderr);
      return 1;
    case RegexStreamStatus::MatchTooLong:
      std::fprintf(stderr, "kavelin regex: a match is longer than %zu MiB; the search was stopped\n",
                   parsed.options.longestMatch >> 20);
      return 1;
    case RegexStreamStatus::ReadFailed:
      std::fprintf(stderr, "kavelin regex: cannot read %s\n", fromStdin ? "standard input" : file.c_str());
      return 1;
  }
  if (!written) {
    std::fputs("kavelin regex: cannot write the results\n", stderr);
    return 1;
  }
  return 0;
}
