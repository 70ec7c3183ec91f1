/*
 * Splits a Qt text at each case-sensitive occurrence of a separator, with the same empty-piece
 * rule as the byte-text SplitText, so Qt callers and GBK callers cut a text into the same pieces.
 */
#include "text/qt_text_helpers.h"

QStringList SplitText(QStringView text, QStringView separator, EmptyPieces empty) {
  QStringList pieces;
  if (text.isEmpty()) return pieces;
  if (separator.isEmpty()) {
    pieces.append(text.toString());
    return pieces;
  }
  qsizetype begin = 0;
  while (true) {
    qsizetype at = text.indexOf(separator, begin, Qt::CaseSensitive);
    if (at < 0) break;
    if (at > begin || empty == EmptyPieces::KeepInner) pieces.append(text.mid(begin, at - begin).toString());
    begin = at + separator.size();
  }
  if (begin < text.size()) pieces.append(text.mid(begin).toString());
  return pieces;
}
