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

// Every routine below takes the position to read at and gives back the position after what it
// read, or nullptr when the text is not strict JSON there. Keeping the position in a local, not a
// member, lets it live in a register through the loop that reads a whole text.

inline const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && IsJsonBlank(*p)) ++p;
  return p;
}

inline const char* Digits(const char* p, const char* end) {
  while (p < end && IsJsonDigit(*p)) ++p;
  return p;
}

const char* Number(const char* p, const char* end) {
  if (*p == '-') ++p;
  if (p >= end || !IsJsonDigit(*p)) return nullptr;
  p = *p == '0' ? p + 1 : Digits(p, end);
  if (p < end && *p == '.') {
    ++p;
    if (p >= end || !IsJsonDigit(*p)) return nullptr;
    p = Digits(p, end);
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p >= end || !IsJsonDigit(*p)) return nullptr;
    p = Digits(p, end);
  }
  return p;
}

inline const char* Word(const char* p, const char* end, const char* word, std::size_t length) {
  if (static_cast<std::size_t>(end - p) < length || std::memcmp(p, word, length) != 0) return nullptr;
  return p + length;
}

// A \u escape, `p` just past the 'u'.
const char* UnicodeEscape(const char* p, const char* end) {
  const std::int32_t unit = JsonHex4(p, end);
  if (unit < 0) return nullptr;
  p += 4;
  if (unit >= 0xdc00 && unit <= 0xdfff) return nullptr;  // a lone low surrogate: left to the engine
  if (unit < 0xd800 || unit > 0xdbff) return p;
  // Only a pair makes a character; a lone half has no UTF-8 form.
  if (end - p < 6 || p[0] != '\\' || p[1] != 'u') return nullptr;
  const std::int32_t low = JsonHex4(p + 2, end);
  if (low < 0xdc00 || low > 0xdfff) return nullptr;
  return p + 6;
}

