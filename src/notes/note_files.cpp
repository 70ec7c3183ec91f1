#include "notes/note_files.h"

#include "text/qt_codecs.h"
#include "text/qt_text_helpers.h"
#include "platform/folder_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

// The pieces of a "|"-separated pattern text: an empty piece between two separators counts, an empty
// last piece is dropped; a pattern that is empty matches nothing, so it is left out here.
QStringList SplitPatterns(const QString& patterns) {
  return SplitText(QStringView(patterns), u"|", EmptyPieces::DropAll);
}

// Tells whether a file name matches one of "*.txt"-style patterns, without regard to case, as a
// folder's name filters do. A pattern that is "*" and then plain text (the note list's "*.txt") is a
// suffix test; any other pattern goes through Qt's wildcard matching.
class NameMatcher {
 public:
  explicit NameMatcher(const QStringList& patterns) {
    for (const QString& pattern : patterns) {
      const QStringView tail = QStringView(pattern).mid(1);
      if (pattern.startsWith(QLatin1Char('*')) && !tail.contains(QLatin1Char('*')) &&
          !tail.contains(QLatin1Char('?')) && !tail.contains(QLatin1Char('['))) {
        suffixes_ << tail.toString();
      } else {
        wildcards_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
      }
    }
  }

  bool Matches(const QString& name) const {
    for (const QString& suffix : suffixes_)
      if (name.endsWith(suffix, Qt::CaseInsensitive)) return true;
    for (const QRegularExpression& wildcard : wildcards_)
      if (wildcard.match(name).hasMatch()) return true;
    return false;
  }

 private:
  QStringList suffixes_;
  std::vector<QRegularExpression> wildcards_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

// The length of the run of ASCII bytes at the start of `bytes`, eight bytes at a time.
size_t AsciiPrefix(std::string_view bytes) {
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// A note's text with the line breaks the file has, and how it was read.
struct DecodedNote {
  QString raw;
  NoteFormat format;
};

DecodedNote Decode(const QByteArray& bytes) {
  const std::string_view view = View(bytes);
  DecodedNote decoded;
  LineBreakCounts breaks;
  breaks.Add(view);
  decoded.format.lineBreak = breaks.MostFrequent();
  if (!LooksLikeUtf8(view)) {
    decoded.raw = GbkToQString(view);
    return decoded;
  }
  decoded.format.encoding = NoteEncoding::Utf8;
  decoded.format.byteOrderMark = view.starts_with(kByteOrderMark);
  QByteArrayView body(bytes);
  if (decoded.format.byteOrderMark) body = body.sliced(kByteOrderMark.size());
  decoded.raw = Utf8ToQString(body);
  return decoded;
}

// The bytes of `text` in `format`'s encoding, line breaks as they are.
QByteArray EncodeAsIs(const QString& text, const NoteFormat& format) {
  if (format.encoding == NoteEncoding::Gbk) {
    const RuntimeText gbk = QStringToGbk(text);
    return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
  }
  QByteArray bytes = text.toUtf8();
  if (format.byteOrderMark) bytes.prepend(kByteOrderMark.data(), static_cast<qsizetype>(kByteOrderMark.size()));
  return bytes;
}

// One plain read of the folder, names matched as they come: several times cheaper than a
// name-filtered QDir listing, which the note list's start-up would pay for a thousand notes.
void CollectFiles(const QString& folder, const QStringList& patterns, QStringList& result, bool withPath) {
  if (patterns.isEmpty()) return;
  const NameMatcher matcher(patterns);
  for (const QString& name : FileNamesInFolder(folder))
    if (matcher.Matches(name)) result << (withPath ? folder + name : name);
}

}  // namespace

int FindFiles(const QString& folderIn, const QString& patterns, QStringList& result, bool withPath, bool sort,
              bool recurse) {
  if (!recurse) result.clear();
  QString folder = folderIn;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  CollectFiles(folder, SplitPatterns(patterns), result, withPath);
  if (recurse) {
    const QStringList subFolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& sub : subFolders) FindFiles(folder + sub, patterns, result, true, false, true);
  }
  if (sort) std::sort(result.begin(), result.end());
  return static_cast<int>(result.size());
}

