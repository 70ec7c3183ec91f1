// The browser module's one entry point: a browser view that reports each finished navigation with
// the page's cookie text.
#include "cloud/mailbox_browser_module.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

extern "C" Q_DECL_EXPORT QWidget* kavelin_make_mailbox_browser_view(
    QWidget* parent, const QUrl& start, const mailbox_browser::NavigationFinished& onNavigation) {
  auto* view = new QWebEngineView(parent);
  QObject::connect(view, &QWebEngineView::loadFinished, view, [view, onNavigation](bool ok) {
    if (!ok) return;
    // document.cookie is only reachable through the page's script engine, which answers later,
    // possibly after the view is gone.
    QPointer<QWebEngineView> alive(view);
    view->page()->runJavaScript(QStringLiteral("document.cookie"), [alive, onNavigation](const QVariant& cookie) {
      if (alive) onNavigation(alive->url().toString(QUrl::FullyEncoded), cookie.toString());
    });
  });
  view->setUrl(start);
  return view;
}
