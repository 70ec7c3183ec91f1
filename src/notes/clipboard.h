#pragma once

#include <QString>

// Puts the text on the clipboard as plain text, replacing what it held.
void SetClipboardText(const QString& text);
