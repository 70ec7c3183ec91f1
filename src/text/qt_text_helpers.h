#pragma once

#include "text/text_helpers.h"

#include <QStringList>
#include <QStringView>

// The text helpers' rules for Qt texts (the editor, file lists), apart from text/text_helpers.h so
// that code needing no Qt links none.

// SplitText's rule for Qt texts.
QStringList SplitText(QStringView text, QStringView separator, EmptyPieces empty = EmptyPieces::KeepInner);
