#include "cloud/mailbox_window.h"

#include "cloud/cloud_service.h"
#include "cloud/mailbox_browser_module.h"
#include "platform/optional_module.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QWidget* MakeUnavailableNotice(QWidget* parent, const QString& why) {
  auto* notice = new QLabel(QStringLiteral("无法加载浏览器组件，不能打开邮箱。\n\n%1").arg(why), parent);
  notice->setAlignment(Qt::AlignCenter);
  notice->setWordWrap(true);
  notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return notice;
}

}  // namespace

MailboxWindow::MailboxWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("qq邮箱"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  resize(1000, 680);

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
