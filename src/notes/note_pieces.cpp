#include "notes/note_pieces.h"

#include "text/qt_codecs.h"

#include <utility>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsCutAfter(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b < 0x40 && b != '\r';
}

}  // namespace

NotePieceCutter::NotePieceCutter(Source source, std::size_t readBytes)
    : source_(std::move(source)), readBytes_(readBytes == 0 ? 1 : readBytes) {}

std::optional<std::string_view> NotePieceCutter::Next() {
  buffer_.erase(0, given_);
  given_ = 0;
  for (;;) {
    if (ended_) {
      if (buffer_.empty()) return std::nullopt;
      given_ = buffer_.size();
      break;
    }
    const std::size_t searched = buffer_.size();
    buffer_.resize(searched + readBytes_);
    const std::size_t got = source_(buffer_.data() + searched, readBytes_);
    buffer_.resize(searched + got);
    if (got == 0) {
      ended_ = true;
      continue;
    }
    // Only the fresh bytes are searched: what was carried over holds no line feed, and a line longer
    // than many reads is not searched again at every read.
    const std::size_t cut = CutPoint(std::string_view(buffer_).substr(searched));
    if (cut != 0) {
      given_ = searched + cut;
      break;
    }
  }
  consumed_ += given_;
  return std::string_view(buffer_.data(), given_);
}

// Just past the last line feed, else past the last other byte to cut after; 0 when there is none.
std::size_t NotePieceCutter::CutPoint(std::string_view bytes) {
  const std::size_t lineFeed = bytes.rfind('\n');
  if (lineFeed != std::string_view::npos) return lineFeed + 1;
  for (std::size_t i = bytes.size(); i > 0; --i)
    if (IsCutAfter(bytes[i - 1])) return i;
  return 0;
}

void NoteEncodingScan::Add(std::string_view piece) {
  if (first_) {
    // A piece is cut after a byte below 0x40, so the first one holds the whole mark when there is one.
    byteOrderMark_ = piece.starts_with(kByteOrderMark);
    first_ = false;
  }
  if (decided()) return;
  bool wide = false;
  if (!IsValidUtf8(piece, &wide)) {
    utf8_ = false;
    return;
  }
  wide_ = wide_ || wide;
  // Whether the bytes are GBK matters only for UTF-8 without a three- or four-byte sequence.
  if (!wide_ && gbk_) gbk_ = IsValidGbk(piece);
}

NoteEncoding NoteEncodingScan::encoding() const {
  if (byteOrderMark_) return NoteEncoding::Utf8;
  if (!utf8_) return NoteEncoding::Gbk;
  return wide_ || !gbk_ ? NoteEncoding::Utf8 : NoteEncoding::Gbk;
}

NotePieceDecoder::NotePieceDecoder(NoteEncoding encoding, bool byteOrderMark) {
  format_.encoding = encoding;
  format_.byteOrderMark = encoding == NoteEncoding::Utf8 && byteOrderMark;
}

QString NotePieceDecoder::Decode(std::string_view piece) {
  breaks_.Add(piece);
  // Zero bytes mark a file that is not text, even where they would survive the editor.
  if (piece.find('\0') != std::string_view::npos) roundTrips_ = false;
  std::string_view body = piece;
  if (std::exchange(first_, false) && format_.byteOrderMark) body.remove_prefix(kByteOrderMark.size());
  QString raw;
  if (format_.encoding == NoteEncoding::Utf8) {
    raw = Utf8ToQString(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
    // Valid UTF-8 decodes and encodes back to the same bytes; anything else comes back repaired. Without
    // a mark the reading rule took the bytes for UTF-8 only because every one of them is valid.
    if (roundTrips_ && format_.byteOrderMark && !IsValidUtf8(body)) roundTrips_ = false;
  } else {
    raw = GbkToQString(body);
    if (roundTrips_ && QStringToGbk(raw) != body) roundTrips_ = false;
  }
  if (roundTrips_ && !EditorKeepsEveryCharacter(raw)) roundTrips_ = false;
  return WithLf(raw);
}

NoteFormat NotePieceDecoder::format() const {
  NoteFormat format = format_;
  format.lineBreak = breaks_.MostFrequent();
  return format;
}
