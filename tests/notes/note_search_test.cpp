/*
 * Checks NoteSearcher and SearchNotesFolder. A query, whether plain, caseless or a regular
 * expression, is run over a note's raw bytes in GBK or UTF-8, with or without a byte order mark.
 * Each hit line comes back with its 1-based number, shown text and UTF-16 ranges. The helpers turn
 * results into compact strings so a case table can state what it expects, and the count-only path
 * is checked against the full search. The NotesFolder fixture writes notes into a temporary
 * directory and runs the folder search, checking list order, limits, cancellation, unreadable
 * files and bad or runaway patterns.
 */
#include "notes/note_search.h"

#include "platform/file_io.h"
#include "support/failing_file_system.h"
#include "text/qt_codecs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Gbk(const QString& text) {
  // QStringToGbk gives a RuntimeText; its bytes are copied into a QByteArray so tests can store
  // GBK notes.
  const RuntimeText bytes = QStringToGbk(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The view owns nothing: the QByteArray must outlive every use of it.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

// A found line as "number:text[start+length,...]", so a table can say what it expects in one string.
QString Describe(const NoteSearchLine& line) {
  QStringList ranges;
  for (const NoteSearchRange& r : line.ranges) ranges << QStringLiteral("%1+%2").arg(r.start).arg(r.length);
  return QStringLiteral("%1:%2[%3]").arg(line.number).arg(line.text, ranges.join(QLatin1Char(',')));
}

QStringList Search(const NoteSearchQuery& query, const QByteArray& bytes, NoteSearchLimits limits = {}) {
  NoteSearcher searcher(query, limits);
  QList<NoteSearchLine> lines;
  std::atomic<bool> cancel{false};
  // The flag is never set, so every search here must run to Done.
  EXPECT_EQ(searcher.SearchNote(View(bytes), &lines, &cancel), NoteSearchStatus::Done);
  QStringList described;
  for (const NoteSearchLine& line : lines) described << Describe(line);
  return described;
}

// How many lines CountLines finds, which must be as many as SearchNote lists.
int Count(const NoteSearchQuery& query, const QByteArray& bytes) {
  NoteSearcher searcher(query);
  // Starts at -1 so a count that is never written fails the comparison.
  int lines = -1;
  std::atomic<bool> cancel{false};
  EXPECT_EQ(searcher.CountLines(View(bytes), &lines, &cancel), NoteSearchStatus::Done);
  return lines;
}

// The query fields in order are the text, whether it is a regular expression, and whether case is
// ignored.
NoteSearchQuery Plain(const QString& text) { return {text, false, false}; }
NoteSearchQuery Caseless(const QString& text) { return {text, false, true}; }
NoteSearchQuery Regex(const QString& text, bool ignoreCase = false) { return {text, true, ignoreCase}; }

TEST(NoteSearcher, FindsLinesAndRangesInBothEncodings) {
  const QString meeting = QStringLiteral("会议记录\r\n今天讨论项目进度，项目很顺利\r\n下周继续\r\n");
  // GBK: 丂 is 81 40, its trail byte an "@"; 中文 is D6 D0 CE C4, and D0 CE is 形.
  const QByteArray trail = Gbk(QStringLiteral("丂丂\r\n写信a@b\r\n"));
  struct Case {
    const char* name;
    NoteSearchQuery query;
    QByteArray bytes;
    QStringList expected;
  };
  const Case cases[] = {
      {"UTF-8 note, two matches on one line",
       Plain(QStringLiteral("项目")),
       meeting.toUtf8(),
       {QStringLiteral("2:今天讨论项目进度，项目很顺利[4+2,9+2]")}},
      {"GBK note, the same",
       Plain(QStringLiteral("项目")),
       Gbk(meeting),
       {QStringLiteral("2:今天讨论项目进度，项目很顺利[4+2,9+2]")}},
      {"UTF-8 note with a byte order mark",
       Plain(QStringLiteral("下周")),
       "\xEF\xBB\xBF" + meeting.toUtf8(),
       {QStringLiteral("3:下周继续[0+2]")}},
      {"GBK trail byte is no \"@\"", Plain(QStringLiteral("@")), trail, {QStringLiteral("2:写信a@b[3+1]")}},
      {"GBK bytes across two characters are no character",
       Plain(QStringLiteral("形")),
       Gbk(QStringLiteral("中文\r\n")),
       {}},
      {"a character beyond U+FFFF counts two units",
       Plain(QStringLiteral("x")),
       QStringLiteral("😀x").toUtf8(),
       {QStringLiteral("1:😀x[2+1]")}},
      {"LF, lone CR and CR LF each end a line",
       Plain(QStringLiteral("d")),
       "a\r\nb\nc\rd\r\nd",
       {QStringLiteral("4:d[0+1]"), QStringLiteral("5:d[0+1]")}},
      {"case matters by default",
       Plain(QStringLiteral("world")),
       "Hello WORLD\nworld",
       {QStringLiteral("2:world[0+5]")}},
      {"ignoring case, ASCII",
       Caseless(QStringLiteral("world")),
       "Hello WORLD\n",
       {QStringLiteral("1:Hello WORLD[6+5]")}},
      {"ignoring case beyond ASCII",
       Caseless(QStringLiteral("äbc")),
       QStringLiteral("笔记：ÄBC").toUtf8(),
       {QStringLiteral("1:笔记：ÄBC[3+3]")}},
      {"plain text is no pattern", Plain(QStringLiteral("a.c")), "abc\na.c", {QStringLiteral("2:a.c[0+3]")}},
      {"caseless plain text is no pattern either",
       Caseless(QStringLiteral("(A")),
       "(a)",
       {QStringLiteral("1:(a)[0+2]")}},
      {"regex with Chinese",
       Regex(QStringLiteral("\\d+元")),
       QStringLiteral("价格 12元 和 345元").toUtf8(),
       {QStringLiteral("1:价格 12元 和 345元[3+3,9+4]")}},
      {"regex ^ and $ at line ends",
       Regex(QStringLiteral("^项目.*$")),
       Gbk(QStringLiteral("项目一\r\n新项目\r\n项目二")),
       {QStringLiteral("1:项目一[0+3]"), QStringLiteral("3:项目二[0+3]")}},
      {"regex ignoring case",
       Regex(QStringLiteral("TODO:\\s*\\w+"), true),
       "x\ntodo: buy\n",
       {QStringLiteral("2:todo: buy[0+9]")}},
      {"empty matches are no results", Regex(QStringLiteral("x*")), "a\nbxx\nc", {QStringLiteral("2:bxx[1+2]")}},
      {"a match running over a line end is shown to it",
       Regex(QStringLiteral("b\\s+c")),
       "ab\r\ncd",
       {QStringLiteral("1:ab[1+1]")}},
      {"a match starting on the LF of a CR LF is on the line it ends",
       Regex(QStringLiteral("\\nb")),
       "a\r\nb\nb",
       {QStringLiteral("1:a[]"), QStringLiteral("2:b[1+0]")}},
      {"plain text holding a line break",
       Plain(QStringLiteral("b\nc")),
       "ab\ncb\nc",
       {QStringLiteral("1:ab[1+1]"), QStringLiteral("2:cb[1+1]")}},
      {"a file holding a zero byte is no text", Plain(QStringLiteral("abc")), QByteArray("abc\0def", 7), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.query, c.bytes), c.expected) << c.name;
    // Counting alone finds the same lines, whichever way it goes through the note.
    EXPECT_EQ(Count(c.query, c.bytes), c.expected.size()) << c.name;
  }
}

