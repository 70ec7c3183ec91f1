#include "text/utf8_repair.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The program decodes UTF-8 with Qt everywhere else; the repair must give the same text.
std::string QtRepaired(const std::string& bytes) {
  const QByteArray utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// Feeds the bytes `piece` at a time, as a reader of a file would.
std::string RepairedInPieces(const std::string& bytes, size_t piece) {
  std::string out;
  std::string held;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    held += bytes.substr(at, piece);
    const bool last = at + piece >= bytes.size();
    held.erase(0, AppendRepairedUtf8(held, last, &out));
  }
  EXPECT_TRUE(held.empty());
  return out;
}

TEST(Utf8Repair, EveryBadByteBecomesOneReplacementAsQtDecodes) {
  // Every lead byte, followed by bytes on each side of the boundaries the rules draw.
  const unsigned char next[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  const unsigned char last[] = {0x41, 0x80, 0xBF};
  int differing = 0;
  for (int lead = 0; lead < 256; ++lead) {
    for (unsigned char b1 : next) {
      for (unsigned char b2 : next) {
        for (unsigned char b3 : last) {
          const std::string bytes{'x', static_cast<char>(lead), static_cast<char>(b1), static_cast<char>(b2),
                                  static_cast<char>(b3)};
          std::string out;
          EXPECT_EQ(AppendRepairedUtf8(bytes, true, &out), bytes.size());
          if (out != QtRepaired(bytes) && ++differing < 10) ADD_FAILURE() << "differs for lead byte " << lead;
        }
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(Utf8Repair, PiecesRepairLikeTheWhole) {
  const std::string texts[] = {
      "中文\xF0\x9F\x98\x80 plain",            // valid: one, three and four bytes
      "a\xE4\xB8x\xF0\x9F\x98\xC3\xA9\x80",    // truncated sequences and a stray continuation
      "\xED\xA0\x80\xF4\x90\x80\x80\xC0\x80",  // surrogate, past U+10FFFF, overlong
      "\xE4\xB8",                              // cut off at the very end
  };
  for (const std::string& text : texts) {
    for (size_t piece : {1, 2, 3, 5, 64}) EXPECT_EQ(RepairedInPieces(text, piece), QtRepaired(text)) << piece;
  }
}

}  // namespace