// An escape, `p` at its backslash.
const char* Escape(const char* p, const char* end) {
  if (end - p < 2) return nullptr;
  switch (p[1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return p + 2;
    case 'u':
      return UnicodeEscape(p + 2, end);
    default:
      return nullptr;
  }
}

// The rest of a string, `p` just past its opening quote; gives the position of the closing quote.
// `escaped` tells whether it holds an escape.
inline const char* StringBody(const char* p, const char* end, bool& escaped) {
  for (;;) {
    p = SkipPlainAsciiInString(p, end);
    if (p >= end) return nullptr;
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') return p;
    if (c == '\\') {
      escaped = true;
      p = Escape(p, end);
    } else if (c < 0x20) {
      return nullptr;
    } else {
      const std::size_t length = Utf8SequenceLength(p, end);
      p = length ? p + length : nullptr;
    }
    if (!p) return nullptr;
  }
}

// The member names of the open objects, for the check whether an object's members can be written in
// the order they were read. Most names differ in their length or their first and last bytes, so
// those, packed in one number, settle most comparisons of names.
class NameOrder {
 public:
  struct Object {
    std::size_t start = 0;  // offset of '{'
    bool reorder = false;
    bool seenName = false;  // a member name that is not an array index came already
    bool seenIndex = false;
    std::uint32_t lastIndex = 0;
    std::size_t nameStart = 0;                                      // its names are names_[nameStart...]
    std::size_t decodedStart = 0;                                   // and its decoded ones decoded_[decodedStart...]
    std::unique_ptr<std::unordered_set<std::string_view>> nameSet;  // once there are many
  };

  void Open(std::size_t start) {
    Object& object = objects_.emplace_back();
    object.start = start;
    object.nameStart = names_.size();
    object.decodedStart = decoded_.size();
  }

  // `body` is the name between its quotes, as written.
  void Note(std::string_view body, bool escaped) {
    Object& object = objects_.back();
    if (object.reorder) return;  // written the slow way anyway
    if (escaped) {
      DecodeJsonStringBody(body, decoded_.emplace_back());
      body = decoded_.back();
    }
    std::uint32_t index;
    if (JsonArrayIndexOf(body, &index)) {
      if (object.seenName || (object.seenIndex && index <= object.lastIndex)) object.reorder = true;
      object.seenIndex = true;
      object.lastIndex = index;
    } else {
      object.seenName = true;
    }
    // A repeated name keeps its first place; that needs the slow way too.
    if (IsRepeated(object, body)) object.reorder = true;
    names_.push_back(Seen{body, PrintOf(body)});
  }

  void Close() {
    Object& object = objects_.back();
    if (object.reorder) reordered_.push_back(object.start);
    names_.resize(object.nameStart);
    decoded_.resize(object.decodedStart);
    objects_.pop_back();
  }

  std::vector<std::size_t> TakeReordered() {
    std::sort(reordered_.begin(), reordered_.end());
    return std::move(reordered_);
  }

 private:
  struct Seen {
    std::string_view name;
    std::uint64_t print;
  };

  static std::uint64_t PrintOf(std::string_view name) {
    if (name.empty()) return 0;
    return (std::uint64_t{name.size()} << 16) | (static_cast<unsigned char>(name.front()) << 8) |
           static_cast<unsigned char>(name.back());
  }

  bool IsRepeated(Object& object, std::string_view name) {
    constexpr std::size_t kLinearLimit = 12;
    if (object.nameSet) return !object.nameSet->insert(name).second;
    const std::uint64_t print = PrintOf(name);
    for (std::size_t i = object.nameStart; i < names_.size(); ++i) {
      if (names_[i].print == print && names_[i].name == name) return true;
    }
    if (names_.size() - object.nameStart + 1 > kLinearLimit) {
      object.nameSet = std::make_unique<std::unordered_set<std::string_view>>();
      for (std::size_t i = object.nameStart; i < names_.size(); ++i) object.nameSet->insert(names_[i].name);
      object.nameSet->insert(name);
    }
    return false;
  }

  std::vector<Object> objects_;
  std::vector<Seen> names_;
  std::deque<std::string> decoded_;
  std::vector<std::size_t> reordered_;
};

// Reads the whole text in one loop, with an explicit stack of the open containers, so any depth of
// nesting is fine.
bool Check(const char* const begin, const char* const end, NameOrder& order) {
  std::vector<char> open;  // true for an object
  const char* p = SkipBlanks(begin, end);
  for (;;) {
    // A value at p (blanks skipped).
    if (p >= end) return false;
    switch (*p) {
      case '"': {
        bool escaped = false;
        p = StringBody(p + 1, end, escaped);
        if (p) ++p;
        break;
      }
      case '{':
      case '[': {
        const bool isObject = *p == '{';
        const std::size_t start = static_cast<std::size_t>(p - begin);
        p = SkipBlanks(p + 1, end);
        if (p < end && *p == (isObject ? '}' : ']')) {
          ++p;
          break;
        }
        open.push_back(isObject);
        if (!isObject) continue;  // its first element
        order.Open(start);
        goto name;
      }
      case 't':
        p = Word(p, end, "true", 4);
        break;
      case 'f':
        p = Word(p, end, "false", 5);
        break;
      case 'n':
        p = Word(p, end, "null", 4);
        break;
      default:
        p = Number(p, end);
        break;
    }
    if (!p) return false;

  after_value:
    if (open.empty()) return SkipBlanks(p, end) == end;
    p = SkipBlanks(p, end);
    if (p >= end) return false;
    if (*p == ',') {
      p = SkipBlanks(p + 1, end);
      if (!open.back()) continue;  // the next element
      goto name;
    }
    if (*p != (open.back() ? '}' : ']')) return false;
    ++p;
    if (open.back()) order.Close();
    open.pop_back();
    goto after_value;

  name : {
    // A member name at p (blanks skipped), its colon, then its value.
    if (p >= end || *p != '"') return false;
    bool escaped = false;
    const char* body = p + 1;
    p = StringBody(body, end, escaped);
    if (!p) return false;
    order.Note(std::string_view(body, static_cast<std::size_t>(p - body)), escaped);
    p = SkipBlanks(p + 1, end);
    if (p >= end || *p != ':') return false;
    p = SkipBlanks(p + 1, end);
  }
  }
}

}  // namespace

bool CheckStrictJson(std::string_view text, std::vector<std::size_t>& reordered) {
  NameOrder order;
  if (!Check(text.data(), text.data() + text.size(), order)) return false;
  reordered = order.TakeReordered();
  return true;
}
