#include "backup/backup_format.h"
#include "backup/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Rc4, PublishedVectors) {
  EXPECT_EQ(Hex(Rc4Transform("Plaintext", "Key")), "BBF316E8D940AF0AD3");
  EXPECT_EQ(Hex(Rc4Transform("pedia", "Wiki")), "1021BF0420");
  EXPECT_EQ(Hex(Rc4Transform("Attack at dawn", "Secret")), "45A01F645FC35B383552544B9BF5");
  // RFC 6229, 40-bit key 0102030405: the first keystream bytes.
  EXPECT_EQ(Hex(Rc4Transform(std::string(16, '\0'), "\x01\x02\x03\x04\x05")), "B2396305F03DC027CCC3524A0A1118A8");
}

TEST(Rc4, PiecesGiveTheSameBytesAsOneCallAndDecipherBack) {
  std::string plain;
  for (int i = 0; i < 5000; ++i) plain += static_cast<char>(i * 7 + i / 13);
  std::string whole = Rc4Transform(plain, kBackupKey);
  ASSERT_EQ(whole.size(), plain.size());
  for (std::size_t step : {1u, 3u, 7u, 8u, 9u, 64u, 4999u}) {
    std::string pieces = plain;
    Rc4 cipher(kBackupKey);
    for (std::size_t at = 0; at < pieces.size(); at += step)
      cipher.Apply(pieces.data() + at, std::min(step, pieces.size() - at));
    EXPECT_EQ(pieces, whole) << "step " << step;
  }
  EXPECT_EQ(Rc4Transform(whole, kBackupKey), plain);
}

TEST(BackupFormat, SeparatorsAndKeyAreTheFixedBytes) {
  EXPECT_EQ(kNameSeparator.size(), 15u);
  EXPECT_EQ(kRecordSeparator.size(), 16u);
  EXPECT_EQ(std::string(kNameSeparator), std::string("&12#tevo#zi") + "\xB7\xD6\xB8\xEE");
  EXPECT_EQ(std::string(kRecordSeparator), std::string("&12#tevo#zhu") + "\xB7\xD6\xB8\xEE");
  EXPECT_EQ(EffectiveBackupKey(""), "qanrix");
  EXPECT_EQ(EffectiveBackupKey("other"), "other");
}

TEST(BackupFormat, TimeTextStopsAtTheLastPartThatIsNotZero) {
  const std::vector<std::pair<QDateTime, QString>> cases = {
      {QDateTime(QDate(2021, 7, 29), QTime(18, 5, 3)), "2021年7月29日18时5分3秒"},
      {QDateTime(QDate(2021, 7, 29), QTime(18, 0, 3)), "2021年7月29日18时0分3秒"},
      {QDateTime(QDate(2021, 7, 29), QTime(0, 5, 0)), "2021年7月29日0时5分"},
      {QDateTime(QDate(2021, 7, 29), QTime(18, 0, 0)), "2021年7月29日18时"},
      {QDateTime(QDate(2021, 7, 30), QTime(0, 0, 0)), "2021年7月30日"},
      {QDateTime(QDate(100, 1, 1), QTime(8, 0, 0)), "100年1月1日8时"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(BackupTimeText(time), text);
}

// Records what the tokenizer reports, with data pieces joined, in a form easy to compare.
class Transcript : public BackupStreamTokenizer::Listener {
 public:
  std::string text;
  void OnData(std::string_view bytes) override {
    ASSERT_FALSE(bytes.empty());
    text += bytes;
  }
  void OnNameSeparator() override { text += "<N>"; }
  void OnRecordSeparator() override { text += "<R>"; }
};

std::string Tokenize(std::string_view stream, std::size_t chunk) {
  Transcript transcript;
  BackupStreamTokenizer tokenizer(transcript);
  for (std::size_t at = 0; at < stream.size(); at += chunk)
    tokenizer.Feed(stream.substr(at, std::min(chunk, stream.size() - at)));
  tokenizer.Finish();
  return transcript.text;
}

TEST(BackupStreamTokenizer, FindsEverySeparatorWhereverTheChunksAreCut) {
  const std::string ns(kNameSeparator), rs(kRecordSeparator);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a" + ns + "x" + rs, "/a<N>x<R>"},
      {rs + rs + ns + ns, "<R><R><N><N>"},
      // Near misses and cut-off separators are plain data.
      {"&&12#tevo#z&" + ns.substr(0, 14) + "q" + rs.substr(0, 15), "&&12#tevo#z&" + ns.substr(0, 14) + "q" + rs.substr(0, 15)},
      {"&" + ns + "&" + rs + "&", "&<N>&<R>&"},
      {"&12#tevo#zh" + ns, "&12#tevo#zh<N>"},
      {"", ""},
  };
  for (const auto& [stream, expected] : cases)
    for (std::size_t chunk = 1; chunk <= stream.size() + 1; ++chunk)
      EXPECT_EQ(Tokenize(stream, chunk), expected) << "chunk " << chunk;
}

}  // namespace
