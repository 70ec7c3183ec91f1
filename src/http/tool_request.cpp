#include "http/tool_request.h"

#include "text/text_helpers.h"
#include "objects/name_value_list.h"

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

HttpApiResult SendToolRequest(const RuntimeText& url, int method, const RuntimeText& body,
                              const RuntimeText& cookie, std::string_view headerBox) {
  return HttpRequestApi({.url = url,
                         .method = method,
                         .postText = body,
                         .cookie = cookie,
                         .extraHeaders = ToolHeaderText(headerBox),
                         .postBytes = body});
}
