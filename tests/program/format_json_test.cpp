/*
 * Runs the format-json command through the built program and checks its output, exit codes and
 * messages. Strict JSON is reformatted with four-space indents, keeping key order and numbers as
 * written. Input that is not strict JSON is evaluated by the script engine and its value printed
 * as JSON. Unreadable input and unwritable output exit 2, as do wrong arguments, which also print
 * the usage; input that cannot be formatted exits 1.
 */
#include "support/run_kavelin.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FormatJsonCommand, FormatsStandardInputOrAFile) {
  // The input starts with a UTF-8 byte order mark, which must not reach the output. Key b stays
  // before a, 2.50 keeps its spelling, and the non-ASCII string bytes come out unescaped.
  CommandRun run = RunKavelin({"format-json"}, "\xef\xbb\xbf{\"b\":[1,2.50],\"a\":\"\xc3\xa9\"}");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "{\n    \"b\": [\n        1,\n        2.50\n    ],\n    \"a\": \"\xc3\xa9\"\n}\n");
  EXPECT_EQ(run.err, "");

  QTemporaryDir dir;
  // Unquoted keys, single quotes and 1 + 1 are not JSON, so this file takes the script path, which
  // prints the evaluated value, with n as 2.
  WriteFileForTest(dir.filePath("in.json"), "{name: 'script form', n: 1 + 1}");
  run = RunKavelin({"format-json", dir.filePath("in.json")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "{\n    \"name\": \"script form\",\n    \"n\": 2\n}\n");

  // The dash names standard input, and an empty input prints {}.
  run = RunKavelin({"format-json", "-"}, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "{}\n");
}

TEST(FormatJsonCommand, FailuresExplainThemselvesInOneLine) {
  struct Case {
    QStringList arguments;
    QByteArray input;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"format-json"}, "{\"a\": [1, 2}", 1, "invalid JSON: SyntaxError"},
      {{"format-json"}, "undefined", 1, "no JSON form"},
      {{"format-json", "/no/such/file.json"}, "", 2, "cannot read /no/such/file.json: No such file"},
      {{"format-json", "/"}, "", 2, "cannot read /: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    CommandRun run = RunKavelin(c.arguments, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    // A single newline in standard error holds each failure to one line.
    EXPECT_EQ(run.err.count('\n'), 1);
  }
}

// Wrong words are named before the usage, as the other command words do.
TEST(FormatJsonCommand, WrongArgumentsAreNamed) {
  const struct {
    QStringList arguments;
    QByteArray complaint;
  } cases[] = {
      {{"format-json", "--pretty"}, "unknown option '--pretty'"},
      {{"format-json", "-i"}, "unknown option '-i'"},
      {{"format-json", "a.json", "-x"}, "unknown option '-x'"},
      {{"format-json", "a.json", "b.json"}, "too many arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CommandRun run = RunKavelin(c.arguments, "{}");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // The whole of standard error is compared: the prefixed complaint first, then the usage line.
    EXPECT_EQ(run.err, "kavelin format-json: " + c.complaint + "\nusage: kavelin format-json [FILE]\n");
  }
}

// Output that cannot be written (a full disk) is an error on either path, never a silent success.
TEST(FormatJsonCommand, OutputThatCannotBeWrittenFails) {
  QTemporaryDir dir;
  for (const char* input : {"[\"strict JSON\"]", "['script form']"}) {
    SCOPED_TRACE(input);
    WriteFileForTest(dir.filePath("in.json"), input);
    QProcess process;
    // Every write to /dev/full fails for lack of space. Both the strict input and the script input
    // must therefore see the write fail and exit 2.
    process.setStandardOutputFile("/dev/full");
    // The program binary lies one folder above the test binary's folder.
    process.start(QCoreApplication::applicationDirPath() + "/../kavelin", {"format-json", dir.filePath("in.json")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_TRUE(process.readAllStandardError().contains("cannot write the output"));
  }
}

}  // namespace