// The plain search looks at sixteen places at a time: the text is found at every place and beside
// near misses (the same first and last bytes), whatever the note's length.
TEST(NoteSearcher, PlainTextIsFoundWhereverItStands) {
  // Lengths 6 to 70 make the note span from under one to several blocks of sixteen places. The
  // value at runs over every offset where the needle fits.
  for (int length = 6; length <= 70; ++length) {
    for (int at = 0; at + 6 <= length; ++at) {
      QByteArray bytes(length, 'e');
      // Fillers of nXXXXe every seven bytes share the needle's first and last byte. A check of
      // those two bytes alone would report them as hits.
      for (int i = 0; i + 6 <= length; i += 7) bytes.replace(i, 6, "nXXXXe");
      // The needle overwrites any filler it lands on, so the note holds exactly one match,
      // starting at at.
      bytes.replace(at, 6, "needle");
      NoteSearcher searcher(Plain(QStringLiteral("needle")));
      QList<NoteSearchLine> lines;
      // A null cancel pointer is accepted here.
      searcher.SearchNote(View(bytes), &lines, nullptr);
      ASSERT_EQ(lines.size(), 1) << length << " " << at;
      ASSERT_EQ(lines.first().ranges, QList<NoteSearchRange>({{at, 6}})) << length << " " << at;
    }
  }
}

