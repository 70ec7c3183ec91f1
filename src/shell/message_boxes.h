#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes in the Windows style the program's callers count on: a style number picks the buttons
// (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No; icon bits 0x10, 0x20, 0x30, 0x40; 0x100 makes the
// second button the one Enter presses), and a result is
// the pressed button's Windows code minus 1: OK 0, Cancel 1, Yes 5, No 6, time-out 31999.
inline constexpr int kReminderOk = 0;
inline constexpr int kReminderCancel = 1;
inline constexpr int kReminderYes = 5;
inline constexpr int kReminderNo = 6;
inline constexpr int kReminderTimedOut = 31999;

struct MessageBoxRequest {
  QString text;
  QString title;
  int style = 0;
  int timeoutMs = 0;  // 0: no time-out
  QWidget* owner = nullptr;
};

// The title a reminder box has when none is given, in the interface language.
QString ReminderBoxTitle();

// A message box that closes itself after `timeoutMs`. The owner defaults to the first visible
// top-level window of the program.
int ReminderBox(const QString& text, int style = 0, const QString& title = ReminderBoxTitle(), QWidget* owner = nullptr,
                int timeoutMs = 5000);

// A plain Yes/No question; true for Yes.
bool AskYesNo(const QString& text, const QString& title, QWidget* owner);

// Tests answer boxes without showing them: the handler receives every request and returns the result.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxHandlerForTesting(MessageBoxHandler handler);
