#include "cloud/mailbox_window.h"

#include "cloud/cloud_service.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

MailboxWindow::MailboxWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("qq邮箱"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new QWebEngineView(this);
  layout->addWidget(view_);
  resize(1000, 680);
  // A page that failed to load is not the signed-in page: its empty cookie must not replace the
  // stored one.
  connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
    if (ok) ReadSession();
  });
  view_->setUrl(QUrl(QString::fromStdString(CloudBaseUrl())));
}

void MailboxWindow::ReadSession() {
  // document.cookie is only reachable through the page's script engine, which answers later.
  QPointer<MailboxWindow> self(this);
  view_->page()->runJavaScript(QStringLiteral("document.cookie"), [self](const QVariant& cookie) {
    if (!self) return;
    emit self->navigationFinished(self->view_->url().toString(QUrl::FullyEncoded), cookie.toString());
  });
}