TEST(NoteSearcher, LongLineIsShownAroundItsMatchWithTheTrueColumn) {
  // Chinese before the match, so the cut has to land on character boundaries.
  const QString line = QString(3000, QChar(0x4E2D)) + QStringLiteral("目标") + QString(3000, QLatin1Char('b'));
  NoteSearcher searcher(Plain(QStringLiteral("目标")));
  QList<NoteSearchLine> lines;
  ASSERT_EQ(searcher.SearchNote(View(line.toUtf8()), &lines, nullptr), NoteSearchStatus::Done);
  ASSERT_EQ(lines.size(), 1);
  const NoteSearchLine& found = lines.first();
  EXPECT_LT(found.text.size(), 1024);
  // column() gives the match's place in the whole line, 3000, while ranges are relative to the cut
  // text.
  EXPECT_EQ(found.column(), 3000);
  ASSERT_EQ(found.ranges.size(), 1);
  EXPECT_EQ(found.text.mid(found.ranges.first().start, 2), QStringLiteral("目标"));
  // textStart is where the shown text begins in the full line, so the shown text is exactly that
  // slice.
  EXPECT_EQ(found.text, line.mid(found.textStart, found.text.size()));
}

TEST(NoteSearcher, BadPatternRunawayPatternAndEmptyQuery) {
  NoteSearcher bad(Regex(QStringLiteral("(unclosed")));
  EXPECT_FALSE(bad.usable());
  EXPECT_TRUE(bad.error().startsWith(QStringLiteral("正则表达式有误"))) << bad.error().toStdString();

  NoteSearcher empty(Plain(QString()));
  // An empty query is unusable but has no error text to show.
  EXPECT_FALSE(empty.usable());
  EXPECT_TRUE(empty.error().isEmpty());

  // Each a can match either branch, so on sixty a's followed by ! a backtracking match could try
  // about 2^60 ways. The searcher reports TooComplex instead.
  NoteSearcher runaway(Regex(QStringLiteral("^(a|a)*$")));
  QList<NoteSearchLine> lines;
  const QByteArray bytes = QByteArray(60, 'a') + "!";
  EXPECT_EQ(runaway.SearchNote(View(bytes), &lines, nullptr), NoteSearchStatus::TooComplex);
}

class NotesFolder : public ::testing::Test {
 protected:
  void Write(const QString& name, const QByteArray& bytes) {
    // An ASSERT inside this void helper ends only the helper, not the calling test.
    ASSERT_TRUE(WriteFileAtomic(dir_.path() + QLatin1Char('/') + name, View(bytes)));
  }
  QString folder() const { return dir_.path(); }

