#include "extras/update_notice.h"

#include "shell/message_boxes.h"
#include "extras/online_services.h"
#include "http/request_com.h"
#include "text/qt_codecs.h"
#include "text/line_breaks.h"
#include "text/text_helpers.h"
#include "objects/script_engine_service.h"
#include "platform/gui_hand_off.h"
#include "platform/program_end.h"

#include <QDesktopServices>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>
#include <QCoreApplication>

namespace {

const RuntimeText kShareLinkCode = "pLxW7qRd";
const RuntimeText kSharePassword = "vomel7";
const RuntimeText kShareToken = "4817302965";
const RuntimeText kSeqFunction = "function getseq(){return 1e4*(new Date).getTime()+parseInt(9999*Math.random());}";
const RuntimeText kNotePath = "data['rsp_body']['RspMsg_body']['note_list'][0]['html_content']";
constexpr int kBoxTimeoutMs = 20000;
// The author's note is a few lines. A far larger answer is no notice, and turning it into text on
// the GUI thread (and showing it in a box) would hold the window for seconds.
constexpr size_t kLargestNotice = 1 << 20;

// Labels are GBK like the notice text they are searched in.
RuntimeText Gbk(const QString& text) { return QStringToGbk(text); }

// Message boxes show LF line breaks; the notice text carries CR LF.
QString BoxText(const RuntimeText& text) { return WithLf(GbkToQString(text)); }

void OpenInBrowser(const QString& address) { QDesktopServices::openUrl(QUrl::fromUserInput(address.trimmed())); }

}  // namespace

RuntimeText SharedNoteAddress() { return ShareServiceBase() + "/" + kShareLinkCode; }

RuntimeText SharedNotePassword() { return kSharePassword; }

RuntimeText SharedNoteRequestBody(const RuntimeText& seq, const RuntimeText& password, const RuntimeText& linkCode) {
  return R"({"req_header":"{\"seq\":)" + seq +
         R"(,\"type\":1,\"cmd\":12002,\"appid\":30113,\"version\":3,\"major_version\":3,)"
         R"(\"minor_version\":3,\"fix_version\":3,\"wx_openid\":\"\",\"user_flag\":0}",)"
         R"("req_body":"{\"ReqMsg_body\":{\"ext_req_head\":{\"token_info\":{\"token_type\":0,)"
         R"(\"login_key_type\":1,\"login_key_value\":\"\"},\"language_info\":{\"language_type\":2052}},)"
         R"(\".weiyun.WeiyunShareViewMsgReq_body\":{\"share_pwd\":\")" +
         password + R"(\",\"share_key\":\")" + linkCode + R"(\"}}}"})";
}

RuntimeText MakeRequestSeq() { return EvaluateInFreshScriptEngine(kSeqFunction, "getseq()"); }

RuntimeText FetchSharedNoteHtml(const RuntimeText& shareAddress, const RuntimeText& password) {
  // At the program's end no script engine is built (the application object may be on its way out)
  // and no request is sent; without a sequence number the request would not be JSON.
  if (ProgramEnding()) return {};
  const RuntimeText seq = MakeRequestSeq();
  if (seq.empty()) return {};
  const size_t slash = shareAddress.rfind('/');
  const RuntimeText linkCode = slash == RuntimeText::npos ? shareAddress : shareAddress.substr(slash + 1);

  HttpComRequest request;
  request.url =
      ShareServiceBase() + "/webapp/json/weiyunShareNoLogin/WeiyunShareView?refer=unknown_windows&g_tk=" + kShareToken;
  request.method = 1;
  request.postText = SharedNoteRequestBody(seq, password, linkCode);
  request.cookie = "Cookie:wyctoken=" + kShareToken;
  request.extraHeaders =
      "Content-Type:application/json;charset=utf-8\r\n"
      "User-Agent:Mozilla/5.0 (Windows NT 10.0; WOW64; Trident/7.0; rv:11.0) like Gecko";
  const RuntimeBytes body = HttpRequestCom(request).body;

  RuntimeText answer = Utf8ToGbk(body);  // ends at the first zero byte

  if (answer.size() > kLargestNotice) return {};
  // An answer that is not JSON is taken as the note itself.
  if (std::optional<RuntimeText> note = JsonTextAtPath(answer, kNotePath)) answer = *note;
  return answer;
}

RuntimeText HtmlToText(const RuntimeText& html) {
  QTextDocument document;
  document.setHtml(GbkToQString(html));
  // Paragraphs and <br> come out as LF.
  return QStringToGbk(WithCrLf(document.toPlainText()));
}

RuntimeText FetchSharedNote(const RuntimeText& shareAddress, const RuntimeText& password) {
  return HtmlToText(FetchSharedNoteHtml(shareAddress, password));
}

UpdateNotice ReadUpdateNotice(const RuntimeText& noticeText, const RuntimeText& programName) {
  const RuntimeText block =
      TextBetween(noticeText, Gbk(QStringLiteral("软件名:")) + programName, Gbk(QStringLiteral("结束")));
  auto field = [&block](const QString& label) { return TextBetween(block, Gbk(label), "=="); };
  UpdateNotice notice;
  notice.version = field(QStringLiteral("版本号:"));
  notice.content = field(QStringLiteral("更新内容:"));
  notice.downloadAddress = field(QStringLiteral("下载地址:"));
  notice.tip = field(QStringLiteral("作者提示:"));
  return notice;
}

bool IsNewerVersion(const RuntimeText& current, const RuntimeText& version) {
  // std::string compares bytes as unsigned char, like a C string comparison.
  return current.compare(version) < 0;
}

void ShowUpdateNotice(const UpdateNotice& notice, const RuntimeText& currentVersion, const OpenAddress& openAddress) {
  if (IsNewerVersion(currentVersion, notice.version)) {
    const int answer =
        ReminderBox(BoxText(notice.content), 4,
                    QCoreApplication::translate("UpdateNotice", "更新提示：") + GbkToQString(notice.version), nullptr,
                    kBoxTimeoutMs);
    if (answer == kReminderYes) {
      const QString address = GbkToQString(notice.downloadAddress);
      if (openAddress) {
        openAddress(address);
      } else {
        OpenInBrowser(address);
      }
    }
  }
  if (!notice.tip.empty()) {
    ReminderBox(BoxText(notice.tip), 0, QCoreApplication::translate("UpdateNotice", "作者提示："), nullptr,
                kBoxTimeoutMs);
  }
}

RuntimeText CheckForUpdate(const RuntimeText& programName, const RuntimeText& currentVersion,
                           const OpenAddress& openAddress) {
  const RuntimeText text = FetchSharedNote(SharedNoteAddress(), SharedNotePassword());
  const UpdateNotice notice = ReadUpdateNotice(text, programName);
  ShowUpdateNotice(notice, currentVersion, openAddress);
  return notice.version;
}

void StartUpdateCheck(const RuntimeText& programName, const RuntimeText& currentVersion, QObject* context,
                      const OpenAddress& openAddress, std::function<void(const RuntimeText& version)> done) {
  if (UpdateCheckDisabled() || !context) return;
  // The request (and the script engines it needs) run on a worker; the HTML conversion and the
  // boxes belong to the GUI thread and run when the answer is back, unless `context` is gone by then.
  // A thread of its own, ended with the program while libcurl and the TLS library under it are still
  // whole; not the shared pool, whose few threads a server that drips would hold from other work.
  StartWorkerThread([toGui = GuiHandOff(context), address = SharedNoteAddress(), password = SharedNotePassword(),
                     programName, currentVersion, openAddress, done] {
    const RuntimeText html = FetchSharedNoteHtml(address, password);
    toGui.Post([html, programName, currentVersion, openAddress, done] {
      const UpdateNotice notice = ReadUpdateNotice(HtmlToText(html), programName);
      ShowUpdateNotice(notice, currentVersion, openAddress);
      if (done) done(notice.version);
    });
  });
}
