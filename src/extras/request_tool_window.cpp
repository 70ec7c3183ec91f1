#include "extras/request_tool_window.h"

#include "settings/folders.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "http/tool_request.h"
#include "text/qt_codecs.h"
#include "text/line_breaks.h"
#include "platform/program_end.h"
#include "shell/message_boxes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>

namespace {

// The latest "开始载入" of any tool window (a closed window's request still runs and answers).
// GUI thread only.
quint64 latestSend = 0;

// The editor hands its text on with CR LF line breaks, and so do these boxes.
QString BoxText(const QPlainTextEdit* box) { return WithCrLf(box->toPlainText()); }

void SetBoxText(QPlainTextEdit* box, const QString& text) { box->setPlainText(WithLf(text)); }

}  // namespace

QString RequestToolRefusal(const QString& cookieBox, const QString& headerBox) {
  switch (FindToolHeaderFault(QStringToGbk(cookieBox), QStringToGbk(headerBox))) {
    case ToolHeaderFault::kCookieLineBreak:
      return QCoreApplication::translate("RequestTool", "Cookie含有换行符，请求未发送");
    case ToolHeaderFault::kHeaderLineBreak:
      return QCoreApplication::translate("RequestTool", "请求头含有多余的回车或换行符，请求未发送");
    case ToolHeaderFault::kNone:
      break;
  }
  return QString();
}

QString RequestToolProblem(const RuntimeText& status, const RuntimeText& text) {
  if (!text.empty()) return QString();
  // The message of an exchange that failed, in the interface language; a server's own status line
  // stays as it came.
  if (const std::optional<HttpMessage> failure = FindHttpMessage(status))
    return QCoreApplication::translate("RequestTool", "网页载入失败：") +
           QCoreApplication::translate("HttpMessages", HttpMessageUtf8(*failure));
  const QString shown = GbkToQString(status);
  if (status.empty()) return QCoreApplication::translate("RequestTool", "网页载入失败：") + shown;
  return QCoreApplication::translate("RequestTool", "网页没有返回内容（%1）").arg(shown);
}

QString EscapeLines(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('\\'))
      out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\r'))
      out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\n'))
      out += QStringLiteral("\\n");
    else
      out += c;
  }
  return out;
}

QString UnescapeLines(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c != QLatin1Char('\\') || i + 1 == text.size()) {
      out += c;
      continue;
    }
    QChar next = text[++i];
    if (next == QLatin1Char('r'))
      out += QLatin1Char('\r');
    else if (next == QLatin1Char('n'))
      out += QLatin1Char('\n');
    else if (next == QLatin1Char('\\'))
      out += QLatin1Char('\\');
    else
      out += c, out += next;  // not one of ours: kept as it stands
  }
  return out;
}

RequestToolInputs LoadRequestToolInputs() {
  RequestToolInputs inputs;
  inputs.method = ReadNumberSetting(settings::kRequestMethod);
  inputs.cookie = UnescapeLines(ReadSetting(settings::kRequestCookie));
  inputs.body = UnescapeLines(ReadSetting(settings::kRequestBody));
  inputs.url = ReadSetting(settings::kRequestUrl);
  inputs.headers = UnescapeLines(ReadSetting(settings::kRequestHeaders));
  return inputs;
}

bool StoreRequestToolInputs(const RequestToolInputs& inputs) {
  // Each is written even when one before it failed, so one bad input costs only itself.
  bool stored = WriteSetting(settings::kRequestMethod, QString::number(inputs.method));
  stored = WriteSetting(settings::kRequestCookie, EscapeLines(inputs.cookie)) && stored;
  stored = WriteSetting(settings::kRequestBody, EscapeLines(inputs.body)) && stored;
  stored = WriteSetting(settings::kRequestUrl, inputs.url) && stored;
  stored = WriteSetting(settings::kRequestHeaders, EscapeLines(inputs.headers)) && stored;
  return stored;
}