  // Every note with hits as "name:line,line".
  QStringList Run(const NoteSearchQuery& query, NoteSearchOutcome* outcome = nullptr, NoteSearchLimits limits = {},
                  std::atomic<bool>* cancelFrom = nullptr) {
    std::atomic<bool> cancel{false};
    // A flag from the caller lets a test start the search already cancelled.
    std::atomic<bool>& flag = cancelFrom ? *cancelFrom : cancel;
    QStringList found;
    const NoteSearchOutcome result = SearchNotesFolder(
        folder(), query, flag,
        [&](NoteSearchHits&& hits) {
          QStringList numbers;
          for (const NoteSearchLine& line : hits.lines) numbers << QString::number(line.number);
          found << hits.fileName + QLatin1Char(':') + numbers.join(QLatin1Char(','));
          // Sets the flag once the cancelNoteAfter_-th note with hits arrives. At 0 it never
          // fires, since found already holds at least one entry.
          if (cancelNoteAfter_ == found.size()) flag = true;
        },
        limits);
    if (outcome) *outcome = result;
    return found;
  }

  QTemporaryDir dir_;
  int cancelNoteAfter_ = 0;
};

TEST_F(NotesFolder, SearchesEveryNoteInListOrderWhateverItsEncoding) {
  Write(QStringLiteral("b.txt"), Gbk(QStringLiteral("第一行\r\n计划：发布\r\n")));
  Write(QStringLiteral("A.txt"), QStringLiteral("发布说明\n").toUtf8());
  Write(QStringLiteral("c.TXT"), "\xEF\xBB\xBF" + QStringLiteral("无关\r\n\r\n再次发布").toUtf8());
  Write(QStringLiteral("d.txt"), QStringLiteral("没有").toUtf8());
  Write(QStringLiteral("e.md"), QStringLiteral("发布").toUtf8());  // not a note
  // The zero bytes make this file no text: it counts as searched but never has hits.
  Write(QStringLiteral("f.txt"), QByteArray("\x00\x01发布", 8));   // not text
  ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("g.txt")));      // a folder, not a note
  NoteSearchOutcome outcome;
  // A.txt comes before b.txt because the list order ignores case.
  EXPECT_EQ(Run(Plain(QStringLiteral("发布")), &outcome),
            QStringList({QStringLiteral("A.txt:1"), QStringLiteral("b.txt:2"), QStringLiteral("c.TXT:3")}));
  EXPECT_EQ(outcome.status, NoteSearchStatus::Done);
  // Five notes are searched: the .txt files in any case, f.txt included. e.md and the g.txt folder
  // are not notes.
  EXPECT_EQ(outcome.notesSearched, 5);
  EXPECT_EQ(outcome.notesWithHits, 3);
  EXPECT_EQ(outcome.lines, 3);
}

// Enough notes for helper threads, each taking runs of notes: whatever thread searched a note, it is
// handed on in list order, with its own lines, whether they are built or only counted.
TEST_F(NotesFolder, ManyNotesComeInListOrderBuiltOrCounted) {
  QStringList expected;
  for (int i = 0; i < 300; ++i) {
    const QString name = QStringLiteral("n%1.txt").arg(i, 3, 10, QLatin1Char('0'));
    // i % 4 gives 0 to 3 word lines. Each run of four notes holds 6 lines, so the 300 notes hold
    // 450 lines spread over 225 notes.
    const int lines = i % 4;  // a note in four without the word
    Write(name, QByteArray("x\n").repeated(3) + QByteArray("word\n").repeated(lines));
    if (lines > 0) expected << name + QLatin1Char(':') + QString::number(lines);
  }
  for (const bool countOnly : {false, true}) {
    NoteSearchLimits limits;
    limits.countOnly = countOnly;
    QStringList found;
    std::atomic<bool> cancel{false};
    const NoteSearchOutcome outcome = SearchNotesFolder(
        folder(), Plain(QStringLiteral("word")), cancel,
        [&](NoteSearchHits&& hits) {
          // Count-only still fills lineCount but builds no lines.
          EXPECT_EQ(hits.lines.size(), countOnly ? 0 : hits.lineCount);
          found << hits.fileName + QLatin1Char(':') + QString::number(hits.lineCount);
        },
        limits);
    EXPECT_EQ(found, expected) << countOnly;
    EXPECT_EQ(outcome.status, NoteSearchStatus::Done);
    EXPECT_EQ(outcome.notesSearched, 300);
    EXPECT_EQ(outcome.lines, 450);
  }
  // The line limit cuts the note it falls in, counted or not.
  for (const bool countOnly : {false, true}) {
    NoteSearchLimits limits;
    limits.countOnly = countOnly;
    limits.totalLines = 200;
    NoteSearchOutcome outcome;
    // Worked count: 33 runs of 1, 2 and 3 lines give 198 lines in 99 notes, and the 100th note
    // adds one.
    const QStringList found = Run(Plain(QStringLiteral("word")), &outcome, limits);
    EXPECT_EQ(outcome.status, NoteSearchStatus::Truncated);
    EXPECT_EQ(outcome.lines, 200);
    // The first 100 notes with the word hold 199 lines; the 101st has two and gives one.
    EXPECT_EQ(found.size(), 101) << countOnly;
  }
}

