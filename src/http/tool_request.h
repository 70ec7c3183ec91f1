#pragma once

// How the web request tool sends one hand-made request; shared by its window and `kavelin request`.

#include "http/request_api.h"
#include "text/runtime_text.h"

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

// Sends what the tool's five inputs hold: the address, the method index, the body (sent as its GBK
// bytes), the cookie and the header box. Every other parameter keeps its default.
HttpApiResult SendToolRequest(const RuntimeText& url, int method, const RuntimeText& body,
                              const RuntimeText& cookie, std::string_view headerBox);