namespace {

// Strict UTF-8 from data[i] on, a character at a time; `sawWide` is set on a three- or four-byte one.
bool ValidFrom(const unsigned char* data, size_t length, size_t i, bool& sawWide) {
  while (i < length) {
    const unsigned char lead = data[i];
    if (lead < 0x80) {
      i += AsciiPrefix(std::string_view(reinterpret_cast<const char*>(data) + i, length - i));
      continue;
    }
    // The second byte's range shuts out overlong forms, surrogates and code points past U+10FFFF.
    size_t size = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (length - i < size || data[i + 1] < low || data[i + 1] > high) return false;
    for (size_t k = 2; k < size; ++k)
      if ((data[i + k] & 0xC0) != 0x80) return false;
    sawWide = sawWide || size > 2;
    i += size;
  }
  return true;
}

#ifdef __SSE2__
// A block of bytes as bit masks, bit k for byte k: the checks below work on them alike for blocks of
// sixteen and of thirty-two bytes.
struct BlockMasks {
  uint64_t high;          // 80..FF
  uint64_t continuation;  // 80..BF
  uint64_t lead2;         // C2..DF
  uint64_t lead3;         // E0..EF
  uint64_t lead4;         // F0..F4
  uint64_t narrow;        // E0, ED, F0 and F4: their second byte has a narrower range
};

// Every lead byte must be followed by as many continuation bytes as it announces and every
// continuation byte must follow one; `carried` holds those the last block announced for this one.
// The four lead bytes of BlockMasks::narrow are checked one by one where they occur.
inline __attribute__((always_inline)) bool BlockIsValid(const BlockMasks& m, unsigned width, const unsigned char* data,
                                                        size_t at, size_t length, uint64_t& carried, bool& sawWide) {
  if (m.high & ~(m.continuation | m.lead2 | m.lead3 | m.lead4)) return false;  // C0, C1, F5..FF
  const uint64_t announced =
      carried | (m.lead2 << 1) | (m.lead3 << 1) | (m.lead3 << 2) | (m.lead4 << 1) | (m.lead4 << 2) | (m.lead4 << 3);
  const uint64_t inBlock = (uint64_t{1} << width) - 1;
  if ((announced & inBlock) != m.continuation) return false;
  carried = announced >> width;
  sawWide = sawWide || (m.lead3 | m.lead4) != 0;
  for (uint64_t narrow = m.narrow; narrow != 0; narrow &= narrow - 1) {
    const size_t lead = at + static_cast<size_t>(__builtin_ctzll(narrow));
    if (lead + 1 >= length) break;  // cut short: the check at the end finds it
    const unsigned char first = data[lead];
    const unsigned char next = data[lead + 1];
    if ((first == 0xE0 && next < 0xA0) || (first == 0xED && next > 0x9F) || (first == 0xF0 && next < 0x90) ||
        (first == 0xF4 && next > 0x8F))
      return false;
  }
  return true;
}

// Where the character-at-a-time check goes on after the blocks up to `end`: a character running on
// past the last block is checked again from its lead byte.
size_t AfterBlocks(const unsigned char* data, size_t end, uint64_t carried) {
  if (carried == 0) return end;
  while (end > 0 && (data[end - 1] & 0xC0) == 0x80) --end;
  return end - 1;
}

// Sixteen bytes at a time. Returns where the character-at-a-time check is to go on (the start of a
// character), or npos when the bytes are bad.
size_t ValidBlocks(const unsigned char* data, size_t length, bool& sawWide) {
  auto bytes = [](int value) { return _mm_set1_epi8(static_cast<char>(value)); };
  auto mask = [](__m128i m) { return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m))); };
  auto between = [&](__m128i x, int low, int high) {  // signed bytes low..high
    return _mm_and_si128(_mm_cmpgt_epi8(x, bytes(low - 1)), _mm_cmplt_epi8(x, bytes(high + 1)));
  };
  uint64_t carried = 0;
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const uint64_t high = mask(x);
    if (high == 0 && carried == 0) continue;  // ASCII
    // As signed bytes: 80..BF are -128..-65, C2..DF -62..-33, E0..EF -32..-17, F0..F4 -16..-12.
    const BlockMasks m{
        high,
        mask(_mm_cmplt_epi8(x, bytes(-64))),
        mask(between(x, -62, -33)),
        mask(between(x, -32, -17)),
        mask(between(x, -16, -12)),
        mask(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, bytes(0xE0)), _mm_cmpeq_epi8(x, bytes(0xED))),
                          _mm_or_si128(_mm_cmpeq_epi8(x, bytes(0xF0)), _mm_cmpeq_epi8(x, bytes(0xF4))))),
    };
    if (!BlockIsValid(m, 16, data, i, length, carried, sawWide)) return std::string_view::npos;
  }
  return AfterBlocks(data, i, carried);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define KAVELIN_WIDE_BLOCKS 1
// The same thirty-two bytes at a time, on processors with AVX2: notes are checked whole before a
// search looks at them, so this halves a good part of searching many notes.
__attribute__((target("avx2"))) inline __m256i Bytes32(int value) { return _mm256_set1_epi8(static_cast<char>(value)); }
__attribute__((target("avx2"))) inline uint64_t Mask32(__m256i m) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(m));
}
__attribute__((target("avx2"))) inline __m256i Between32(__m256i x, int low, int high) {  // signed bytes low..high
  return _mm256_and_si256(_mm256_cmpgt_epi8(x, Bytes32(low - 1)), _mm256_cmpgt_epi8(Bytes32(high + 1), x));
}

