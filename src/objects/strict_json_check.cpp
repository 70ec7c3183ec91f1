#include "objects/strict_json_check.h"

#include "objects/strict_json_scan.h"
#include "objects/strict_json_syntax.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// A member name as the repeat check compares it: most names differ in their length or their first
// and last bytes, so those, packed in one number, settle most comparisons.
struct SeenName {
  std::string_view name;
  std::uint64_t print;
};

std::uint64_t PrintOf(std::string_view name) {
  std::uint64_t print = name.size();
  if (!name.empty()) {
    print = (print << 16) | (static_cast<unsigned char>(name.front()) << 8) | static_cast<unsigned char>(name.back());
  }
  return print;
}

class Checker {
 public:
  explicit Checker(std::string_view text) : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

  bool Run(std::vector<std::size_t>& reordered) {
    SkipBlanks();
    if (!Value()) return false;
    while (!frames_.empty()) {
      if (!Step()) return false;
    }
    SkipBlanks();
    if (p_ != end_) return false;
    std::sort(reordered_.begin(), reordered_.end());
    reordered = std::move(reordered_);
    return true;
  }

 private:
  struct Frame {
    bool isObject = false;
    bool fresh = true;  // its first member is still to come
    bool reorder = false;
    bool seenName = false;  // a member name that is not an array index came already
    bool seenIndex = false;
    std::uint32_t lastIndex = 0;
    std::size_t start = 0;                                          // offset of '{'
    std::size_t nameStart = 0;                                      // this object's names are names_[nameStart...]
    std::size_t decodedStart = 0;                                   // and its decoded ones decoded_[decodedStart...]
    std::unique_ptr<std::unordered_set<std::string_view>> nameSet;  // once there are many
  };

  // One member of the innermost open container, or its end.
  bool Step() {
    Frame& frame = frames_.back();
    SkipBlanks();
    if (frame.fresh) {
      frame.fresh = false;
      return (!frame.isObject || Name()) && Value();
    }
    if (p_ >= end_) return false;
    const char c = *p_++;
    if (c == ',') {
      SkipBlanks();
      return (!frame.isObject || Name()) && Value();
    }
    if (c != (frame.isObject ? '}' : ']')) return false;
    if (frame.isObject) {
      if (frame.reorder) reordered_.push_back(frame.start);
      names_.resize(frame.nameStart);
      decoded_.resize(frame.decodedStart);
    }
    frames_.pop_back();
    return true;
  }

  void SkipBlanks() {
    while (p_ < end_ && IsJsonBlank(*p_)) ++p_;
  }

