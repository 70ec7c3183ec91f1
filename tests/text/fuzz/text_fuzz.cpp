// Feeds arbitrary bytes to the text helpers, the cookie merge, the codecs and the regex object, and
// checks the few properties every input must keep.

#include "text/qt_codecs.h"
#include "text/qt_text_helpers.h"
#include "objects/regex_object.h"
#include "text/utf8_repair.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Prints the failed condition and its line, then aborts so the fuzzer keeps the input as a crash.
// The do/while(false) wrapper makes the macro one statement, so it can follow an unbraced if, as
// in the URL-encoding check below.
#define Check(condition)                                                          \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "check failed: %s (line %d)\n", #condition, __LINE__); \
      std::abort();                                                               \
    }                                                                             \
  } while (false)

// Cuts the input into pieces at 0xFF bytes, so one input carries several arguments.
std::string_view Next(std::string_view& rest) {
  // When no 0xFF is left, find gives npos and substr(0, npos) takes all that remains. Example:
  // "ab\xFFcd" yields "ab", then "cd", then "" on every later call.
  size_t cut = rest.find('\xFF');
  std::string_view piece = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Two header bytes come first. data[0] read as signed gives a start from -128 to 127, so
  // negative starts and backward searches get exercised; data[1] holds the flag bits.
  if (size < 2) return 0;
  const int start = static_cast<int8_t>(data[0]);
  const uint8_t flags = data[1];
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string_view text = Next(rest);
  const std::string_view a = Next(rest);
  const std::string_view b = Next(rest);

  // Pieces hold only bytes of the text, never the separator, so in either mode their sizes cannot
  // add up to more than the text.
  for (EmptyPieces mode : {EmptyPieces::KeepInner, EmptyPieces::DropAll}) {
    size_t total = 0;
    for (const std::string& piece : SplitText(text, a, mode)) total += piece.size();
    Check(total <= text.size());
  }
  const bool ignoreCase = flags & 1;
  Check(TextLeftOf(text, a, start, ignoreCase).size() <= text.size());
  Check(TextRightOf(text, a, start, ignoreCase).size() <= text.size());
  Check(TextBetween(text, a, b, start, ignoreCase).size() <= text.size());
  Check(NormaliseHeaderNames(text).size() <= text.size());
  Check(HeaderValue(text, a).size() <= text.size());
  Check(TrimBlanks(text).size() <= text.size());

  // MergeCookies can rewrite both arguments, so it gets copies. The size bound below is read after
  // the call, from the rewritten copies.
  std::string old(text);
  std::string neu(a);
  const std::string merged = MergeCookies(old, neu);
  Check(merged.size() <= old.size() + neu.size() + 2);
  // A merged list never ends with a dangling "; " separator.
  Check(merged.size() < 2 || merged.substr(merged.size() - 2) != "; ");

  const std::string encoded = UrlEncode(text, flags & 2, flags & 4);
  // With bit 2 clear, each byte becomes at most "%XX", three characters. With it set, the bytes
  // are first recoded to UTF-8 and can grow, so no bound is checked.
  if (!(flags & 4)) Check(encoded.size() <= text.size() * 3);
  // Each started group of three bytes becomes four characters. Example: 4 bytes give (4 + 2) / 3 *
  // 4 = 8.
  Check(Base64Encode(text).size() == (text.size() + 2) / 3 * 4);

  static const char* const kCharsets[] = {"UTF-8",      "GBK",  "gb2312", "UTF-16LE",       "unicode",
                                          "ISO-8859-1", "BIG5", "",       "no-such-charset"};
  constexpr size_t kCount = sizeof(kCharsets) / sizeof(kCharsets[0]);
  // The two charsets and the skip count (0 to 7) come from the header bytes, including an empty
  // name and an unknown one. Only a crash would count as a failure here.
  ConvertCharset(text, kCharsets[(flags >> 3) % kCount], kCharsets[data[0] % kCount], flags & 7);
  Utf8ToGbk(text);
  GbkToUtf8(text);
  Utf16ToGbk(text);
  // UTF-16 output is made of two-byte units.
  Check(GbkToUtf16(text).size() % 2 == 0);

  // What GBK decodes to encodes back to the same bytes when the input was valid GBK.
  const QString decoded = GbkToQString(text);
  // '?' marks what could not be decoded. Without one, the round trip must give back the exact
  // input bytes.
  if (!decoded.contains(u'?')) Check(QStringToGbk(decoded) == text);

  // UTF-8 repaired in two pieces decodes as Qt decodes the whole.
  std::string repaired;
  const size_t cut = static_cast<size_t>(data[0]) % (text.size() + 1);
  // With last false, the call returns how many bytes it consumed and leaves an unfinished trailing
  // sequence, so the second call resumes at used.
  const size_t used = AppendRepairedUtf8(text.substr(0, cut), false, &repaired);
  AppendRepairedUtf8(text.substr(used), true, &repaired);
  const QByteArray qtRepaired = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8();
  if (!text.starts_with(kUtf8ByteOrderMark))
    Check(repaired == std::string_view(qtRepaired.constData(), qtRepaired.size()));

  RegexObject re;
  if (re.Search(a, text, flags & 8, flags & 16, flags & 32, flags & 64)) {
    // At most 50 matches are walked, to bound the time spent on one input.
    for (int i = 1; i <= re.MatchCount() && i <= 50; ++i) {
      int position = -1;
      const std::string match = re.MatchText(i, &position);
      // Every reported match must lie wholly inside the text.
      Check(position >= 0 && static_cast<size_t>(position) + match.size() <= text.size());
      for (int g = 1; g <= re.GroupCount(); ++g) re.GroupText(i, g, &position);
    }
    re.Replace(b);
  }
  return 0;
}
