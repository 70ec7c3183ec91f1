#pragma once

// A stand-in for the mail host's notes service, started by the tests on 127.0.0.1. It serves the
// note-list page in the shape the listing pattern cuts apart (one note per line, UTF-8, as the mail
// host declares it), applies the note_edit and note_mgr form posts to its own store, and serves a
// start page and a signed-in page for the mailbox window. Every request is recorded byte for byte
// by the underlying LocalHttpServer (server()).
//
// Only a request with the service's "sid" in its query and the session cookie item in its Cookie
// header is signed in; any other gets a list without notes, and its forms change nothing, like an
// expired session. A note form answers with an "errcode": "0" when the note was kept, another code
// when the note to overwrite is not there. Every answer also sets a cookie, so a caller that let the answer's cookies
// into its own session cookie would show it.
//
// Header-only, because a test folder builds only its *_test.cpp and tst_*.cpp files.

#include "text/qt_codecs.h"
#include "support/local_http_server.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

struct Note {
  std::string id;
  QString title;
  QString text;
  QString time;
};

// "%XX" escapes and "+" back to bytes.
inline std::string UrlDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// The raw value of `name` in an "a=1&b=2" text; `found` tells a missing field from an empty one.
inline std::string FormField(const std::string& form, const std::string& name, bool* found = nullptr) {
  size_t pos = 0;
  while (pos < form.size()) {
    size_t end = form.find('&', pos);
    if (end == std::string::npos) end = form.size();
    std::string piece = form.substr(pos, end - pos);
    size_t eq = piece.find('=');
    if (piece.substr(0, eq) == name) {
      if (found) *found = true;
      return eq == std::string::npos ? std::string() : piece.substr(eq + 1);
    }
    pos = end + 1;
  }
  if (found) *found = false;
  return {};
}

// The note-list page of a set of notes, one note per line, as the mail host lays it out: spaces of
// the digest as "&nbsp;", other markup characters escaped.
inline std::string ListPage(const std::vector<Note>& notes) {
  QString page = QStringLiteral(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
      "<title>notes</title></head><body>\n<table class=\"list\">\n");
  for (const Note& n : notes) {
    QString digest = n.text.toHtmlEscaped();
    digest.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral(" "));
    digest.replace(QStringLiteral(" "), QStringLiteral("&nbsp;"));
    page += QStringLiteral(
                "<tr class=\"i\"><td class=\"cx\"><input type=\"checkbox\"/></td><td><span id=\"star_%1\" "
                "class=\"star\"></span></td><td class=\"t\"><a href=\"#\"><b class=\"black normal\">%2</b>  "
                "<span class=\"graytext\">- %3</span>&nbsp;</td><td width=\"10\"></td><td width=\"90\"><span>"
                "%4</span></td></tr>\n")
                .arg(QString::fromStdString(n.id), n.title.toHtmlEscaped(), digest, n.time.toHtmlEscaped());
  }
  page += QStringLiteral("</table>\n</body></html>\n");
  return page.toStdString();
}

class NotesService {
 public:
  // `sid` and `sessionCookie` (one name=value item) are the session the service accepts.
  NotesService(std::string sid, std::string sessionCookie)
      : sid_(std::move(sid)),
        sessionCookie_(std::move(sessionCookie)),
        server_([this](const TestHttpRequest& r) { return Answer(r); }) {}
  // The same over HTTPS with the test certificate (trusted only through KAVELIN_CA_FILE).
  NotesService(std::string sid, std::string sessionCookie, TestTlsFiles tls)
      : sid_(std::move(sid)),
        sessionCookie_(std::move(sessionCookie)),
        server_([this](const TestHttpRequest& r) { return Answer(r); }, std::move(tls)) {}

  LocalHttpServer& server() { return server_; }
  std::string baseUrl() const { return server_.BaseUrl(); }
  // The host and port as a Host header names them.
  std::string hostHeader() const {
    std::string base = server_.BaseUrl();
    return base.substr(base.find("://") + 3);
  }

