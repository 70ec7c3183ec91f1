#include "http/tool_request.h"

#include "text/text_helpers.h"
#include "objects/name_value_list.h"
#include "http/curl_exchange.h"
#include "http/declared_charset.h"
#include "text/codecs.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr size_t kLongestStretch = 64 * 1024;

// A cut in a long stretch without a byte below 0x40: after the last whole GBK pair (the bytes start
// on a character), or before the last byte that does not continue a UTF-8 character.
size_t LongStretchCut(std::string_view bytes, bool gbk) {
  size_t cut = 0;
  if (gbk) {
    for (size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      const size_t width = c >= 0x81 && c <= 0xFE ? 2 : 1;
      if (i + width > bytes.size()) break;
      i += width;
      cut = i;
    }
    return cut;
  }
  for (size_t i = bytes.size(); i > 0; --i)
    if ((static_cast<unsigned char>(bytes[i - 1]) & 0xC0) != 0x80) return i - 1;
  return bytes.size();
}

// Where the pending bytes may be cut: just after the last byte below 0x40, which is never part of a
// multi-byte character; all of them at the end.
size_t SafeCut(std::string_view bytes, size_t scanned, bool gbk) {
  for (size_t i = bytes.size(); i > scanned; --i)
    if (static_cast<unsigned char>(bytes[i - 1]) < 0x40) return i;
  return bytes.size() > kLongestStretch ? LongStretchCut(bytes, gbk) : 0;
}

bool IsGbkName(std::string_view charset) { return charset.empty() || charset == "gbk" || charset == "gb2312"; }

// How many bytes at the front are ASCII, eight at a time: most answers are mostly ASCII.
size_t AsciiPrefix(std::string_view bytes) {
  constexpr uint64_t kHighBits = 0x8080808080808080ULL;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

}  // namespace

bool ToolAnswerText::Emit(std::string_view gbk) {
  const size_t zero = gbk.find('\0');
  if (zero != std::string_view::npos) {
    gbk = gbk.substr(0, zero);
    ended_ = true;
  }
  if (!gbk.empty() && !output_(GbkToUtf8(gbk))) failed_ = true;
  return !failed_;
}

bool ToolAnswerText::Convert(std::string_view bytes) {
  if (bytes.empty()) return true;
  if (charset_.empty()) return Emit(bytes);
  if (utf8_) return EmitUtf8(bytes);
  return Emit(ConvertCharset(bytes, charset_, "GBK"));
}

// UTF-8 goes out as the GBK text made of it would read, without being made GBK text and back. Inside
// the text U+FEFF is a character, not a byte order mark to drop.
bool ToolAnswerText::EmitUtf8(std::string_view utf8) {
  const size_t zero = utf8.find('\0');
  if (zero != std::string_view::npos) {
    utf8 = utf8.substr(0, zero);
    ended_ = true;
  }
  if (!utf8.empty() && !output_(Utf8HeldAsGbk(utf8))) failed_ = true;
  return !failed_;
}

// ASCII reads the same in GBK, in UTF-8 and in the UTF-8 made of it, so it is passed on as it is.
bool ToolAnswerText::EmitAscii(std::string_view ascii) {
  const size_t zero = ascii.find('\0');
  if (zero != std::string_view::npos) {
    ascii = ascii.substr(0, zero);
    ended_ = true;
  }
  if (!ascii.empty() && !output_(ascii)) failed_ = true;
  return !failed_;
}

// In GBK and UTF-8 a character begins at every ASCII byte that follows another ASCII byte (or the
// start of the text), so the ASCII run in front of the pending bytes is text of its own.
bool ToolAnswerText::EmitAsciiFront() {
  if (!charset_.empty() && !utf8_) return true;
  const size_t ascii = AsciiPrefix(pending_);
  if (ascii == 0) return true;
  const bool ok = EmitAscii(std::string_view(pending_).substr(0, ascii));
  pending_.erase(0, ascii);
  scanned_ = scanned_ > ascii ? scanned_ - ascii : 0;
  return ok;
}

