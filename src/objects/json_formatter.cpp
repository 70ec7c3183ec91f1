#include "objects/json_formatter.h"

#include "text/codecs.h"
#include "objects/json_encoder.h"
#include "objects/script_engine_service.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Native path. The first pass checks the whole text and finds the objects whose members cannot
// be written in the order they were read; the second pass writes, trusting the first. Neither
// recurses, so any depth of nesting is fine.

constexpr size_t kMaxGap = 100;  // the same cap the engine's encoder puts on an indent

enum ByteClass : uint8_t {
  kPlain = 0,
  kQuote,  // '"'
  kBackslash,
  kControl,       // below 0x20: not allowed raw in a JSON text
  kEscapedAscii,  // 0x7f: allowed raw, written as an escape
  kMultiByte,     // lead byte of a sequence that may hold a character written as an escape
  kOtherLead,     // any other byte of 0x80 and up
};

struct ByteTable {
  uint8_t classes[256];
  constexpr ByteTable() : classes() {
    for (int b = 0; b < 256; ++b) {
      uint8_t c = kPlain;
      if (b < 0x20)
        c = kControl;
      else if (b == '"')
        c = kQuote;
      else if (b == '\\')
        c = kBackslash;
      else if (b == 0x7f)
        c = kEscapedAscii;
      else if (b >= 0x80)
        c = kOtherLead;
      classes[b] = c;
    }
    // Leads of the two- and three-byte forms of the characters the encoder escapes:
    // U+0080-U+00BF, U+0600-U+063F, U+0700-U+073F, U+1780-U+17BF, U+2000-U+20BF, U+FEC0-U+FFFF.
    for (int b : {0xc2, 0xd8, 0xdc, 0xe1, 0xe2, 0xef}) classes[b] = kMultiByte;
  }
};
constexpr ByteTable kBytes;

inline uint8_t ClassOf(char c) { return kBytes.classes[static_cast<unsigned char>(c)]; }

inline bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the valid UTF-8 sequence at `p` (lead byte 0x80 or above), or 0.
size_t Utf8SequenceLength(const char* p, const char* end, uint32_t* codePoint) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  auto cont = [&](size_t k) { return p + k < end && (static_cast<unsigned char>(p[k]) & 0xc0) == 0x80; };
  auto bits = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(p[k]) & 0x3f); };
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    if (!cont(1)) return 0;
    *codePoint = ((b0 & 0x1fu) << 6) | bits(1);
    return 2;
  }
  if (b0 >= 0xe0 && b0 <= 0xef) {
    if (!cont(1) || !cont(2)) return 0;
    const uint32_t cp = ((b0 & 0x0fu) << 12) | (bits(1) << 6) | bits(2);
    if (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff)) return 0;  // overlong or a surrogate
    *codePoint = cp;
    return 3;
  }
  if (b0 >= 0xf0 && b0 <= 0xf4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    const uint32_t cp = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    if (cp < 0x10000 || cp > 0x10ffff) return 0;
    *codePoint = cp;
    return 4;
  }
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at `p`, or -1.
int32_t Hex4(const char* p, const char* end) {
  if (end - p < 4) return -1;
  int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(p[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// The characters of a string body (between its quotes) known to be valid, escapes resolved.
void DecodeStringBody(std::string_view body, std::string& out) {
  out.clear();
  const char* p = body.data();
  const char* end = p + body.size();
  while (p < end) {
    const char* backslash = static_cast<const char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)));
    if (!backslash) {
      out.append(p, end);
      break;
    }
    out.append(p, backslash);
    p = backslash + 1;
    const char kind = *p++;
    switch (kind) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        uint32_t cp = static_cast<uint32_t>(Hex4(p, end));
        p += 4;
        if (cp >= 0xd800 && cp <= 0xdbff) {  // the first pass made sure the low half follows
          const auto low = static_cast<uint32_t>(Hex4(p + 2, end));
          cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
          p += 6;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        out += kind;
        break;  // '"', '\\', '/'
    }
  }
}

// True when the key is an array index (a canonical decimal below 2^32 - 1); such member names come
// first in the engine's enumeration order, ascending.
bool ArrayIndexOf(std::string_view key, uint32_t* index) {
  if (key.empty() || key.size() > 10 || !IsDigit(key[0]) || (key[0] == '0' && key.size() > 1)) return false;
  uint64_t value = 0;
  for (char c : key) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value >= 0xffffffffull) return false;
  *index = static_cast<uint32_t>(value);
  return true;
}

