#include "objects/strict_json_write.h"

#include "objects/json_escapes.h"
#include "objects/strict_json_pieces.h"
#include "objects/strict_json_scan.h"
#include "objects/strict_json_syntax.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

constexpr int kMaxGap = 100;  // the same cap the engine's encoder puts on an indent

// Short copies are made in blocks of this size, rounded up: the room asked for covers the excess.
constexpr std::size_t kShortCopy = 32;
constexpr std::size_t kShortIndent = 64;
static_assert(kShortCopy < JsonPieceOutput::kSlack && kShortIndent + 2 < JsonPieceOutput::kSlack);

constexpr char kBlanks[kShortIndent + 1] = "                                                                ";

inline bool IsNumberByte(char c) { return IsJsonDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// The text was checked, so blanks never run past its end.
inline const char* SkipBlanks(const char* p) {
  while (IsJsonBlank(*p)) ++p;
  return p;
}

// Just past the closing quote of the checked string whose opening quote is at `p`.
const char* SkipString(const char* p, const char* end) {
  ++p;
  for (;;) {
    p = SkipCopyableInString(p, end);
    if (*p == '"') return p + 1;
    p += *p == '\\' ? 2 : 1;
  }
}

// Just past the checked value at `p`.
const char* SkipValue(const char* p, const char* end) {
  int depth = 0;
  do {
    const char c = *p;
    if (c == '"') {
      p = SkipString(p, end);
    } else {
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++p;
    }
    if (depth > 0) continue;
    // A scalar at depth 0 runs to the next separator.
    if (c != '"' && c != '}' && c != ']') {
      while (*p != ',' && *p != '}' && *p != ']' && !IsJsonBlank(*p)) ++p;
    }
  } while (depth > 0);
  return p;
}

class Writer {
 public:
  Writer(std::string_view text, const std::vector<std::size_t>& reordered, int indent, const JsonWriteFunction& write)
      : begin_(text.data()),
        end_(text.data() + text.size()),
        reordered_(reordered),
        out_(write),
        gap_(static_cast<std::size_t>(std::clamp(indent, 0, kMaxGap))) {}

  void Run();

 private:
  struct Member {
    std::string name;   // decoded
    const char* value;  // where its (last) value starts
  };
  struct Frame {
    bool isObject = false;
    std::unique_ptr<std::vector<Member>> members;  // set for an object written in rearranged order
    std::size_t next = 0;
    const char* end = nullptr;  // just past a rearranged object
  };

  // Each writing routine takes the output cursor and gives back the one after what it wrote.

  char* Copy(char* o, const char* from, std::size_t n) {
    if (n <= kShortCopy && static_cast<std::size_t>(end_ - from) >= kShortCopy) {
      o = out_.Room(o);
      std::memcpy(o, from, kShortCopy);
      return o + n;
    }
    return out_.Put(out_.Room(o), from, n);
  }

  // After Room.
  char* NewLine(char* o) {
    if (gap_ == 0) return o;
    *o++ = '\n';
    const std::size_t blanks = frames_.size() * gap_;
    if (blanks <= kShortIndent) {
      std::memcpy(o, kBlanks, kShortIndent);
      return o + blanks;
    }
    return out_.PutBlanks(o, blanks);
  }
  // After Room.
  char* Colon(char* o) {
    *o++ = ':';
    if (gap_ != 0) *o++ = ' ';
    return o;
  }

  const char* String(const char* p, char*& o);
  const char* Escape(const char* p, char*& o);
  const char* LookedAt(const char* p, char*& o);
  const char* Number(const char* p, char*& o);
  bool Opens(const char* open) const;
  std::unique_ptr<std::vector<Member>> Rearranged(const char* p, const char*& end);
  static void SortIndicesFirst(std::vector<Member>& members);

  const char* const begin_;
  const char* const end_;
  const std::vector<std::size_t>& reordered_;
  JsonPieceOutput out_;
  const std::size_t gap_;
  std::vector<Frame> frames_;
  std::string scratch_;
};

// Writes the whole text in one loop, with an explicit stack of the open containers, so any depth of
// nesting is fine.
void Writer::Run() {
  const char* p = SkipBlanks(begin_);
  char* o = out_.Start();
  for (;;) {
    // A value at p (blanks skipped).
    switch (*p) {
      case '"':
        p = String(p, o);
        break;
      case '{':
      case '[': {
        const bool isObject = *p == '{';
        const char* open = p;
        p = SkipBlanks(p + 1);
        o = out_.Room(o);
        *o++ = *open;
        if (*p == (isObject ? '}' : ']')) {
          *o++ = *p++;
          break;
        }
        Frame& frame = frames_.emplace_back();
        frame.isObject = isObject;
        o = NewLine(o);
        if (isObject && Opens(open)) {
          frame.members = Rearranged(p, frame.end);
          goto rearranged_member;
        }
        if (isObject) goto name;
        continue;  // its first element
      }
      case 't':
      case 'n':
        o = Copy(o, p, 4);
        p += 4;
        break;
      case 'f':
        o = Copy(o, p, 5);
        p += 5;
        break;
      default:
        p = Number(p, o);
        break;
    }

  after_value:
    if (frames_.empty() || out_.stopped()) break;
    if (Frame& frame = frames_.back(); frame.members) {
      if (++frame.next < frame.members->size()) {
        o = out_.Room(o);
        *o++ = ',';
        o = NewLine(o);
        goto rearranged_member;
      }
      p = frame.end;
    } else {
      p = SkipBlanks(p);
      if (*p++ == ',') {
        o = out_.Room(o);
        *o++ = ',';
        o = NewLine(o);
        p = SkipBlanks(p);
        if (frame.isObject) goto name;
        continue;  // the next element
      }
    }
    {
      const char closer = frames_.back().isObject ? '}' : ']';
      frames_.pop_back();
      o = NewLine(out_.Room(o));
      *o++ = closer;
    }
    goto after_value;

  name:
    // A member name at p, its colon, then its value.
    p = SkipBlanks(String(p, o));
    p = SkipBlanks(p + 1);  // past the colon
    o = Colon(out_.Room(o));
    continue;

  rearranged_member : {
    const Frame& frame = frames_.back();
    const Member& member = (*frame.members)[frame.next];
    scratch_.clear();
    AppendJsonQuotedUtf8(scratch_, member.name);
    o = out_.Put(out_.Room(o), scratch_.data(), scratch_.size());
    o = Colon(out_.Room(o));
    p = member.value;
  }
  }
  out_.Flush(o);
}

// A string as the json2 rules write it, `p` at its opening quote; most are copied whole, quotes and
// all.
const char* Writer::String(const char* p, char*& o) {
  const char* stop = SkipCopyableInString(p + 1, end_);
  if (*stop == '"') {
    o = Copy(o, p, static_cast<std::size_t>(stop + 1 - p));
    return stop + 1;
  }
  o = Copy(o, p, static_cast<std::size_t>(stop - p));
  p = stop;
  while (*p != '"') {
    o = out_.Room(o);
    p = *p == '\\' ? Escape(p, o) : LookedAt(p, o);
    const char* next = SkipCopyableInString(p, end_);
    o = Copy(o, p, static_cast<std::size_t>(next - p));
    p = next;
  }
  o = out_.Room(o);
  *o++ = '"';
  return p + 1;
}

// The escape at `p` resolved, then written the json2 way (after Room).
const char* Writer::Escape(const char* p, char*& o) {
  const char kind = p[1];
  if (kind != 'u') {
    // \" \\ \b \f \n \r \t are written as they came; \/ is a plain slash.
    if (kind == '/') {
      *o++ = '/';
    } else {
      *o++ = '\\';
      *o++ = kind;
    }
    return p + 2;
  }
  auto cp = static_cast<std::uint32_t>(JsonHex4(p + 2, end_));
  if (cp >= 0xd800 && cp <= 0xdbff) {  // the checking pass made sure the low half follows
    const auto low = static_cast<std::uint32_t>(JsonHex4(p + 8, end_));
    o += WriteUtf8(0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00), o);
    return p + 12;
  }
  const auto c = static_cast<char16_t>(cp);
  o += JsonNeedsEscape(c) ? WriteJsonEscape(c, o) : WriteUtf8(cp, o);
  return p + 6;
}

