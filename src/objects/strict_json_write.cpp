#include "objects/strict_json_write.h"

#include "objects/json_escapes.h"
#include "objects/strict_json_pieces.h"
#include "objects/strict_json_scan.h"
#include "objects/strict_json_syntax.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

constexpr int kMaxGap = 100;  // the same cap the engine's encoder puts on an indent

inline bool IsNumberByte(char c) { return IsJsonDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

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

  void Run() {
    p_ = begin_;
    SkipBlanks();
    Value();
    while (!frames_.empty() && !out_.stopped()) Step();
    out_.Flush();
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
    std::size_t next = 0;
    const char* end = nullptr;  // just past a rearranged object
  };

  void SkipBlanks() {
    while (IsJsonBlank(*p_)) ++p_;  // the text was checked, so a non-blank comes before the end
  }

  // One member of the innermost open container, or its end.
  void Step() {
    Frame& frame = frames_.back();
    if (frame.members) return RearrangedStep(frame);
    if (frame.fresh) {
      frame.fresh = false;
    } else {
      SkipBlanks();
      if (*p_++ != ',') return Close();
      Separator();
      SkipBlanks();
    }
    if (frame.isObject) Name();
    Value();
  }

  void RearrangedStep(Frame& frame) {
    if (frame.fresh) {
      frame.fresh = false;
    } else if (++frame.next < frame.members->size()) {
      Separator();
    } else {
      p_ = frame.end;
      return Close();
    }
    const Member& member = (*frame.members)[frame.next];
    scratch_.clear();
    AppendJsonQuotedUtf8(scratch_, member.name);
    out_.Put(scratch_.data(), scratch_.size());
    Colon();
    p_ = member.value;
    Value();
  }

  void NewLine() {
    if (gap_ == 0) return;
    out_.Put('\n');
    out_.PutBlanks(frames_.size() * gap_);
  }
  void Separator() {
    out_.Put(',');
    NewLine();
  }
  void Colon() {
    if (gap_ == 0) return out_.Put(':');
    out_.Put(": ", 2);
  }
  void Close() {
    const char closer = frames_.back().isObject ? '}' : ']';
    frames_.pop_back();
    NewLine();
    out_.Put(closer);
  }

  void Name() {
    String();
    SkipBlanks();
    ++p_;  // ':'
    SkipBlanks();
    Colon();
  }

  // Writes the value at p_: a scalar whole, a container only its opening (Step writes its members).
  void Value() {
    switch (*p_) {
      case '"':
        return String();
      case '{':
      case '[':
        return Open();
      case 't':
      case 'n':
        return Copy(4);
      case 'f':
        return Copy(5);
      default:
        return Number();
    }
  }

  void Copy(std::size_t length) {
    out_.Put(p_, length);
    p_ += length;
  }

  // Every number is written exactly as it was written.
  void Number() {
    const char* start = p_;
    while (p_ < end_ && IsNumberByte(*p_)) ++p_;
    out_.Put(start, static_cast<std::size_t>(p_ - start));
  }

  void Open() {
    const bool isObject = *p_ == '{';
    const char* open = p_++;
    SkipBlanks();
    if (*p_ == (isObject ? '}' : ']')) {
      ++p_;
      return out_.Put(isObject ? "{}" : "[]", 2);
    }
    out_.Put(*open);
    Frame& frame = frames_.emplace_back();
    frame.isObject = isObject;
    if (isObject && !reordered_.empty() &&
        std::binary_search(reordered_.begin(), reordered_.end(), static_cast<std::size_t>(open - begin_))) {
      frame.members = Rearranged(frame.end);
    }
    NewLine();
  }

  // A string as the json2 rules write it: most are copied whole, quotes and all.
  void String() {
    const char* stop = SkipCopyableInString(p_ + 1, end_);
    if (*stop == '"') {
      Copy(static_cast<std::size_t>(stop + 1 - p_));
      return;
    }
    out_.Put(p_, static_cast<std::size_t>(stop - p_));
    const char* p = stop;
    for (;;) {
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') break;
      p = c == '\\' ? Escape(p) : LookedAt(p);
      const char* next = SkipCopyableInString(p, end_);
      out_.Put(p, static_cast<std::size_t>(next - p));
      p = next;
    }
    out_.Put('"');
    p_ = p + 1;
  }

  // The escape at `p` resolved, then written the json2 way; returns where the text goes on.
  const char* Escape(const char* p) {
    const char kind = p[1];
    if (kind != 'u') {
      // \" \\ \b \f \n \r \t are written as they came; \/ is a plain slash.
      if (kind == '/') {
        out_.Put('/');
      } else {
        out_.Put(p, 2);
      }
      return p + 2;
    }
    auto cp = static_cast<std::uint32_t>(JsonHex4(p + 2, end_));
    if (cp >= 0xd800 && cp <= 0xdbff) {  // the checking pass made sure the low half follows
      const auto low = static_cast<std::uint32_t>(JsonHex4(p + 8, end_));
      out_.Commit(WriteUtf8(0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00), out_.Room(4)));
      return p + 12;
    }
    char* at = out_.Room(kLongestJsonEscape);
    out_.Commit(JsonNeedsEscape(static_cast<char16_t>(cp)) ? WriteJsonEscape(static_cast<char16_t>(cp), at)
                                                           : WriteUtf8(cp, at));
    return p + 6;
  }

  // U+007F or a character whose lead byte is that of one the json2 rules may escape.
  const char* LookedAt(const char* p) {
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
      out_.Commit(WriteJsonEscape(c, out_.Room(kLongestJsonEscape)));
    } else {
      out_.Put(p, length);
    }
    return p + length;
  }

  // The members of the object at p_ in the engine's order: array indices ascending, then the other
  // names in the order they first came; a repeated name takes its last value.
  std::unique_ptr<std::vector<Member>> Rearranged(const char*& end) {
    auto members = std::make_unique<std::vector<Member>>();
    std::unordered_map<std::string, std::size_t> positions;
    const char* p = p_;  // after '{' and blanks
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
      p = SkipValue(p, end_);
      while (IsJsonBlank(*p)) ++p;
      if (*p++ == '}') break;
      while (IsJsonBlank(*p)) ++p;
    }
    end = p;
    SortIndicesFirst(*members);
    return members;
  }

  static void SortIndicesFirst(std::vector<Member>& members) {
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

  const char* p_ = nullptr;
  const char* const begin_;
  const char* const end_;
  const std::vector<std::size_t>& reordered_;
  JsonPieceBuffer out_;
  const std::size_t gap_;
  std::vector<Frame> frames_;
  std::string scratch_;
};

}  // namespace

void WriteStrictJson(std::string_view text, const std::vector<std::size_t>& reordered, int indent,
                     const JsonWriteFunction& write) {
  Writer(text, reordered, indent, write).Run();
}
