#pragma once

#include <QString>
#include <QWidget>

// The mailbox window "qq邮箱": a browser view on the mail host (KAVELIN_CLOUD_URL) in which the user
// signs in. After every navigation that finished loading it reports the page's address and its
// document cookie text, from which the cloud session is captured. The browser view always fills
// the window. The view comes from the browser module, loaded when the first mailbox window is made;
// when the module cannot be loaded the window says so instead. The OpenGL context the browser engine
// shares with the application is made then too, not at start-up.
class MailboxWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MailboxWindow(QWidget* parent = nullptr);

  // The browser view, or nullptr when the browser module could not be loaded.
  QWidget* view() const { return view_; }

  // A navigation finished: the cookie text of the shown document ("name=value; name=value") and the
  // view's address at that moment.
  Q_SIGNAL void navigationFinished(const QString& address, const QString& cookieText);

 private:
  QWidget* view_ = nullptr;
};