RequestToolWindow::RequestToolWindow(QWidget* parent, std::function<void(const RequestToolAnswer&)> showAnswer)
    : QWidget(parent, Qt::Window),
      showAnswer_(std::move(showAnswer)),
      toApplication_(QCoreApplication::instance()),
      url_(new QLineEdit(this)),
      method_(new QComboBox(this)),
      body_(new QPlainTextEdit(this)),
      cookie_(new QPlainTextEdit(this)),
      headers_(new QPlainTextEdit(this)),
      send_(new QPushButton(QCoreApplication::translate("RequestTool", "开始载入"), this)) {
  setWindowTitle(QCoreApplication::translate("RequestTool", "网页设置"));
  setAttribute(Qt::WA_DeleteOnClose);
  method_->addItems({QStringLiteral("Get"), QStringLiteral("POST")});
  body_->setMaximumHeight(80);
  cookie_->setMaximumHeight(60);
  auto* form = new QFormLayout(this);
  form->addRow(QCoreApplication::translate("RequestTool", "请求网址"), url_);
  form->addRow(QCoreApplication::translate("RequestTool", "请求方式"), method_);
  form->addRow(QCoreApplication::translate("RequestTool", "POST文本"), body_);
  form->addRow(QCoreApplication::translate("RequestTool", "cookie"), cookie_);
  form->addRow(QStringLiteral("Headers"), headers_);
  form->addRow(send_);
  resize(520, 420);
  SetInputs(LoadRequestToolInputs());
  connect(send_, &QPushButton::clicked, this, &RequestToolWindow::SendDebugRequest);
}

RequestToolInputs RequestToolWindow::Inputs() const {
  return {url_->text(), method_->currentIndex(), BoxText(body_), BoxText(cookie_), BoxText(headers_)};
}

void RequestToolWindow::SetInputs(const RequestToolInputs& inputs) {
  url_->setText(inputs.url);
  method_->setCurrentIndex(inputs.method == 1 ? 1 : 0);
  SetBoxText(body_, inputs.body);
  SetBoxText(cookie_, inputs.cookie);
  SetBoxText(headers_, inputs.headers);
}

void RequestToolWindow::SendDebugRequest() {
  if (busy_) return;
  // A line break in the cookie or a stray one in a header line would send headers of their own.
  const RequestToolInputs typed = Inputs();
  if (QString refusal = RequestToolRefusal(typed.cookie, typed.headers); !refusal.isEmpty()) {
    if (showAnswer_) showAnswer_({QString(), refusal});
    emit answerShown();
    return;
  }
  busy_ = true;
  send_->setEnabled(false);
  RequestToolInputs in = Inputs();
  RuntimeText url = QStringToGbk(in.url), body = QStringToGbk(in.body), cookie = QStringToGbk(in.cookie),
              headers = QStringToGbk(in.headers);
  QPointer<RequestToolWindow> self(this);
  auto showAnswer = showAnswer_;
  const quint64 send = ++latestSend;
  // A slow server must not freeze the windows: the request runs on a worker thread and only its
  // answer text comes back to the GUI thread.
  // A thread of its own, ended with the program while libcurl and the TLS library under it are still
  // whole; not the shared pool, whose few threads a server that drips would hold from other work.
  StartWorkerThread([=, toGui = toApplication_] {
    HttpApiResult result = SendToolRequest(url, in.method, body, cookie, headers);
    // A body past the cap is not shown in part: the editor would hold a text that is not the page.
    RequestToolAnswer answer =
        result.bodyTooLarge
            ? RequestToolAnswer{QString(), QCoreApplication::translate("RequestTool", "网页内容超过%1MB，未载入")
                                               .arg(kToolAnswerCap >> 20)}
            : RequestToolAnswer{GbkToQString(result.text), RequestToolProblem(result.status, result.text)};
    toGui.Post([self, showAnswer, answer, send] {
      // An answer that a later request overtook would replace the newer answer in the editor.
      if (showAnswer && send == latestSend) showAnswer(answer);
      if (!self) return;
      self->busy_ = false;
      self->send_->setEnabled(true);
      emit self->answerShown();
    });
  });
}

void RequestToolWindow::closeEvent(QCloseEvent* event) {
  if (!StoreRequestToolInputs(Inputs())) {
    ReminderBox(QCoreApplication::translate("RequestTool",
                                            "网页设置的输入未能全部记住：“%1”无法写入，或输入中有它不能保存的字符"
                                            "（如表情符号）。\n下次打开时，这些输入仍是原来的内容。")
                    .arg(QDir::toNativeSeparators(NamedSettingsPath())),
                0x30, ReminderBoxTitle(), this, 0);
  }
  event->accept();
}