  // A value; a container only opens (its frame is pushed; Step reads its members) or is read whole
  // when empty.
  bool Value() {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '"':
        return String(nullptr, nullptr);
      case '{':
      case '[':
        return Open();
      case 't':
        return Word("true", 4);
      case 'f':
        return Word("false", 5);
      case 'n':
        return Word("null", 4);
      default:
        return Number();
    }
  }

  bool Open() {
    const bool isObject = *p_ == '{';
    const std::size_t start = static_cast<std::size_t>(p_ - begin_);
    ++p_;
    SkipBlanks();
    if (p_ < end_ && *p_ == (isObject ? '}' : ']')) {
      ++p_;
      return true;
    }
    Frame& frame = frames_.emplace_back();
    frame.isObject = isObject;
    frame.start = start;
    frame.nameStart = names_.size();
    frame.decodedStart = decoded_.size();
    return true;
  }

  bool Word(const char* word, std::size_t length) {
    if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
    p_ += length;
    return true;
  }

  const char* Digits(const char* p) const {
    while (p < end_ && IsJsonDigit(*p)) ++p;
    return p;
  }

  bool Number() {
    const char* p = p_;
    if (p < end_ && *p == '-') ++p;
    if (p >= end_ || !IsJsonDigit(*p)) return false;
    p = *p == '0' ? p + 1 : Digits(p);
    if (p < end_ && *p == '.') {
      ++p;
      if (p >= end_ || !IsJsonDigit(*p)) return false;
      p = Digits(p);
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end_ && (*p == '+' || *p == '-')) ++p;
      if (p >= end_ || !IsJsonDigit(*p)) return false;
      p = Digits(p);
    }
    p_ = p;
    return true;
  }

  // A string at p_. Its body (between the quotes) goes to `body` when asked for, and whether it
  // holds an escape to `hasEscape`.
  bool String(std::string_view* body, bool* hasEscape) {
    const char* start = ++p_;
    bool escaped = false;
    for (;;) {
      p_ = SkipPlainAsciiInString(p_, end_);
      if (p_ >= end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c == '\\') {
        escaped = true;
        if (!Escape()) return false;
      } else if (c < 0x20) {
        return false;
      } else {
        const std::size_t length = Utf8SequenceLength(p_, end_);
        if (length == 0) return false;
        p_ += length;
      }
    }
    if (body) *body = std::string_view(start, static_cast<std::size_t>(p_ - start));
    if (hasEscape) *hasEscape = escaped;
    ++p_;  // the closing quote
    return true;
  }

  bool Escape() {
    ++p_;  // the backslash
    if (p_ >= end_) return false;
    const char kind = *p_++;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        return true;
      case 'u':
        return UnicodeEscape();
      default:
        return false;
    }
  }

  bool UnicodeEscape() {
    const std::int32_t unit = JsonHex4(p_, end_);
    if (unit < 0) return false;
    p_ += 4;
    if (unit >= 0xdc00 && unit <= 0xdfff) return false;  // a lone low surrogate: left to the engine
    if (unit < 0xd800 || unit > 0xdbff) return true;
    // Only a pair makes a character; a lone half has no UTF-8 form.
    if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return false;
    const std::int32_t low = JsonHex4(p_ + 2, end_);
    if (low < 0xdc00 || low > 0xdfff) return false;
    p_ += 6;
    return true;
  }

  // A member name and its colon, noted for the order check.
  bool Name() {
    if (p_ >= end_ || *p_ != '"') return false;
    std::string_view body;
    bool hasEscape = false;
    if (!String(&body, &hasEscape)) return false;
    SkipBlanks();
    if (p_ >= end_ || *p_ != ':') return false;
    ++p_;
    SkipBlanks();
    Frame& frame = frames_.back();
    if (frame.reorder) return true;  // written the slow way anyway
    if (hasEscape) {
      DecodeJsonStringBody(body, decoded_.emplace_back());
      body = decoded_.back();
    }
    NoteName(frame, body);
    return true;
  }

  void NoteName(Frame& frame, std::string_view name) {
    std::uint32_t index;
    if (JsonArrayIndexOf(name, &index)) {
      if (frame.seenName || (frame.seenIndex && index <= frame.lastIndex)) frame.reorder = true;
      frame.seenIndex = true;
      frame.lastIndex = index;
    } else {
      frame.seenName = true;
    }
    // A repeated name keeps its first place; that needs the slow way too.
    if (IsRepeated(frame, name)) frame.reorder = true;
    names_.push_back(SeenName{name, PrintOf(name)});
  }

  bool IsRepeated(Frame& frame, std::string_view name) {
    constexpr std::size_t kLinearLimit = 12;
    if (frame.nameSet) return !frame.nameSet->insert(name).second;
    const std::uint64_t print = PrintOf(name);
    for (std::size_t i = frame.nameStart; i < names_.size(); ++i) {
      if (names_[i].print == print && names_[i].name == name) return true;
    }
    if (names_.size() - frame.nameStart + 1 > kLinearLimit) {
      frame.nameSet = std::make_unique<std::unordered_set<std::string_view>>();
      for (std::size_t i = frame.nameStart; i < names_.size(); ++i) frame.nameSet->insert(names_[i].name);
      frame.nameSet->insert(name);
    }
    return false;
  }

  const char* p_;
  const char* const begin_;
  const char* const end_;
  std::vector<Frame> frames_;
  std::vector<SeenName> names_;
  std::deque<std::string> decoded_;
  std::vector<std::size_t> reordered_;
};

}  // namespace

bool CheckStrictJson(std::string_view text, std::vector<std::size_t>& reordered) {
  return Checker(text).Run(reordered);
}