// The charset is read from the text's first 1024 bytes (up to a zero byte); until they are there the
// bytes wait.
bool ToolAnswerText::DecideCharset(bool atEnd) {
  const std::string_view text = std::string_view(pending_).substr(0, pending_.find('\0'));
  if (!atEnd && text.size() == pending_.size() && pending_.size() < http_detail::kCharsetWindow) return false;
  decided_ = true;
  RuntimeText charset = http_detail::DeclaredCharset(text);
  if (IsGbkName(charset) || ConvertCharset("a", charset, "GBK").empty()) return true;  // GBK, or unknown
  charset_ = charset;
  utf8_ = http_detail::EqualsIgnoringCase(charset, "utf-8") || http_detail::EqualsIgnoringCase(charset, "utf8");
  if (utf8_ && pending_.compare(0, 3, "\xEF\xBB\xBF") == 0) pending_.erase(0, 3);  // no part of the text
  return true;
}

bool ToolAnswerText::Add(std::string_view piece) {
  if (failed_) return false;
  if (ended_) return true;
  pending_.append(piece);
  if (!decided_ && !DecideCharset(false)) return true;
  if (!EmitAsciiFront()) return false;
  if (ended_) return true;
  const size_t cut = SafeCut(pending_, scanned_, charset_.empty());
  const bool ok = Convert(std::string_view(pending_).substr(0, cut));
  pending_.erase(0, cut);
  scanned_ = pending_.size();
  return ok;
}

bool ToolAnswerText::Finish() {
  if (failed_) return false;
  if (ended_) return true;
  if (!decided_) DecideCharset(true);
  const bool ok = Convert(pending_);
  pending_.clear();
  scanned_ = 0;
  return ok;
}

RuntimeText ToolHeaderText(std::string_view headerBox) {
  NameValueList pairs;
  for (const std::string& line : SplitText(headerBox, "\r\n", EmptyPieces::DropAll)) {
    std::vector<std::string> pieces = SplitText(line, ":", EmptyPieces::DropAll);
    if (pieces.size() == 2) pairs.Add(pieces[0], pieces[1]);
  }
  return pairs.ToHeaders();
}

ToolHeaderFault FindToolHeaderFault(std::string_view cookie, std::string_view headerBox) {
  if (cookie.find_first_of("\r\n") != std::string_view::npos) return ToolHeaderFault::kCookieLineBreak;
  for (const std::string& line : SplitText(headerBox, "\r\n"))
    if (line.find_first_of("\r\n") != std::string::npos) return ToolHeaderFault::kHeaderLineBreak;
  return ToolHeaderFault::kNone;
}

HttpApiResult SendToolRequest(const RuntimeText& url, int method, const RuntimeText& body, const RuntimeText& cookie,
                              std::string_view headerBox) {
  return HttpRequestApi({.url = url,
                         .method = method,
                         .postText = body,
                         .cookie = cookie,
                         .extraHeaders = ToolHeaderText(headerBox),
                         .maxBodyBytes = kToolAnswerCap,
                         .postBytes = body});
}

namespace {

// Hands the streamed answer to the caller's two functions.
class ToolAnswerSink : public HttpAnswerSink {
 public:
  ToolAnswerSink(const std::function<bool(std::string_view)>& headers, const ToolAnswerText::Output& text)
      : headers_(headers), text_(text) {}
  bool Headers(std::string_view raw) override { return headers_(raw); }
  bool Body(std::string_view piece) override { return text_.Add(piece); }
  bool Finish() { return text_.Finish(); }

 private:
  const std::function<bool(std::string_view)>& headers_;
  ToolAnswerText text_;
};

}  // namespace

HttpApiResult StreamToolRequest(const RuntimeText& url, int method, const RuntimeText& body, const RuntimeText& cookie,
                                std::string_view headerBox, int maxTimeSeconds,
                                const std::function<bool(std::string_view)>& headers,
                                const ToolAnswerText::Output& text) {
  ToolAnswerSink sink(headers, text);
  HttpApiResult result = HttpRequestApiStreamed({.url = url,
                                                 .method = method,
                                                 .postText = body,
                                                 .cookie = cookie,
                                                 .extraHeaders = ToolHeaderText(headerBox),
                                                 .maxTimeSeconds = maxTimeSeconds,
                                                 .postBytes = body},
                                                sink);
  if (!result.responseHeaders.empty()) sink.Finish();
  return result;
}
