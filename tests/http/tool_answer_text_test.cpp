// The request tool's answer text built as the body arrives, against the text of the whole body.

#include "http/request_api.h"
#include "http/tool_request.h"
#include "support/local_http_server.h"
#include "text/codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BodyCase {
  const char* name;
  std::string body;
};

// GBK pairs whose trail bytes are letters, UTF-8 and Big5 pages, zero bytes, a byte order mark,
// a charset the converter does not know and stretches longer than the cut window.
std::vector<BodyCase> Bodies() {
  const std::string gbk = "\xD6\xD0\xCE\xC4\xB0\x41\x81\x7A";  // 中文 and pairs with trails 'A', 'z'
  const std::string utf8Head = "<meta charset=\"utf-8\">";
  std::string longGbk;
  for (int i = 0; i < 40000; ++i) longGbk += "\xB0\x41";
  std::string longUtf8 = utf8Head;
  for (int i = 0; i < 30000; ++i) longUtf8 += "\xE4\xB8\xAD";
  // Long ASCII runs between characters that need converting, at every offset of the pieces.
  const std::string letters(70001, 'k');
  const std::string mixedGbk = letters + gbk + letters + "\xD6" + letters + gbk;
  const std::string mixedUtf8 = utf8Head + letters + "\xE4\xB8\xAD" + letters + "\xF0\x9F\x98\x80" + letters;
  return {
      {"gbk without a charset", "<p>" + gbk + "</p>\n" + gbk + gbk},
      {"utf-8 page", utf8Head + "<p>\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 and \xE2\x82\xAC</p>"},
      {"utf-8 page with a byte order mark", "\xEF\xBB\xBF" + utf8Head + "\xE4\xB8\xAD"},
      {"big5 page", "<meta charset=big5><p>\xA4\xA4\xA4\xE5</p>"},
      {"charset declared past 1024 bytes", std::string(1100, ' ') + utf8Head + "\xE4\xB8\xAD"},
      {"unknown charset", "<meta charset=\"no-such-set\">" + gbk},
      {"zero byte ends the text", "<p>" + gbk + std::string(1, '\0') + "hidden</p>"},
      {"zero byte in a utf-8 page", utf8Head + "\xE4\xB8\xAD" + std::string(1, '\0') + "hidden"},
      {"invalid bytes", std::string("a\xFF\x80\xD6") + "<" + "\xD6"},
      {"long gbk stretch", longGbk},
      {"long utf-8 stretch", longUtf8},
      {"long ascii runs in gbk", mixedGbk},
      {"long ascii runs in utf-8", mixedUtf8},
      {"zero byte in a long ascii run", letters + gbk + letters + std::string(1, '\0') + gbk},
      // U+FEFF inside the text is a character, not a byte order mark.
      {"utf-8 U+FEFF after ascii", utf8Head + std::string(1100, ' ') + "a\xEF\xBB\xBF<\xEF\xBB\xBF\xE4\xB8\xAD"},
      {"empty", ""},
  };
}

std::string Streamed(std::string_view body, size_t pieceSize) {
  std::string out;
  ToolAnswerText text([&out](std::string_view utf8) {
    out.append(utf8);
    return true;
  });
  for (size_t at = 0; at < body.size(); at += pieceSize) EXPECT_TRUE(text.Add(body.substr(at, pieceSize)));
  EXPECT_TRUE(text.Finish());
  return out;
}

TEST(ToolAnswerText, PiecesOfAnySizeGiveTheTextOfTheWholeBody) {
  LocalHttpServer server;
  for (const BodyCase& c : Bodies()) {
    server.SetHandler([&c](const TestHttpRequest&) { return TestHttpResponse::Text(c.body); });
    const std::string whole = GbkToUtf8(SendToolRequest(server.Url("/"), 0, "", "", "").text);
    for (size_t pieceSize : {size_t(1), size_t(2), size_t(3), size_t(1000), size_t(1) << 20})
      EXPECT_EQ(Streamed(c.body, pieceSize), whole) << c.name << ", pieces of " << pieceSize;

    std::string headers, streamed;
    HttpApiResult r = StreamToolRequest(
        server.Url("/"), 0, "", "", "", 0,
        [&](std::string_view raw) {
          headers.append(raw);
          return true;
        },
        [&](std::string_view utf8) {
          streamed.append(utf8);
          return true;
        });
    EXPECT_EQ(streamed, whole) << c.name;
    EXPECT_EQ(headers, r.responseHeaders) << c.name;
    EXPECT_TRUE(r.text.empty() && r.responseBytes.empty()) << c.name;  // nothing kept
  }
}

TEST(ToolAnswerText, RefusedOutputStopsTheTransfer) {
  LocalHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text(std::string(1 << 22, 'x')); });
  size_t written = 0;
  HttpApiResult r = StreamToolRequest(
      server.Url("/"), 0, "", "", "", 0, [](std::string_view) { return true; },
      [&](std::string_view utf8) {
        written += utf8.size();
        return false;
      });
  EXPECT_TRUE(r.bodyCut);
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, size_t(1) << 22);
}

// A followed redirect's own body is not part of the answer; an answer without a body still gives
// its headers.
TEST(ToolAnswerText, RedirectBodiesAreDroppedAndEmptyAnswersGiveTheirHeaders) {
  LocalHttpServer server([](const TestHttpRequest& req) {
    if (req.path == "/old") {
      TestHttpResponse r = TestHttpResponse::Redirect("/new");
      r.body = "moved";
      return r;
    }
    if (req.path == "/empty") return TestHttpResponse::Text("", "text/plain", 204);
    return TestHttpResponse::Text("here");
  });
  for (const auto& [path, expected, status] :
       {std::tuple{"/old", "here", "200 OK"}, std::tuple{"/empty", "", "204 No Content"}}) {
    std::string headers, text;
    HttpApiResult r = StreamToolRequest(
        server.Url(path), 0, "", "", "", 0,
        [&](std::string_view raw) {
          headers.append(raw);
          return true;
        },
        [&](std::string_view utf8) {
          text.append(utf8);
          return true;
        });
    EXPECT_EQ(text, expected) << path;
    EXPECT_EQ(r.status, status) << path;
    EXPECT_EQ(headers, r.responseHeaders) << path;
  }
}

}  // namespace