struct StringScan {
  const char* end = nullptr;  // just past the closing quote
  bool hasEscape = false;     // holds a backslash
  bool plain = false;         // can be copied as it is: no backslash and nothing the encoder escapes
};

// Scans a string that the first pass accepted; `p` is at the opening quote.
StringScan ScanValidString(const char* p) {
  StringScan scan;
  scan.plain = true;
  ++p;
  for (;;) {
    switch (ClassOf(*p)) {
      case kPlain:
      case kOtherLead:
        ++p;
        break;
      case kQuote:
        scan.end = p + 1;
        return scan;
      case kBackslash:
        scan.hasEscape = true;
        scan.plain = false;
        p += 2;
        break;
      case kEscapedAscii:
        scan.plain = false;
        ++p;
        break;
      case kMultiByte: {
        const auto b0 = static_cast<unsigned char>(p[0]);
        char16_t c = b0 < 0xe0 ? static_cast<char16_t>(((b0 & 0x1f) << 6) | (p[1] & 0x3f))
                               : static_cast<char16_t>(((b0 & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
        if (JsonNeedsEscape(c)) scan.plain = false;
        p += b0 < 0xe0 ? 2 : 3;
        break;
      }
      default:  // control characters never reach here
        ++p;
        break;
    }
  }
}

// ---- first pass ----

class Validator {
 public:
  explicit Validator(std::string_view text) : p_(text.data()), begin_(text.data()), end_(text.data() + text.size()) {}

  // True when the text is strict JSON the native path can write; `reordered` receives the offsets
  // of the objects whose members must be rearranged, ascending.
  bool Run(std::vector<size_t>& reordered) {
    SkipBlanks();
    if (!Value()) return false;
    for (;;) {
      SkipBlanks();
      if (frames_.empty()) break;
      Frame& frame = frames_.back();
      if (frame.fresh) {
        frame.fresh = false;
        if (frame.isObject && !Key()) return false;
        if (!Value()) return false;
        continue;
      }
      if (p_ >= end_) return false;
      const char c = *p_++;
      if (c == ',') {
        SkipBlanks();
        if (frame.isObject && !Key()) return false;
        if (!Value()) return false;
      } else if (c == (frame.isObject ? '}' : ']')) {
        if (frame.isObject) {
          if (frame.reorder) reordered_.push_back(frame.start);
          keys_.resize(frame.keyStart);
        }
        frames_.pop_back();
      } else {
        return false;
      }
    }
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
    uint32_t lastIndex = 0;
    size_t start = 0;                                             // offset of '{'
    size_t keyStart = 0;                                          // this object's names are keys_[keyStart...]
    std::unique_ptr<std::unordered_set<std::string_view>> names;  // once there are many
  };

  void SkipBlanks() {
    while (p_ < end_ && IsBlank(*p_)) ++p_;
  }

  // A value; a container only opens (its frame is pushed; the loop in Run reads its members) or is
  // read whole when empty.
  bool Value() {
    if (p_ >= end_) return false;
    switch (*p_) {
      case '"':
        return String(nullptr);
      case '{': {
        const size_t start = static_cast<size_t>(p_ - begin_);
        ++p_;
        SkipBlanks();
        if (p_ < end_ && *p_ == '}') {
          ++p_;
          return true;
        }
        Frame frame;
        frame.isObject = true;
        frame.start = start;
        frame.keyStart = keys_.size();
        frames_.push_back(std::move(frame));
        return true;
      }
      case '[':
        ++p_;
        SkipBlanks();
        if (p_ < end_ && *p_ == ']') {
          ++p_;
          return true;
        }
        frames_.push_back(Frame());
        return true;
      case 't':
        return Word("true");
      case 'f':
        return Word("false");
      case 'n':
        return Word("null");
      default:
        return Number();
    }
  }

  bool Word(const char* word) {
    const size_t length = std::strlen(word);
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
    p_ += length;
    SkipBlanks();
    return true;
  }

  bool Number() {
    const char* p = p_;
    if (p < end_ && *p == '-') ++p;
    if (p >= end_ || !IsDigit(*p)) return false;
    if (*p == '0') {
      ++p;
    } else {
      while (p < end_ && IsDigit(*p)) ++p;
    }
    if (p < end_ && *p == '.') {
      ++p;
      if (p >= end_ || !IsDigit(*p)) return false;
      while (p < end_ && IsDigit(*p)) ++p;
    }
    if (p < end_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < end_ && (*p == '+' || *p == '-')) ++p;
      if (p >= end_ || !IsDigit(*p)) return false;
      while (p < end_ && IsDigit(*p)) ++p;
    }
    p_ = p;
    SkipBlanks();
    return true;
  }

  // A string at p_; its characters go to `decoded` when given (only when it has escapes, else the
  // body is the text itself and `*body` points at it).
  bool String(std::string_view* body, bool* hasEscape = nullptr) {
    const char* start = ++p_;
    bool escaped = false;
    for (;;) {
      if (p_ >= end_) return false;
      const uint8_t cls = ClassOf(*p_);
      if (cls == kPlain || cls == kEscapedAscii) {
        ++p_;
      } else if (cls == kQuote) {
        break;
      } else if (cls == kBackslash) {
        escaped = true;
        if (!Escape()) return false;
      } else if (cls == kControl) {
        return false;
      } else {
        uint32_t cp;
        const size_t length = Utf8SequenceLength(p_, end_, &cp);
        if (length == 0) return false;
        p_ += length;
      }
    }
    if (body) *body = std::string_view(start, static_cast<size_t>(p_ - start));
    if (hasEscape) *hasEscape = escaped;
    ++p_;  // the closing quote
    SkipBlanks();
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
      case 'u': {
        const int32_t unit = Hex4(p_, end_);
        if (unit < 0) return false;
        p_ += 4;
        if (unit >= 0xdc00 && unit <= 0xdfff) return false;  // a lone low surrogate: left to the engine
        if (unit >= 0xd800 && unit <= 0xdbff) {
          // Only a pair makes a character; a lone half has no UTF-8 form.
          if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return false;
          const int32_t low = Hex4(p_ + 2, end_);
          if (low < 0xdc00 || low > 0xdfff) return false;
          p_ += 6;
        }
        return true;
      }
      default:
        return false;
    }
  }

  // A member name and its colon, checked against the names before it in the same object.
  bool Key() {
    if (p_ >= end_ || *p_ != '"') return false;
    std::string_view body;
    bool hasEscape = false;
    if (!String(&body, &hasEscape)) return false;
    if (p_ >= end_ || *p_ != ':') return false;
    ++p_;
    SkipBlanks();

    Frame& frame = frames_.back();
    std::string_view name = body;
    if (hasEscape) {
      decodedNames_.emplace_back();
      DecodeStringBody(body, decodedNames_.back());
      name = decodedNames_.back();
    }
    if (frame.reorder) return true;  // written through the slow way anyway
    uint32_t index;
    if (ArrayIndexOf(name, &index)) {
      if (frame.seenName || (frame.seenIndex && index <= frame.lastIndex)) frame.reorder = true;
      frame.seenIndex = true;
      frame.lastIndex = index;
    } else {
      frame.seenName = true;
    }
    // A repeated name keeps its first place; that needs the slow way too.
    constexpr size_t kLinearLimit = 12;
    const size_t count = keys_.size() - frame.keyStart;
    if (frame.names) {
      if (!frame.names->insert(name).second) frame.reorder = true;
    } else {
      for (size_t i = frame.keyStart; i < keys_.size(); ++i) {
        if (keys_[i] == name) {
          frame.reorder = true;
          break;
        }
      }
      if (count + 1 > kLinearLimit && !frame.reorder) {
        frame.names = std::make_unique<std::unordered_set<std::string_view>>(
            keys_.begin() + static_cast<ptrdiff_t>(frame.keyStart), keys_.end());
        frame.names->insert(name);
      }
    }
    keys_.push_back(name);
    return true;
  }

  const char* p_;
  const char* const begin_;
  const char* const end_;
  std::vector<Frame> frames_;
  std::vector<std::string_view> keys_;
  std::deque<std::string> decodedNames_;
  std::vector<size_t> reordered_;
};

// ---- second pass ----

class Writer {
 public:
  Writer(std::string_view text, const std::vector<size_t>& reordered, int indent, const JsonWriteFunction& write)
      : begin_(text.data()),
        end_(text.data() + text.size()),
        reordered_(reordered),
        write_(write),
        gap_(static_cast<size_t>(std::clamp(indent, 0, static_cast<int>(kMaxGap)))) {
    out_.reserve(kFlushSize + 4096);
  }

  void Run() {
    p_ = begin_;
    SkipBlanks();
    Value();
    while (!frames_.empty() && !stopped_) {
      Frame& frame = frames_.back();
      if (frame.fresh) {
        frame.fresh = false;
        if (frame.members) {
          OrderedMember(frame);
        } else {
          if (frame.isObject) StreamedKey();
          Value();
        }
        continue;
      }
      if (frame.members) {
        if (++frame.next < frame.members->size()) {
          Separator(frame);
          OrderedMember(frame);
        } else {
          p_ = frame.end;
          Close(frame);
        }
        continue;
      }
      SkipBlanks();
      const char c = *p_++;
      if (c == ',') {
        Separator(frame);
        SkipBlanks();
        if (frame.isObject) StreamedKey();
        Value();
      } else {
        Close(frame);
      }
    }
    Flush();
  }

 private:
  struct Member {
    std::string name;   // decoded
    const char* value;  // where its (last) value starts
  };
  struct Frame {
    bool isObject = false;
    bool fresh = true;                             // its first member is still to come
    std::unique_ptr<std::vector<Member>> members;  // set for an object written in rearranged order
    size_t next = 0;
    const char* end = nullptr;  // just past a rearranged object
  };
  static constexpr size_t kFlushSize = kJsonPieceSize;

  void SkipBlanks() {
    while (IsBlank(*p_)) ++p_;  // the text is valid, so a non-blank comes before the end
  }
  void Put(std::string_view s) { out_.append(s); }
  void Put(char c) { out_ += c; }
  void MaybeFlush() {
    if (out_.size() >= kFlushSize) Flush();
  }
  void Flush() {
    if (!out_.empty() && !stopped_) stopped_ = !write_(out_);
    out_.clear();
  }
  // Deep nesting makes long indents (a million levels, four blanks each, is 4 MB a line): they go
  // out in pieces like everything else.
  void NewLine() {
    if (gap_ == 0) return;
    out_ += '\n';
    for (size_t blanks = frames_.size() * gap_; blanks > 0 && !stopped_;) {
      MaybeFlush();
      const size_t n = std::min(blanks, kFlushSize - std::min(out_.size(), kFlushSize));
      out_.append(n, ' ');
      blanks -= n;
    }
  }
  void Separator(const Frame&) {
    out_ += ',';
    NewLine();
  }

  void Close(const Frame& frame) {
    const char closer = frame.isObject ? '}' : ']';
    frames_.pop_back();
    NewLine();
    Put(closer);
    MaybeFlush();
  }

  void StringAt(const char*& p) {
    const StringScan scan = ScanValidString(p);
    if (scan.plain) {
      out_.append(p, scan.end);
    } else {
      const std::string_view body(p + 1, static_cast<size_t>(scan.end - p - 2));
      if (scan.hasEscape) {
        DecodeStringBody(body, scratch_);
        AppendJsonQuotedUtf8(out_, scratch_);
      } else {
        AppendJsonQuotedUtf8(out_, body);
      }
    }
    p = scan.end;
  }

  void StreamedKey() {
    StringAt(p_);
    Put(gap_ ? ": " : ":");
    SkipBlanks();
    ++p_;  // ':'
    SkipBlanks();
  }

  void OrderedMember(Frame& frame) {
    const Member& member = (*frame.members)[frame.next];
    AppendJsonQuotedUtf8(out_, member.name);
    Put(gap_ ? ": " : ":");
    p_ = member.value;
    Value();
  }

  // Writes a value at p_: a scalar whole, a container only its opening (the loop in Run writes its
  // members).
  void Value() {
    const char c = *p_;
    if (c == '"') {
      StringAt(p_);
    } else if (c == '{' || c == '[') {
      const bool isObject = c == '{';
      const char* open = p_++;
      SkipBlanks();
      if (*p_ == (isObject ? '}' : ']')) {
        ++p_;
        Put(isObject ? "{}" : "[]");
        return;
      }
      Put(c);
      Frame frame;
      frame.isObject = isObject;
      if (isObject && std::binary_search(reordered_.begin(), reordered_.end(), static_cast<size_t>(open - begin_))) {
        frame.members = Rearranged(frame.end);
      }
      frames_.push_back(std::move(frame));
      NewLine();
      MaybeFlush();  // nothing but openings may follow for a long time
      return;
    } else {
      const char* start = p_;
      if (c == 't' || c == 'n') {
        p_ += 4;
      } else if (c == 'f') {
        p_ += 5;
      } else {
        while (p_ < end_ && (IsDigit(*p_) || *p_ == '-' || *p_ == '+' || *p_ == '.' || *p_ == 'e' || *p_ == 'E')) ++p_;
      }
      out_.append(start, p_);
    }
    MaybeFlush();
  }

  // Skips a valid value at p.
  static const char* SkipValue(const char* p) {
    int depth = 0;
    do {
      const char c = *p;
      if (c == '"') {
        p = ScanValidString(p).end;
      } else if (c == '{' || c == '[') {
        ++depth;
        ++p;
      } else if (c == '}' || c == ']') {
        --depth;
        ++p;
      } else {
        ++p;
      }
      if (depth > 0) continue;
      // A scalar at depth 0 runs to the next separator.
      if (c != '"' && c != '}' && c != ']') {
        while (*p != ',' && *p != '}' && *p != ']' && !IsBlank(*p)) ++p;
      }
    } while (depth > 0);
    return p;
  }

  // The members of the object at p_ in the engine's order: array indices ascending, then the other
  // names in the order they first came; a repeated name takes its last value.
  std::unique_ptr<std::vector<Member>> Rearranged(const char*& end) {
    auto members = std::make_unique<std::vector<Member>>();
    std::unordered_map<std::string, size_t> positions;
    const char* p = p_;  // after '{' and blanks
    for (;;) {
      const StringScan scan = ScanValidString(p);
      std::string name;
      const std::string_view body(p + 1, static_cast<size_t>(scan.end - p - 2));
      if (scan.hasEscape) {
        DecodeStringBody(body, name);
      } else {
        name.assign(body);
      }
      p = scan.end;
      while (IsBlank(*p) || *p == ':') ++p;
      auto [where, added] = positions.emplace(name, members->size());
      if (added) {
        members->push_back(Member{std::move(name), p});
      } else {
        (*members)[where->second].value = p;
      }
      p = SkipValue(p);
      while (IsBlank(*p)) ++p;
      if (*p++ == '}') break;
      while (IsBlank(*p)) ++p;
    }
    end = p;
    std::stable_partition(members->begin(), members->end(), [](const Member& m) {
      uint32_t index;
      return ArrayIndexOf(m.name, &index);
    });
    const auto firstName = std::find_if(members->begin(), members->end(), [](const Member& m) {
      uint32_t index;
      return !ArrayIndexOf(m.name, &index);
    });
    std::sort(members->begin(), firstName, [](const Member& a, const Member& b) {
      uint32_t x = 0, y = 0;
      ArrayIndexOf(a.name, &x);
      ArrayIndexOf(b.name, &y);
      return x < y;
    });
    return members;
  }

  const char* p_ = nullptr;
  const char* const begin_;
  const char* const end_;
  const std::vector<size_t>& reordered_;
  const JsonWriteFunction& write_;
  const size_t gap_;
  std::vector<Frame> frames_;
  std::string out_;
  std::string scratch_;
  bool stopped_ = false;  // the receiver refused a piece: nothing more is written
};

}  // namespace

