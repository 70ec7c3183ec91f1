#pragma once

#include "platform/gui_hand_off.h"
#include "text/runtime_text.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The five inputs of the web request tool.
struct RequestToolInputs {
  QString url;
  int method = 0;  // 0 GET, 1 POST
  QString body;
  QString cookie;
  QString headers;
};

// The remembered inputs, through the named settings path. Box texts with line breaks are stored with
// "\r", "\n" and "\\" escapes, because a settings item holds one line.
// StoreRequestToolInputs is true when all five were stored; an input the settings file cannot hold (a
// character GBK has not) or a file that cannot be written keeps that input's earlier value.
RequestToolInputs LoadRequestToolInputs();
bool StoreRequestToolInputs(const RequestToolInputs& inputs);
QString EscapeLines(const QString& text);
QString UnescapeLines(const QString& text);

// What one "开始载入" brought back: the answer text, or why there is none to show.
struct RequestToolAnswer {
  QString text;
  // Empty when `text` is the answer; otherwise "网页载入失败：<status>" when the exchange failed,
  // "网页没有返回内容（<status>）" when the server answered with nothing, or "网页内容超过32MB，未载入"
  // when the body is larger than the tool keeps. An empty answer never
  // stands in for the editor's text.
  QString problem;
};

// Why the cookie or the header box cannot be sent ("Cookie含有换行符，请求未发送" or
// "请求头含有多余的回车或换行符，请求未发送"); empty when both can.
QString RequestToolRefusal(const QString& cookieBox, const QString& headerBox);

// The problem text for an exchange's status and answer text (empty when there is an answer).
QString RequestToolProblem(const RuntimeText& status, const RuntimeText& text);

// The window "网页设置": address, method, body, cookie and header boxes and the button "开始载入". The
// request runs on a worker thread while the window stays responsive; the answer is handed to
// `showAnswer` on the GUI thread, unless a later "开始载入" (of this or another tool window, the
// request of a closed window still runs) came meanwhile: then it is dropped.
class RequestToolWindow : public QWidget {
  Q_OBJECT

 public:
  RequestToolWindow(QWidget* parent, std::function<void(const RequestToolAnswer&)> showAnswer);

  RequestToolInputs Inputs() const;
  void SetInputs(const RequestToolInputs& inputs);
  // "开始载入".
  void SendDebugRequest();
  bool busy() const { return busy_; }

  QLineEdit* urlBox() const { return url_; }
  QComboBox* methodList() const { return method_; }
  QPlainTextEdit* bodyBox() const { return body_; }
  QPlainTextEdit* cookieBox() const { return cookie_; }
  QPlainTextEdit* headerBox() const { return headers_; }
  QPushButton* sendButton() const { return send_; }

 signals:
  void answerShown();

 protected:
  // Stores the inputs; when some cannot be stored the user is told before the window goes.
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void(const RequestToolAnswer&)> showAnswer_;
  // The answer still goes to the editor when this window was closed meanwhile, so it is handed to the
  // application object rather than to the window.
  GuiHandOff toApplication_;
  QLineEdit* url_;
  QComboBox* method_;
  QPlainTextEdit* body_;
  QPlainTextEdit* cookie_;
  QPlainTextEdit* headers_;
  QPushButton* send_;
  bool busy_ = false;
};
