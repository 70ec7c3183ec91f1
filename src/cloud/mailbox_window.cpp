#include "cloud/mailbox_window.h"

#include "cloud/cloud_service.h"
#include "cloud/mailbox_browser_module.h"
#include "platform/optional_module.h"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QUrl>
#include <QVBoxLayout>

// Qt's own setter of the context every shared context shares with; Qt sets it itself only when
// Qt::AA_ShareOpenGLContexts is set before the application object is made.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The browser engine draws with OpenGL in contexts shared with one the application owns. Qt would
// make that context with the application when asked beforehand, so every start would pay for it
// (tens of milliseconds on X11) for a window most sessions never open; it is made here instead, once,
// before the browser engine is loaded, just as Qt makes it: kept even when it cannot be created (the
// engine then draws in software), since the engine expects one once sharing is asked for.
void ShareOpenGLContextsWithTheBrowser() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* shared = new QOpenGLContext(QCoreApplication::instance());
  shared->setFormat(QSurfaceFormat::defaultFormat());
  shared->create();
  qt_gl_set_global_share_context(shared);
  // It goes with the application object; nothing may find it after that.
  QObject::connect(shared, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QWidget* MakeUnavailableNotice(QWidget* parent, const QString& why) {
  auto* notice =
      new QLabel(QCoreApplication::translate("Mailbox", "无法加载浏览器组件，不能打开邮箱。\n\n%1").arg(why), parent);
  notice->setAlignment(Qt::AlignCenter);
  notice->setWordWrap(true);
  notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return notice;
}

}  // namespace

MailboxWindow::MailboxWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QCoreApplication::translate("Mailbox", "qq邮箱"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  resize(1000, 680);

  ShareOpenGLContextsWithTheBrowser();
  QString why;
  const auto makeView = ResolveModuleFunctionAs<mailbox_browser::MakeViewFunction>(
      mailbox_browser::kModuleName, mailbox_browser::kMakeViewSymbol, &why);
  if (!makeView) {
    qWarning("mailbox window: %s", qUtf8Printable(why));
    layout->addWidget(MakeUnavailableNotice(this, why));
    return;
  }
  const mailbox_browser::NavigationFinished report = [this](const QString& address, const QString& cookie) {
    emit navigationFinished(address, cookie);
  };
  view_ = makeView(this, QUrl(QString::fromStdString(CloudBaseUrl())), report);
  layout->addWidget(view_);
}