// U+007F, or a character whose lead byte is that of one the json2 rules may escape (after Room).
const char* Writer::LookedAt(const char* p, char*& o) {
  const auto b0 = static_cast<unsigned char>(p[0]);
  const auto bits = [p](int k) { return static_cast<char16_t>(static_cast<unsigned char>(p[k]) & 0x3f); };
  std::size_t length = 1;
  char16_t c = b0;
  if (b0 >= 0xc0) {
    length = b0 < 0xe0 ? 2 : 3;
    c = length == 2 ? static_cast<char16_t>(((b0 & 0x1f) << 6) | bits(1))
                    : static_cast<char16_t>(((b0 & 0x0f) << 12) | (bits(1) << 6) | bits(2));
  }
  if (JsonNeedsEscape(c)) {
    o += WriteJsonEscape(c, o);
  } else {
    std::memcpy(o, p, length);
    o += length;
  }
  return p + length;
}

// Every number is written exactly as it was written.
const char* Writer::Number(const char* p, char*& o) {
  const char* start = p;
  while (p < end_ && IsNumberByte(*p)) ++p;
  o = Copy(o, start, static_cast<std::size_t>(p - start));
  return p;
}

bool Writer::Opens(const char* open) const {
  return !reordered_.empty() &&
         std::binary_search(reordered_.begin(), reordered_.end(), static_cast<std::size_t>(open - begin_));
}

// The members of the object whose first member is at `p`, in the engine's order: array indices
// ascending, then the other names in the order they first came; a repeated name takes its last
// value. `end` is set just past the object.
std::unique_ptr<std::vector<Writer::Member>> Writer::Rearranged(const char* p, const char*& end) {
  auto members = std::make_unique<std::vector<Member>>();
  std::unordered_map<std::string, std::size_t> positions;
  for (;;) {
    const char* nameEnd = SkipString(p, end_);
    std::string name;
    DecodeJsonStringBody(std::string_view(p + 1, static_cast<std::size_t>(nameEnd - p - 2)), name);
    p = nameEnd;
    while (IsJsonBlank(*p) || *p == ':') ++p;
    auto [where, added] = positions.emplace(name, members->size());
    if (added) {
      members->push_back(Member{std::move(name), p});
    } else {
      (*members)[where->second].value = p;
    }
    p = SkipBlanks(SkipValue(p, end_));
    if (*p++ == '}') break;
    p = SkipBlanks(p);
  }
  end = p;
  SortIndicesFirst(*members);
  return members;
}

void Writer::SortIndicesFirst(std::vector<Member>& members) {
  const auto firstName = std::stable_partition(members.begin(), members.end(), [](const Member& m) {
    std::uint32_t index;
    return JsonArrayIndexOf(m.name, &index);
  });
  std::sort(members.begin(), firstName, [](const Member& a, const Member& b) {
    std::uint32_t x = 0, y = 0;
    JsonArrayIndexOf(a.name, &x);
    JsonArrayIndexOf(b.name, &y);
    return x < y;
  });
}

}  // namespace

void WriteStrictJson(std::string_view text, const std::vector<std::size_t>& reordered, int indent,
                     const JsonWriteFunction& write) {
  Writer(text, reordered, indent, write).Run();
}
