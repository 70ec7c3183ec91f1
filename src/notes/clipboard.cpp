/*
 * Puts text on the application clipboard, skipping it when there is none.
 */
#include "notes/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void SetClipboardText(const QString& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}
