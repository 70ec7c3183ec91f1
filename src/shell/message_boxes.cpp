/*
 * Turns Windows-style numeric message box requests into QMessageBox dialogs. The low four style
 * bits pick the buttons, the next four the icon, and bit 0x100 moves the default to the second
 * button; the pressed button is mapped back to the Windows-style result. A test handler, when set,
 * answers every request instead of a dialog.
 */
#include "shell/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

MessageBoxHandler testHandler;

QWidget* FirstVisibleTopLevelWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && !w->parentWidget()) return w;
  return nullptr;
}

QMessageBox::StandardButtons ButtonsOfStyle(int style) {
  // For example style 0x124 masks to 4 here, Yes and No, with a question icon and No as the
  // default.
  switch (style & 0x0F) {
    case 1:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case 2:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4:
      return QMessageBox::Yes | QMessageBox::No;
    case 5:
      return QMessageBox::Retry | QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOfStyle(int style) {
  switch (style & 0xF0) {
    case 0x10:
      return QMessageBox::Critical;
    case 0x20:
      return QMessageBox::Question;
    case 0x30:
      return QMessageBox::Warning;
    case 0x40:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The button that style bit 0x100 makes the default instead of the first: the safe answer of a question.
QMessageBox::StandardButton SecondButtonOfStyle(int style) {
  switch (style & 0x0F) {
    case 1:
      return QMessageBox::Cancel;
    case 2:
      return QMessageBox::Retry;
    case 3:
    case 4:
      return QMessageBox::No;
    case 5:
      return QMessageBox::Cancel;
    default:
      return QMessageBox::NoButton;
  }
}

// Windows button codes minus 1.
int ResultOfButton(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return 0;
    case QMessageBox::Cancel:
      return 1;
    case QMessageBox::Abort:
      return 2;
    case QMessageBox::Retry:
      return 3;
    case QMessageBox::Ignore:
      return 4;
    case QMessageBox::Yes:
      return 5;
    case QMessageBox::No:
      return 6;
    default:
      return 1;
  }
}

int ShowMessageBox(const MessageBoxRequest& request) {
  if (testHandler) return testHandler(request);
  QMessageBox box(IconOfStyle(request.style), request.title, request.text, ButtonsOfStyle(request.style),
                  request.owner);
  if ((request.style & 0x100) && SecondButtonOfStyle(request.style) != QMessageBox::NoButton)
    box.setDefaultButton(SecondButtonOfStyle(request.style));
  bool timedOut = false;
  QPointer<QMessageBox> guard(&box);
  if (request.timeoutMs > 0) {
    // The timer is owned by the box, so it cannot fire once the box is gone; exec blocks until
    // then, which keeps the captured flag alive.
    QTimer::singleShot(request.timeoutMs, &box, [&timedOut, guard] {
      timedOut = true;
      if (guard) guard->done(0);
    });
  }
  int button = box.exec();
  // Checked first: done(0) makes exec return 0, which ResultOfButton would report as Cancel.
  if (timedOut) return kReminderTimedOut;
  return ResultOfButton(button);
}

}  // namespace

QString ReminderBoxTitle() { return QCoreApplication::translate("MessageBoxes", "友情提醒"); }

int ReminderBox(const QString& text, int style, const QString& title, QWidget* owner, int timeoutMs) {
  // Without an owner, the box is parented to the first visible parentless window, or to none.
  return ShowMessageBox({text, title, style, timeoutMs, owner ? owner : FirstVisibleTopLevelWindow()});
}

bool AskYesNo(const QString& text, const QString& title, QWidget* owner) {
  // Style 4 with no time-out: only a Yes press returns true; No, a close or a test handler's other
  // answer give false.
  return ShowMessageBox({text, title, 4, 0, owner}) == kReminderYes;
}

void SetMessageBoxHandlerForTesting(MessageBoxHandler handler) { testHandler = std::move(handler); }