bool FormatStrictJson(std::string_view utf8, int indent, const JsonWriteFunction& write) {
  std::vector<size_t> reordered;
  if (!Validator(utf8).Run(reordered)) return false;
  Writer(utf8, reordered, indent, write).Run();
  return true;
}

std::optional<std::string> FormatStrictJson(std::string_view utf8, int indent) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 2);
  if (!FormatStrictJson(utf8, indent, [&out](std::string_view piece) {
        out.append(piece);
        return true;
      }))
    return std::nullopt;
  return out;
}

std::optional<QString> FormatJsonByEngine(const QString& text, int indent, QString* error) {
  return FormatJsonInScriptEngineModule(text, indent, error);
}

std::optional<std::string> FormatJsonUtf8(std::string_view utf8, int indent, QString* error) {
  if (std::optional<std::string> native = FormatStrictJson(utf8, indent)) return native;
  std::optional<QString> formatted =
      FormatJsonByEngine(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), indent, error);
  if (!formatted) return std::nullopt;
  return formatted->toStdString();
}

std::optional<RuntimeText> FormatJsonForDisplay(const RuntimeText& gbk) {
  const RuntimeBytes utf8 = GbkToUtf8(gbk);
  if (std::optional<std::string> native = FormatStrictJson(utf8, 4)) return Utf8ToGbk(*native);
  std::optional<QString> formatted = FormatJsonByEngine(GbkToQString(gbk), 4);
  if (!formatted) return std::nullopt;
  return QStringToGbk(*formatted);
}

std::optional<QString> FormatEditorTextAsJson(const QString& editorText) {
  std::optional<RuntimeText> formatted = FormatJsonForDisplay(QStringToGbk(editorText));
  if (!formatted) return std::nullopt;
  return GbkToQString(*formatted);
}
