#include "objects/json_encoder.h"

namespace {

const char kHexDigits[] = "0123456789abcdef";

// The escape for a character JsonNeedsEscape accepts.
template <typename Append>
void AppendEscape(char16_t c, Append append) {
  switch (c) {
    case u'"':
      append("\\\"");
      return;
    case u'\\':
      append("\\\\");
      return;
    case u'\b':
      append("\\b");
      return;
    case u'\f':
      append("\\f");
      return;
    case u'\n':
      append("\\n");
      return;
    case u'\r':
      append("\\r");
      return;
    case u'\t':
      append("\\t");
      return;
    default:
      break;
  }
  const char escape[] = {'\\',
                         'u',
                         kHexDigits[(c >> 12) & 0xf],
                         kHexDigits[(c >> 8) & 0xf],
                         kHexDigits[(c >> 4) & 0xf],
                         kHexDigits[c & 0xf],
                         '\0'};
  append(escape);
}

}  // namespace

void AppendJsonQuoted(QString& out, QStringView text) {
  out.reserve(out.size() + text.size() + 2);
  out += u'"';
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (!JsonNeedsEscape(c)) continue;
    out += text.mid(plainFrom, i - plainFrom);
    AppendEscape(c, [&out](const char* escape) { out += QLatin1String(escape); });
    plainFrom = i + 1;
  }
  out += text.mid(plainFrom);
  out += u'"';
}

void AppendJsonQuotedUtf8(std::string& out, std::string_view utf8) {
  out.reserve(out.size() + utf8.size() + 2);
  out += '"';
  size_t plainFrom = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (length == 4 || i + length > utf8.size()) {
      i += length;  // beyond the 16-bit range nothing is escaped (and a cut-off tail stays as it is)
      continue;
    }
    const auto byte = [&](size_t k) { return static_cast<char16_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3f); };
    char16_t c = lead;
    if (length == 2) c = static_cast<char16_t>(((lead & 0x1f) << 6) | byte(1));
    if (length == 3) c = static_cast<char16_t>(((lead & 0x0f) << 12) | (byte(1) << 6) | byte(2));
    if (JsonNeedsEscape(c)) {
      out.append(utf8.substr(plainFrom, i - plainFrom));
      AppendEscape(c, [&out](const char* escape) { out += escape; });
      plainFrom = i + length;
    }
    i += length;
  }
  if (plainFrom < utf8.size()) out.append(utf8.substr(plainFrom));
  out += '"';
}
