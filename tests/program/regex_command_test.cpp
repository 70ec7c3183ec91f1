#include "support/run_kavelin.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RegexCommand, OneTabSeparatedLinePerMatch) {
  struct Case {
    QStringList args;
    QByteArray input;
    QByteArray out;
  } cases[] = {
      {{"-g", "(a)(b)"}, "ab ab", "1\tab\ta\tb\n2\tab\ta\tb\n"},
      {{"(a)(b)"}, "ab ab", "1\tab\ta\tb\n"},  // global off: the first only
      {{"-i", "-g", "abc"}, "ABC abc", "1\tABC\n2\tabc\n"},
      {{"-g", "abc"}, "ABC abc", "1\tabc\n"},
      {{"-gm", "^\\w+$"}, "one\r\ntwo", "1\tone\n2\ttwo\n"},
      {{"-g", "中."}, "中文中国", "1\t中文\n2\t中国\n"},   // UTF-8 in and out, one character each
      {{"-g", "a(x)?"}, "a", "1\ta\t\n"},                  // an unset group is empty
      {{"-g", "a\\s+b"}, "a\t\r\nb", "1\ta\\t\\r\\nb\n"},  // breaks escaped inside a cell
      {{"-g", "a[^z]*b"},
       "a0123456789\\x\t0123456789\r\n0123456b",  // escapes far into a long match
       "1\ta0123456789\\\\x\\t0123456789\\r\\n0123456b\n"},
      {{"-g", "z"}, "abc", ""},
      {{"-g", "."}, "\xEF\xBB\xBFx\x80", "1\tx\n2\t\xEF\xBF\xBD\n"},  // byte order mark dropped, a bad byte U+FFFD
  };
  for (const Case& c : cases) {
    CommandRun run = RunKavelin(QStringList{"regex"} + c.args, c.input);
    EXPECT_EQ(run.exitCode, 0) << c.args.join(' ').toStdString();
    EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
  }
}

TEST(RegexCommand, ReadsAFileAndRejectsBadPatterns) {
  QTemporaryDir dir;
  QString file = dir.filePath("in.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x1 x2");
  f.close();
  EXPECT_EQ(RunKavelin({"regex", "-g", "x(\\d)", file}).out, "1\tx1\t1\n2\tx2\t2\n");

  CommandRun bad = RunKavelin({"regex", "(a"}, "a");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.out.isEmpty());
  EXPECT_TRUE(bad.err.contains("invalid pattern"));

  EXPECT_EQ(RunKavelin({"regex", "a", dir.filePath("missing")}).exitCode, 1);
}

// Wrong words are named before the usage, so a script's author sees which one was refused.
TEST(RegexCommand, WrongArgumentsAreNamed) {
  const struct {
    QStringList arguments;
    QByteArray complaint;
  } cases[] = {
      {{"regex"}, "no PATTERN"},
      {{"regex", "-q", "a"}, "unknown option '-q'"},
      {{"regex", "-gX", "a"}, "unknown option '-X'"},
      {{"regex", "--ignore-case", "a"}, "unknown option '--ignore-case'"},
      {{"regex", "a", "in.txt", "more.txt"}, "too many arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandRun run = RunKavelin(c.arguments, "a");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, "kavelin regex: " + c.complaint + "\nusage: kavelin regex [-i] [-m] [-g] PATTERN [FILE]\n");
  }
  // After "--" and after the pattern, a word with a dash is the pattern or the file.
  EXPECT_EQ(RunKavelin({"regex", "--", "-q"}, "x-q").out, "1\t-q\n");
  EXPECT_EQ(RunKavelin({"regex", "a", "-"}, "a").out, "1\ta\n");
}

}  // namespace