TEST_F(NotesFolder, NoteThatCannotBeReadIsSkipped) {
  Write(QStringLiteral("1.txt"), "needle");
  Write(QStringLiteral("2.txt"), "needle");
  Write(QStringLiteral("3.txt"), "needle");
  FailingFileSystem files;
  files.Fail({FileCall::Open, ENOENT, "/2.txt"});  // removed after the folder was listed
  files.Fail({FileCall::Read, EIO, "/3.txt"});
  // Both failing notes are left out, and the search still reports the note it could read.
  EXPECT_EQ(Run(Plain(QStringLiteral("needle"))), QStringList({QStringLiteral("1.txt:1")}));
}

TEST_F(NotesFolder, CancelStopsBetweenNotesAndLimitStopsTheSearch) {
  for (int i = 0; i < 5; ++i) Write(QStringLiteral("%1.txt").arg(i), "x\nx\nx\n");
  // The flag is set after the second note is handed on, and the check between notes stops before
  // the third.
  cancelNoteAfter_ = 2;
  NoteSearchOutcome outcome;
  EXPECT_EQ(Run(Plain(QStringLiteral("x")), &outcome),
            QStringList({QStringLiteral("0.txt:1,2,3"), QStringLiteral("1.txt:1,2,3")}));
  EXPECT_EQ(outcome.status, NoteSearchStatus::Cancelled);

  cancelNoteAfter_ = 0;
  // Already cancelled before the start, so no note is handed on.
  std::atomic<bool> cancelled{true};
  EXPECT_TRUE(Run(Plain(QStringLiteral("x")), &outcome, {}, &cancelled).isEmpty());
  EXPECT_EQ(outcome.status, NoteSearchStatus::Cancelled);

  NoteSearchLimits limits;
  limits.totalLines = 4;
  // A limit of four takes all three lines of 0.txt and one line of 1.txt, then ends Truncated with
  // a message.
  EXPECT_EQ(Run(Plain(QStringLiteral("x")), &outcome, limits),
            QStringList({QStringLiteral("0.txt:1,2,3"), QStringLiteral("1.txt:1")}));
  EXPECT_EQ(outcome.status, NoteSearchStatus::Truncated);
  EXPECT_FALSE(outcome.message.isEmpty());
}

TEST_F(NotesFolder, RunawayOrBadPatternStopsWithAMessage) {
  Write(QStringLiteral("a.txt"), QByteArray(60, 'a') + "!");
  Write(QStringLiteral("b.txt"), "aaa");
  NoteSearchOutcome outcome;
  // b.txt would match, yet nothing is handed on: the runaway in a.txt stops the whole search, and
  // the message names that note.
  EXPECT_TRUE(Run(Regex(QStringLiteral("^(a|a)*$")), &outcome).isEmpty());
  EXPECT_EQ(outcome.status, NoteSearchStatus::TooComplex);
  EXPECT_TRUE(outcome.message.contains(QStringLiteral("a.txt")));
  // An unclosed bracket is a bad pattern and yields no hits.
  EXPECT_TRUE(Run(Regex(QStringLiteral("[")), &outcome).isEmpty());
  EXPECT_EQ(outcome.status, NoteSearchStatus::BadPattern);
}

}  // namespace
