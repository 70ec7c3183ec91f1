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

// Mostly-Chinese UTF-8 pages: characters GBK holds, ones it does not (Korean, an emoji, U+FEFF),
// malformed bytes among them and a stretch longer than the cut window.
std::vector<BodyCase> ChineseBodies() {
  const std::string head = "<meta charset=\"utf-8\">";
  const std::string line = "\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5\xEF\xBC\x8C\xE2\x82\xAC";  // 中文网页，€
  // Past the 1024 bytes the charset is read from, so a cut anywhere lets text out before the end.
  std::string lines = head;
  for (int i = 0; i < 60; ++i) lines += line + (i % 7 ? "" : "\n");
  std::string longLine;
  for (int i = 0; i < 4000; ++i) longLine += line;
  return {
      {"chinese utf-8 lines", lines + line + "\n" + line + line + "<br>" + line},
      {"chinese with characters gbk lacks",
       lines + line + "\xED\x95\x9C\xF0\x9F\x98\x80" + line + "\xEF\xBB\xBF" + line},
      {"chinese with malformed bytes",
       lines + line + "\xE4\xB8" + line + "\x80\xFF" + line + "\xED\xA0\x80" + line + "\xE4"},
      {"chinese without a byte below 0x40", head + longLine},
  };
}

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
  std::vector<BodyCase> bodies = {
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
  for (BodyCase& c : ChineseBodies()) bodies.push_back(std::move(c));
  return bodies;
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

// The Chinese pages cut in two at every byte give the text of the whole page.
TEST(ToolAnswerText, ChineseCutAtEveryByteGivesTheTextOfTheWholeBody) {
  LocalHttpServer server;
  for (const BodyCase& c : ChineseBodies()) {
    if (c.body.size() > 4096) continue;
    server.SetHandler([&c](const TestHttpRequest&) { return TestHttpResponse::Text(c.body); });
    const std::string whole = GbkToUtf8(SendToolRequest(server.Url("/"), 0, "", "", "").text);
    for (size_t cut = 0; cut <= c.body.size(); ++cut) {
      std::string out;
      ToolAnswerText text([&out](std::string_view utf8) {
        out.append(utf8);
        return true;
      });
      text.Add(std::string_view(c.body).substr(0, cut));
      text.Add(std::string_view(c.body).substr(cut));
      text.Finish();
      ASSERT_EQ(out, whole) << c.name << ", cut at " << cut;
    }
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