  // The requests to one path, in arrival order.
  std::vector<TestHttpRequest> requestsTo(const std::string& path) const {
    std::vector<TestHttpRequest> out;
    for (const TestHttpRequest& r : server_.Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }

  std::vector<Note> notes() const {
    std::lock_guard lock(mutex_);
    return notes_;
  }
  void setNotes(std::vector<Note> notes) {
    std::lock_guard lock(mutex_);
    notes_ = std::move(notes);
  }
  // The service stops (or starts again) accepting the session, as when it expires.
  void setSessionExpired(bool expired) {
    std::lock_guard lock(mutex_);
    expired_ = expired;
  }

 private:
  bool SignedIn(const TestHttpRequest& r) const {
    return !expired_ && FormField(r.query, "sid") == sid_ &&
           r.header("Cookie").find(sessionCookie_) != std::string::npos;
  }

  TestHttpResponse Html(std::string body, int status = 200) {
    TestHttpResponse response = TestHttpResponse::Text(std::move(body), "text/html; charset=utf-8", status);
    response.Header("Set-Cookie", "qm_lastvisit=" + std::to_string(++answers_) + "; path=/");
    return response;
  }

  TestHttpResponse Answer(const TestHttpRequest& r) {
    std::lock_guard lock(mutex_);
    if (r.path == "/") {
      // The start page: a session cookie, then on to the signed-in address carrying the sid.
      TestHttpResponse response = TestHttpResponse::Text(
          "<html><head><title>start</title></head><body><script>location.href='/cgi-bin/frame_html?sid=" + sid_ +
              "&r=1';</script></body></html>",
          "text/html; charset=utf-8");
      response.Header("Set-Cookie", sessionCookie_ + "; path=/");
      return response;
    }
    if (r.path == "/cgi-bin/frame_html") return Html("<html><body>inbox</body></html>");
    if (r.path == "/cgi-bin/note_list" && r.method == "GET")
      return Html(ListPage(SignedIn(r) ? notes_ : std::vector<Note>{}));
    if (r.path == "/cgi-bin/note_edit" && r.method == "POST" && SignedIn(r)) {
      // content__html is the encoded GBK text followed by a literal "<div></div>".
      std::string html = FormField(r.body, "content__html");
      QString text = GbkToQString(UrlDecode(html.substr(0, html.rfind("<div></div>"))));
      bool update = false;
      std::string id = FormField(r.body, "noteid", &update);
      if (update) {
        id = id.substr(id.find('_') + 1);
        auto note = std::find_if(notes_.begin(), notes_.end(), [&](const Note& n) { return n.id == id; });
        if (note == notes_.end()) return Html("{\"errcode\":\"-1\",\"msg\":\"no such note\"}");
        note->text = text;
      } else {
        id = "N" + std::to_string(++created_);
        QString title = text.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0).left(20);
        notes_.insert(notes_.begin(), Note{id, title, text, QStringLiteral("10:%1").arg(created_, 2, 10, QChar('0'))});
      }
      return Html("{\"errcode\":\"0\",\"noteid\":\"" + id + "\",\"msg\":\"\xE4\xBF\x9D\xE5\xAD\x98\"}");
    }
    if (r.path == "/cgi-bin/note_mgr" && r.method == "POST" && SignedIn(r) && FormField(r.body, "opr") == "del") {
      std::string id = FormField(r.body, "noteid");
      if (!id.empty() && id[0] == '_') id.erase(0, 1);
      notes_.erase(std::remove_if(notes_.begin(), notes_.end(), [&](const Note& n) { return n.id == id; }),
                   notes_.end());
      return Html("{errcode:\"0\"}");
    }
    return Html("<html><body>-4</body></html>", 403);
  }

  std::string sid_;
  std::string sessionCookie_;
  mutable std::mutex mutex_;
  std::vector<Note> notes_;
  int created_ = 0;
  int answers_ = 0;
  bool expired_ = false;
  LocalHttpServer server_;  // last: it stops (and stops calling Answer) before the store goes
};

}  // namespace standin
