/*
 * Checks the backup format's parts one by one: RC4 under both engines against known outputs, under
 * any split of the input and for keys of every length; the fixed separator bytes and fallback key;
 * the time text used for file names; and the tokenizer that splits a plain stream into data, name
 * separators and record separators. Hex and Transform turn a cipher run into text that is easy to
 * compare. Transcript and Tokenize replay a stream in chunks of every size, so a separator cut
 * across Feed calls must still be found.
 */
#include "backup/backup_format.h"
#include "backup/rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Writes each byte as two uppercase hex digits, high nibble first, so the output is twice as long
// as the input.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Ciphers a copy with a new cipher, so each call starts the keystream at its first byte; running
// it twice with the same key and engine gives the input back.
std::string Transform(std::string_view data, std::string_view key, Rc4::Engine engine) {
  std::string out(data);
  Rc4 cipher(key, engine);
  cipher.Apply(out.data(), out.size());
  return out;
}

// Every case runs through the crypto library's RC4 (where this machine has it) and the loop of our
// own: backups made by either must read back with the other.
class Rc4Engines : public ::testing::TestWithParam<Rc4::Engine> {};
// Each TEST_P below runs twice, with GetParam() returning each of these engines in turn.
INSTANTIATE_TEST_SUITE_P(Both, Rc4Engines, ::testing::Values(Rc4::Engine::kFastest, Rc4::Engine::kOwnLoop));

TEST_P(Rc4Engines, PublishedVectors) {
  // Equal hex from both engines against the same expected strings shows the two keystreams agree
  // byte for byte.
  EXPECT_EQ(Hex(Transform("Plaintext", "Key", GetParam())), "BBF316E8D940AF0AD3");
  EXPECT_EQ(Hex(Transform("pedia", "Wiki", GetParam())), "1021BF0420");
  EXPECT_EQ(Hex(Transform("Attack at dawn", "Secret", GetParam())), "459448701A190F4FA514250A38D4");
  // RFC 6229, 40-bit key 0102030405: the first keystream bytes.
  EXPECT_EQ(Hex(Transform(std::string(16, '\0'), "\x01\x02\x03\x04\x05", GetParam())),
            "B2396305F03DC027CCC3524A0A1118A8");
}

// Ciphering in steps from 1 to 4999 must match one whole call, so the cipher keeps its keystream
// position across Apply calls; steps 7 and 9 leave short last pieces of 2 and 5 bytes.
TEST_P(Rc4Engines, PiecesGiveTheSameBytesAsOneCallAndDecipherBack) {
  std::string plain;
  // i * 7 + i / 13 changes the byte at every position; for example i = 13 gives 92.
  for (int i = 0; i < 5000; ++i) plain += static_cast<char>(i * 7 + i / 13);
  std::string whole = Transform(plain, kBackupKey, GetParam());
  ASSERT_EQ(whole.size(), plain.size());
  for (std::size_t step : {1u, 3u, 7u, 8u, 9u, 64u, 4999u}) {
    std::string pieces = plain;
    Rc4 cipher(kBackupKey, GetParam());
    // std::min trims the last piece: with step 64 the final call covers 5000 - 4992 = 8 bytes.
    for (std::size_t at = 0; at < pieces.size(); at += step)
      cipher.Apply(pieces.data() + at, std::min(step, pieces.size() - at));
    EXPECT_EQ(pieces, whole) << "step " << step;
  }
  EXPECT_EQ(Transform(whole, kBackupKey, GetParam()), plain);
}

// Runs both engines over the empty key, a single zero byte, a short key, the backup key and keys
// of 255, 256 and 300 bytes, then checks the two key rules through Rc4Transform.
TEST(Rc4, BothEnginesAgreeOnKeysOfEveryLength) {
  std::string plain(1000, 'x');
  std::string longKey;
  // Because 31 is odd, i * 31 + 5 takes all 256 byte values once in every 256 positions.
  for (int i = 0; i < 300; ++i) longKey += static_cast<char>(i * 31 + 5);
  // Empty means one zero byte; past 256 bytes the key schedule never reaches the rest.
  const std::vector<std::string> keys = {
      "", std::string(1, '\0'), "k", std::string(kBackupKey), longKey.substr(0, 255), longKey.substr(0, 256), longKey};
  for (const std::string& key : keys)
    EXPECT_EQ(Transform(plain, key, Rc4::Engine::kFastest), Transform(plain, key, Rc4::Engine::kOwnLoop))
        << "key of " << key.size() << " bytes";
  EXPECT_EQ(Rc4Transform(plain, ""), Rc4Transform(plain, std::string(1, '\0')));
  EXPECT_EQ(Rc4Transform(plain, longKey), Rc4Transform(plain, longKey.substr(0, 256)));
}

