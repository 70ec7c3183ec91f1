/*
 * Quotes UTF-16 text for JSON, copying each run of characters that need no escape in one piece and
 * splicing in the escape for each of the others.
 */
#include "objects/json_encoder.h"

void AppendJsonQuoted(QString& out, QStringView text) {
  out.reserve(out.size() + text.size() + 2);
  out += u'"';
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!JsonNeedsEscape(c)) continue;
    out += text.mid(plainFrom, i - plainFrom);
    char escape[kLongestJsonEscape];
    out += QLatin1String(escape, static_cast<qsizetype>(WriteJsonEscape(c, escape)));
    plainFrom = i + 1;
  }
  out += text.mid(plainFrom);
  out += u'"';
}