__attribute__((target("avx2"))) size_t ValidWideBlocks(const unsigned char* data, size_t length, bool& sawWide) {
  uint64_t carried = 0;
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
    const uint64_t high = Mask32(x);
    if (high == 0 && carried == 0) continue;  // ASCII
    const BlockMasks m{
        high,
        Mask32(_mm256_cmpgt_epi8(Bytes32(-64), x)),
        Mask32(Between32(x, -62, -33)),
        Mask32(Between32(x, -32, -17)),
        Mask32(Between32(x, -16, -12)),
        Mask32(
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes32(0xE0)), _mm256_cmpeq_epi8(x, Bytes32(0xED))),
                            _mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes32(0xF0)), _mm256_cmpeq_epi8(x, Bytes32(0xF4))))),
    };
    if (!BlockIsValid(m, 32, data, i, length, carried, sawWide)) return std::string_view::npos;
  }
  return AfterBlocks(data, i, carried);
}
#endif
#endif

}  // namespace

bool IsValidUtf8(std::string_view bytes, bool* wide) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  bool sawWide = false;
  size_t from = 0;
#ifdef KAVELIN_WIDE_BLOCKS
  static const bool wideBlocks = __builtin_cpu_supports("avx2");
  from = wideBlocks ? ValidWideBlocks(data, bytes.size(), sawWide) : ValidBlocks(data, bytes.size(), sawWide);
  if (from == std::string_view::npos) return false;
#elif defined(__SSE2__)
  from = ValidBlocks(data, bytes.size(), sawWide);
  if (from == std::string_view::npos) return false;
#endif
  if (!ValidFrom(data, bytes.size(), from, sawWide)) return false;
  if (wide) *wide = sawWide;
  return true;
}

// ASCII text is GBK as it stands.
bool IsValidGbk(std::string_view bytes) {
  return AsciiPrefix(bytes) == bytes.size() || QStringToGbk(GbkToQString(bytes)) == bytes;
}

void LineBreakCounts::Add(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++lf;
    } else if (bytes[i] == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        ++crlf;
        ++i;
      } else {
        ++cr;
      }
    }
  }
}

LineBreak LineBreakCounts::MostFrequent() const {
  if (lf > crlf && lf >= cr) return LineBreak::Lf;
  if (cr > crlf && cr > lf) return LineBreak::Cr;
  return LineBreak::CrLf;
}

bool EditorKeepsEveryCharacter(QStringView text) {
  // U+2028 and U+2029 (line and paragraph separator), U+FDD0 and U+FDD1 (the text document's frame
  // marks): each pair differs in the lowest bit only, so one test a unit covers both.
  for (QChar c : text) {
    const char16_t pair = c.unicode() & 0xFFFE;
    if (pair == 0x2028 || pair == 0xFDD0) return false;
  }
  return true;
}

// Stateless and keeping a byte order mark: the caller has taken off the one that marks the file.
QString Utf8ToQString(QByteArrayView bytes) {
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(bytes);
}

bool LooksLikeUtf8(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) return true;
  bool wide = false;
  if (!IsValidUtf8(bytes, &wide)) return false;
  return wide || !IsValidGbk(bytes);
}

QString WithLineBreaks(const QString& text, LineBreak kind) {
  switch (kind) {
    case LineBreak::CrLf:
      return WithCrLf(text);
    case LineBreak::Lf:
      return WithLf(text);
    case LineBreak::Cr: {
      QString out = WithLf(text);
      out.replace(QLatin1Char('\n'), QLatin1Char('\r'));
      return out;
    }
  }
  return text;
}

NoteFileText ReadNoteBytes(const QByteArray& bytes) {
  const DecodedNote decoded = Decode(bytes);
  NoteFileText note;
  note.format = decoded.format;
  // Zero bytes mark a file that is not text, even where they would survive the editor.
  note.roundTrips = !bytes.contains('\0') && EditorKeepsEveryCharacter(decoded.raw) &&
                    EncodeAsIs(decoded.raw, decoded.format) == bytes;
  note.text = WithLf(decoded.raw);
  return note;
}

QString DecodeNoteBytes(const QByteArray& bytes) { return WithLf(Decode(bytes).raw); }

QByteArray EncodeNoteText(const QString& text, const NoteFormat& format) {
  const QString plain = WithLf(text);
  const QString broken = WithLineBreaks(plain, format.lineBreak);
  NoteFormat wanted = format;
  if (wanted.encoding == NoteEncoding::Gbk) wanted.byteOrderMark = false;
  const bool fits = wanted.encoding == NoteEncoding::Utf8 ? !wanted.byteOrderMark : GbkCanHold(broken);
  if (fits) {
    // The reader decides by the bytes alone: bytes it would take in the other encoding, or for another
    // text, go as UTF-8 with the mark instead, so a UTF-8 note stays UTF-8.
    QByteArray bytes = EncodeAsIs(broken, wanted);
    const DecodedNote back = Decode(bytes);
    if (back.format.encoding == wanted.encoding && WithLf(back.raw) == plain) return bytes;
  }
  return EncodeAsIs(broken, NoteFormat{NoteEncoding::Utf8, true, format.lineBreak});
}

QString NoteTitleOfPath(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString FolderPartOfPath(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }
