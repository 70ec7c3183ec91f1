#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The regex command's search: UTF-8 text read in overlapping windows and matched as it comes, with
// the regex object's grammar and options, so memory stays near one window plus the longest match
// however long the input is. Input that is not valid UTF-8 is repaired as it is read (each bad byte
// becomes U+FFFD) and a byte order mark at the start is dropped, as when the text is decoded whole.

struct RegexStreamOptions {
  bool caseSensitive = true;
  bool multiLine = false;
  bool global = false;
  // Bytes read at a time.
  size_t windowBytes = size_t{1} << 20;
  // A match (or an attempt still going on) longer than this stops the search.
  size_t longestMatch = size_t{16} << 20;
};

enum class RegexStreamStatus { Done, BadPattern, Stopped, MatchTooLong, ReadFailed };

struct RegexStreamResult {
  RegexStreamStatus status = RegexStreamStatus::Done;
  // The engine's complaint about a bad pattern.
  std::string message;
};

// Reads up to `size` bytes into `buffer`: the count, 0 at the end, -1 on a failure.
using RegexStreamRead = std::function<ssize_t(char* buffer, size_t size)>;
// Called for each match with the whole match and its groups (groups + 1 views, an unset group
// empty). The views last only for the call.
using RegexStreamMatch = std::function<void(const std::string_view* groups, int groupCount)>;

RegexStreamResult SearchRegexStream(std::string_view pattern, const RegexStreamOptions& options,
                                    const RegexStreamRead& read, const RegexStreamMatch& onMatch);
