#pragma once

// What the mailbox window and its browser module agree on. The browser view pulls in the browser
// engine, the largest library the program uses, so it lives in the module "mailbox_browser" and is
// loaded when the mailbox window is first opened. Only Qt types cross this line, so the module needs
// nothing from the program but this header.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace mailbox_browser {

inline const QString kModuleName = QStringLiteral("mailbox_browser");
inline constexpr char kMakeViewSymbol[] = "kavelin_make_mailbox_browser_view";

// Called after every navigation that finished loading, with the view's address at that moment and the
// shown document's cookie text ("name=value; name=value").
using NavigationFinished = std::function<void(const QString& address, const QString& cookieText)>;

// Makes the browser view as a child of `parent`, starts loading `start`, and calls `onNavigation` for
// every navigation that finished loading for as long as the view lives. A page that failed to load
// is not reported: its empty cookie must not replace a stored session.
using MakeViewFunction = QWidget* (*)(QWidget* parent, const QUrl& start, const NavigationFinished& onNavigation);

}  // namespace mailbox_browser
