/*
 * Converts between GBK bytes and QString through the table-driven GBK decoder and encoder, keeping
 * embedded zero bytes, and reports whether a text fits GBK.
 */
#include "text/qt_codecs.h"

#include "text/iconv_recode.h"

QString GbkToQString(std::string_view gbk) { return GbkToQString(gbk, nullptr); }

RuntimeText QStringToGbk(const QString& text) { return QStringToGbk(QStringView(text)); }

bool GbkCanHold(const QString& text) {
  // One unit without a GBK form, including any surrogate, is enough to give false.
  for (QChar c : text)
    if (!text_detail::GbkHasForm(c.unicode())) return false;
  return true;
}

QString GbkToQString(std::string_view gbk, std::vector<uint32_t>* unitOffsets) {
  // Sized at one unit per input byte, the most the decoder writes, then cut to the count it
  // reports.
  QString out(static_cast<qsizetype>(gbk.size()), Qt::Uninitialized);
  size_t units = 0;
  if (unitOffsets) {
    // Cleared first because the decoder appends offsets; gbk.size() + 1 covers one offset per byte
    // plus the final entry.
    unitOffsets->clear();
    unitOffsets->reserve(gbk.size() + 1);
  }
  text_detail::DecodeGbk(gbk, reinterpret_cast<char16_t*>(out.data()), units, unitOffsets);
  out.truncate(static_cast<qsizetype>(units));
  return out;
}

RuntimeText QStringToGbk(QStringView text) {
  std::string out;
  text_detail::EncodeGbk(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()), out);
  return out;
}
