#pragma once

// How the web request tool sends one hand-made request; shared by its window and `kavelin request`.

#include "http/request_api.h"
#include "text/runtime_text.h"

#include <functional>
#include <string>
#include <string_view>

// The extra-header text made from the tool's header box: the box is cut into lines at CR LF (empty
// lines dropped); a line that splits at ":" into exactly two non-empty pieces becomes a name-value
// pair (the value keeps its leading space), every other line is skipped; the pairs are joined as
// "name: value" lines. So "Accept: text/html" is sent as "Accept:  text/html", and a line whose value
// holds a colon ("Referer: http://x") is not sent.
RuntimeText ToolHeaderText(std::string_view headerBox);

// What stops the tool's cookie and header box from being sent: a line break (CR or LF) in the
// cookie, or a header line holding a stray CR or LF once the box is cut into lines at CR LF. Either
// would send a header of its own.
enum class ToolHeaderFault { kNone, kCookieLineBreak, kHeaderLineBreak };
ToolHeaderFault FindToolHeaderFault(std::string_view cookie, std::string_view headerBox);

// The largest answer body the tool keeps whole (for its window); a larger one is cut off there and
// flagged as bodyTooLarge.
constexpr size_t kToolAnswerCap = size_t(32) << 20;

// Sends what the tool's five inputs hold: the address, the method index, the body (sent as its GBK
// bytes), the cookie and the header box, keeping at most kToolAnswerCap bytes of the answer. Every
// other parameter keeps its default.
HttpApiResult SendToolRequest(const RuntimeText& url, int method, const RuntimeText& body, const RuntimeText& cookie,
                              std::string_view headerBox);

// The text the tool makes of an answer body, as UTF-8, built piece by piece as the body arrives: the
// body up to its first zero byte, read as GBK, unless its first 1024 bytes declare another charset
// the converter knows, which is then decoded (as HttpRequestApi does for the whole body). Pieces are
// converted only up to a byte below 0x40, which no multi-byte character of GBK, UTF-8 and the like
// holds, so the result is the text of the whole body; a stretch of 64 KiB without such a byte is
// converted as it is. ASCII in front of the pending bytes of a GBK or UTF-8 text needs no conversion
// and is passed on at once.
class ToolAnswerText {
 public:
  using Output = std::function<bool(std::string_view utf8)>;
  explicit ToolAnswerText(Output output) : output_(std::move(output)) {}
  // False once the output refused a piece.
  bool Add(std::string_view piece);
  bool Finish();

 private:
  bool DecideCharset(bool atEnd);
  bool Convert(std::string_view bytes);
  bool Emit(std::string_view gbk);
  bool EmitUtf8(std::string_view utf8);
  bool EmitAscii(std::string_view ascii);
  bool EmitAsciiFront();

  Output output_;
  std::string pending_;   // bytes not converted yet
  size_t scanned_ = 0;    // pending_ holds no byte below 0x40 before this
  bool decided_ = false;  // the charset is known
  RuntimeText charset_;   // empty: GBK
  bool utf8_ = false;     // charset_ names UTF-8
  bool ended_ = false;    // the text reached its zero byte
  bool failed_ = false;
};

// SendToolRequest with the answer's text streamed: `headers` gets the answer's raw headers once, then
// `text` gets its text as UTF-8 in pieces (see ToolAnswerText). `maxTimeSeconds` > 0 limits the whole
// exchange. A false from either stops the transfer.
HttpApiResult StreamToolRequest(const RuntimeText& url, int method, const RuntimeText& body, const RuntimeText& cookie,
                                std::string_view headerBox, int maxTimeSeconds,
                                const std::function<bool(std::string_view)>& headers,
                                const ToolAnswerText::Output& text);