TEST(BackupFormat, SeparatorsAndKeyAreTheFixedBytes) {
  EXPECT_EQ(kNameSeparator.size(), 15u);
  EXPECT_EQ(kRecordSeparator.size(), 16u);
  // Both separators begin with the same ten bytes and differ at the eleventh, so the tokenizer
  // cannot tell which one it has until that byte.
  EXPECT_EQ(std::string(kNameSeparator), std::string("&12#tevo#zi") + "\xB7\xD6\xB8\xEE");
  EXPECT_EQ(std::string(kRecordSeparator), std::string("&12#tevo#zhu") + "\xB7\xD6\xB8\xEE");
  // An empty key falls back to a fixed one, and any other key is used as given.
  EXPECT_EQ(EffectiveBackupKey(""), "qanrix");
  EXPECT_EQ(EffectiveBackupKey("other"), "other");
}

// Year, month and day always appear; the time parts stop after the last nonzero one, but a zero
// between nonzero parts stays, as 18:00:03 keeps "0分". The year-100 case is the name the writer
// tests expect when the time fetch fails.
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
  // Separators are recorded as <N> and <R>, so a separator read as data, or data mistaken for one,
  // gives a different string.
  std::string text;
  void OnData(std::string_view bytes) override {
    // The tokenizer must never report an empty data piece, even when a chunk ends exactly where a
    // separator begins.
    ASSERT_FALSE(bytes.empty());
    text += bytes;
  }
  void OnNameSeparator() override { text += "<N>"; }
  void OnRecordSeparator() override { text += "<R>"; }
};

// Feeds the stream in pieces of chunk bytes, with a shorter last piece, then calls Finish so that
// a partial separator at the very end still comes out as data.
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
      {"&&12#tevo#z&" + ns.substr(0, 14) + "q" + rs.substr(0, 15),
       "&&12#tevo#z&" + ns.substr(0, 14) + "q" + rs.substr(0, 15)},
      {"&" + ns + "&" + rs + "&", "&<N>&<R>&"},
      {"&12#tevo#zh" + ns, "&12#tevo#zh<N>"},
      {"", ""},
  };
  // Chunk sizes run from 1 to one past the stream's length, so every separator is cut at every
  // possible point; the empty stream gets no Feed call and must still finish with nothing.
  for (const auto& [stream, expected] : cases)
    for (std::size_t chunk = 1; chunk <= stream.size() + 1; ++chunk)
      EXPECT_EQ(Tokenize(stream, chunk), expected) << "chunk " << chunk;
}

// The scan passes over long contents many bytes at a time: a separator must be found at every place
// in such a run and in any chunking, among starts that are not separators.
TEST(BackupStreamTokenizer, FindsSeparatorsAnywhereInLongContentsFullOfNearMisses) {
  const std::string ns(kNameSeparator), rs(kRecordSeparator);
  // Decoys repeat near matches and separators cut one byte short, each starting with '&', until
  // there are at least 200 bytes.
  std::string decoys;
  while (decoys.size() < 200) decoys += "&1&12#tevo#zh" + ns.substr(0, 14) + "x&&1" + rs.substr(0, 15) + "&";
  // The name separator moves through the first 141 positions of the decoys, so it lands at every
  // alignment with chunk sizes just below, at and above 16 and 64.
  for (std::size_t before = 0; before <= 140; ++before) {
    std::string content = decoys.substr(0, before);
    std::string stream = content + ns + decoys + rs + "&1";
    std::string expected = content + "<N>" + decoys + "<R>&1";
    for (std::size_t chunk : {1, 15, 16, 17, 63, 64, 65, 4096})
      ASSERT_EQ(Tokenize(stream, chunk), expected) << "separator at " << before << ", chunk " << chunk;
  }
}

}  // namespace
