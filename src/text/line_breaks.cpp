/*
 * Converts text between CR LF and LF line breaks, treating a lone CR as a break too.
 */
#include "text/line_breaks.h"

QString WithLf(const QString& text) {
  // Text with no CR is returned as it is, with no rewrite.
  if (!text.contains(QLatin1Char('\r'))) return text;
  QString out = text;
  // CR LF goes first so each pair becomes one LF; only lone CRs remain for the second pass.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

QString WithCrLf(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 32 + 16);
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == u'\n') {
      // Runs between breaks are appended whole; a CR followed by LF is taken as one break, so
      // "a\r\nb" stays "a\r\nb".
      out.append(p + start, i - start);
      out.append(QLatin1String("\r\n"));
      start = i + 1;
    } else if (c == u'\r') {
      out.append(p + start, i - start);
      out.append(QLatin1String("\r\n"));
      if (i + 1 < n && p[i + 1].unicode() == u'\n') ++i;
      start = i + 1;
    }
  }
  out.append(p + start, n - start);
  return out;
}
