#include "cloud/cloud_service.h"

#include "http/request_api.h"
#include "http/request_com.h"
#include "platform/service_address.h"
#include "text/codecs.h"
#include "objects/name_value_list.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

namespace {

const char kEditUserAgent[] =
    "Mozilla/5.0 (Windows NT 6.1; WOgW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/47.0.2526.80 Safari/537.36 Core/1.47.277.400 QQBrowser/9.4.7658.400";
const char kDeleteUserAgent[] = "Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko";
// GBK bytes of "测试内容": the plain-text field of the note form always carries this fixed text.
const char kFixedContentText[] = "\xB2\xE2\xCA\xD4\xC4\xDA\xC8\xDD";

// The service's note-list page is well under a megabyte even with thousands of notes. An answer past
// this is no such page, and turning it into rows would take some twenty times its size in memory.
constexpr size_t kNoteListPageLimit = 8 * 1024 * 1024;
// The delete form's answer is not read: a few kilobytes of it are plenty.
constexpr size_t kDeleteAnswerLimit = 64 * 1024;

}  // namespace

RuntimeText CloudBaseUrl() { return ServiceAddress("KAVELIN_CLOUD_URL", "https://mail.qq.com").toStdString(); }

RuntimeText CloudHostName() {
  QUrl url(QString::fromStdString(CloudBaseUrl()));
  QString host = url.host(QUrl::FullyEncoded);
  if (url.port() != -1) host += QStringLiteral(":%1").arg(url.port());
  return host.toStdString();
}

RuntimeText NoteListAddress(const RuntimeText& sid) {
  return CloudBaseUrl() + "/cgi-bin/note_list?sid=" + sid +
         "&viewmode=list&s=digest&date=&catid=0&keyword=&flag=&page=";
}

RuntimeText NoteEditAddress(const RuntimeText& sid) { return CloudBaseUrl() + "/cgi-bin/note_edit?sid=" + sid; }

RuntimeText NoteDeleteAddress(const RuntimeText& sid) { return CloudBaseUrl() + "/cgi-bin/note_mgr?sid=" + sid; }

RuntimeText NoteEditBody(const RuntimeText& sid, const RuntimeText& subject, const RuntimeText& content,
                         const std::optional<RuntimeText>& noteId) {
  RuntimeText body = "sid=" + sid + "&editormode=0&subject=" + subject + "&content__html=" + content;
  body += "<div></div>&catid=1&actiontype=send&contenttext=";
  body += kFixedContentText;
  if (noteId) body += "&noteid=_" + *noteId;
  body += "&s=comm&cginame=note_edit&ef=js&t=compose_send.json&resp_charset=UTF8";
  return body;
}

RuntimeText NoteEditHeaders() {
  NameValueList headers;
  headers.Add("User-Agent", kEditUserAgent);
  return headers.ToHeaders();
}

RuntimeText NoteDeleteBody(const RuntimeText& sid, const RuntimeText& noteId) {
  return "noteid=_" + noteId + "&opr=del&sid=" + sid;
}

RuntimeText NoteDeleteHeaders(const RuntimeText& sid) {
  const RuntimeText lines[] = {
      "Accept: image/gif, image/jpeg, image/pjpeg, application/x-ms-application, application/xaml+xml, "
      "application/x-ms-xbap, */*",
      "Referer: " + CloudBaseUrl() + "/cgi-bin/note_list?&catid=1&sid=" + sid,
      "Accept-Language: zh-Hans-CN,zh-Hans;q=0.8,en-US;q=0.5,en;q=0.2",
      "Content-Type: application/x-www-form-urlencoded",
      RuntimeText("User-Agent: ") + kDeleteUserAgent,
      "Host: " + CloudHostName(),
      "Connection: Keep-Alive",
      "Cache-Control: no-cache",
  };
  RuntimeText block;
  for (const RuntimeText& line : lines) {
    if (!block.empty()) block += "\r\n";
    block += line;
  }
  return block;
}

// The requests are filled field by field: every field not set keeps the routine's default.

RuntimeText FetchNoteListPage(CloudSession session) {
  HttpApiRequest request;
  request.url = NoteListAddress(session.sid);
  request.method = 0;
  request.cookie = std::move(session.cookie);
  request.maxBodyBytes = kNoteListPageLimit;
  HttpApiResult result = HttpRequestApi(request);
  if (result.bodyTooLarge) return {};  // a page cut short would list some notes as if they were all
  return std::move(result.text);
}

NoteFormReply SendNoteEdit(CloudSession session, const RuntimeText& subject, const RuntimeText& content,
                           const std::optional<RuntimeText>& noteId) {
  HttpComRequest request;
  request.url = NoteEditAddress(session.sid);
  request.method = 1;
  request.postText = NoteEditBody(session.sid, subject, content, noteId);
  request.cookie = std::move(session.cookie);
  request.extraHeaders = NoteEditHeaders();
  HttpComResult result = HttpRequestCom(request);
  return {result.statusCode, ConvertCharset(result.body, "UTF-8", "GBK")};
}

RuntimeText NoteFormErrorCode(const RuntimeText& answer) {
  // The service's script answers write the field with or without quotes around name and value.
  static const QRegularExpression field(QStringLiteral(R"(errcode["']?\s*:\s*["']?\s*(-?\d+))"),
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = field.match(QString::fromLatin1(answer.data(), qsizetype(answer.size())));
  return match.hasMatch() ? match.captured(1).toStdString() : RuntimeText();
}

NoteFormOutcome JudgeNoteFormReply(const NoteFormReply& reply) {
  if (reply.statusCode == 0) return NoteFormOutcome::NoAnswer;
  if (reply.statusCode < 200 || reply.statusCode > 299) return NoteFormOutcome::HttpError;
  const RuntimeText code = NoteFormErrorCode(reply.text);
  if (code.empty()) return NoteFormOutcome::Unexpected;
  return code.find_first_not_of("-0") == RuntimeText::npos ? NoteFormOutcome::Saved : NoteFormOutcome::Refused;
}

RuntimeText SendNoteDelete(CloudSession session, const RuntimeText& noteId) {
  HttpApiRequest request;
  request.url = NoteDeleteAddress(session.sid);
  request.method = 1;
  request.postText = NoteDeleteBody(session.sid, noteId);
  request.cookie = std::move(session.cookie);
  request.extraHeaders = NoteDeleteHeaders(session.sid);
  request.maxBodyBytes = kDeleteAnswerLimit;
  return HttpRequestApi(request).responseBytes;
}
