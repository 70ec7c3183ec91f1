#pragma once

#include <QString>

// Line-break conversions shared by the editor, the note files and the tool windows: the program
// hands text on with CR LF, while Qt's text boxes and message boxes want LF.

// "\n" (and a lone "\r") become "\r\n"; an existing "\r\n" stays as it is.
QString WithCrLf(const QString& text);
// "\r\n" and a lone "\r" become "\n".
QString WithLf(const QString& text);
