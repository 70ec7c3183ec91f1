#include "notes/notes_command.h"

#include "notes/note_files.h"
#include "notes/note_list_order.h"
#include "notes/note_history.h"
#include "notes/note_search.h"
#include "platform/english_error_text.h"
#include "platform/file_io.h"
#include "settings/folders.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

const char kUsage[] =
    "usage: kavelin notes list\n"
    "       kavelin notes cat NAME\n"
    "       kavelin notes new NAME < TEXT\n"
    "       kavelin notes search [-i] [-e] TEXT\n"
    "       kavelin notes history NAME\n";

void Write(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int Complain(const QString& complaint, int code) {
  Write(stderr, QStringLiteral("kavelin notes: %1\n").arg(complaint));
  if (code == 2) Write(stderr, QString::fromLatin1(kUsage));
  return code;
}

QString Reason(int error) { return QString::fromStdString(EnglishErrorText(error)); }

QString WithoutTxt(const QString& fileName) {
  return fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
}

// The notes' file names in the order of the window's list.
QStringList NoteFileNames() {
  QStringList names;
  FindFiles(LocalNotesFolder(), QStringLiteral("*.txt"), names, /*withPath=*/false);
  SortInNoteListOrder(names);
  return names;
}

// The note file NAME stands for, given with or without ".txt"; nullopt for a name that cannot be one
// file directly in the notes folder.
std::optional<QString> NotePathOfName(const QString& name) {
  if (HistoryFolderOfNoteName(name).isEmpty()) return std::nullopt;
  const QString folder = LocalNotesFolder();
  if (name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && QFile::exists(folder + name)) return folder + name;
  return folder + WithoutTxt(name) + QStringLiteral(".txt");
}

std::optional<QByteArray> ReadStandardInput() {
  QFile input;
  if (!input.open(stdin, QIODevice::ReadOnly)) return std::nullopt;
  return input.readAll();
}

int List(const QStringList& arguments) {
  if (!arguments.isEmpty()) return Complain(QStringLiteral("list takes no arguments"), 2);
  for (const QString& name : NoteFileNames()) Write(stdout, WithoutTxt(name) + QLatin1Char('\n'));
  return 0;
}

int Cat(const QStringList& arguments) {
  if (arguments.size() != 1) return Complain(QStringLiteral("cat takes one NAME"), 2);
  const std::optional<QString> path = NotePathOfName(arguments[0]);
  if (!path) return Complain(QStringLiteral("not a note name: %1").arg(arguments[0]), 2);
  int error = 0;
  const std::optional<QByteArray> bytes = ReadWholeFile(*path, nullptr, &error);
  if (!bytes && error == ENOENT) return Complain(QStringLiteral("no note %1").arg(arguments[0]), 1);
  if (!bytes) return Complain(QStringLiteral("note %1 cannot be read: %2").arg(arguments[0], Reason(error)), 1);
  const NoteFileText note = ReadNoteBytes(*bytes);
  // The characters change encoding; the line breaks stay the note's own.
  Write(stdout, WithLineBreaks(note.text, note.format.lineBreak));
  return 0;
}

int New(const QStringList& arguments) {
  if (arguments.size() != 1)
    return Complain(QStringLiteral("new takes one NAME and reads the text from standard input"), 2);
  const std::optional<QString> path = NotePathOfName(arguments[0]);
  if (!path) return Complain(QStringLiteral("not a note name: %1").arg(arguments[0]), 2);
  if (StampOfFile(*path))
    return Complain(QStringLiteral("a note %1 exists already; nothing changed").arg(arguments[0]), 1);
  const std::optional<QByteArray> input = ReadStandardInput();
  if (!input) return Complain(QStringLiteral("standard input cannot be read"), 1);
  // Like a note made in the window: GBK with CR LF, or UTF-8 with a mark when GBK cannot hold the text.
  const QByteArray bytes = EncodeNoteText(QString::fromUtf8(*input), NoteFormat{});
  EnsureFolder(LocalNotesFolder());
  // The look above spares reading the text; only the creating step itself keeps a note made
  // meanwhile (by the window or another command) from being replaced.
  const WriteResult written =
      CreateFileAtomic(*path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (written.error == EEXIST)
    return Complain(QStringLiteral("a note %1 exists already; nothing changed").arg(arguments[0]), 1);
  if (!written.ok()) return Complain(QStringLiteral("%1: %2").arg(*path, Reason(written.error)), 1);
  return 0;
}

// Searches with the core behind "全文搜索", so a terminal and the window find the same lines.
int Search(const QStringList& arguments) {
  NoteSearchQuery query;
  QStringList words;
  bool optionsDone = false;
  for (const QString& argument : arguments) {
    if (!optionsDone && argument == QLatin1String("-i"))
      query.ignoreCase = true;
    else if (!optionsDone && argument == QLatin1String("-e"))
      query.regex = true;
    else if (!optionsDone && argument == QLatin1String("--"))
      optionsDone = true;
    else if (!optionsDone && argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
      return Complain(QStringLiteral("unknown option %1").arg(argument), 2);
    else
      words << argument;
  }
  if (words.size() != 1 || words[0].isEmpty()) return Complain(QStringLiteral("search takes one TEXT"), 2);
  query.text = words[0];
  // A script reads whole lines, however long: none is cut around its match as the window shows it.
  NoteSearchLimits limits;
  limits.lineBytes = std::numeric_limits<std::size_t>::max();
  const std::atomic<bool> neverCancelled{false};
  const NoteSearchOutcome outcome = SearchNotesFolder(
      LocalNotesFolder(), query, neverCancelled,
      [](NoteSearchHits&& hits) {
        const QString name = WithoutTxt(hits.fileName);
        for (const NoteSearchLine& line : hits.lines)
          Write(stdout, QStringLiteral("%1\t%2\t%3\n").arg(name).arg(line.number).arg(line.text));
      },
      limits);
  // The lines found before the search gave up are printed; the exit code says it is not all.
  switch (outcome.status) {
    case NoteSearchStatus::Done:
      break;
    case NoteSearchStatus::BadPattern:
      return Complain(QStringLiteral("bad regular expression: %1").arg(outcome.patternComplaint), 2);
    case NoteSearchStatus::TooComplex:
      return Complain(QStringLiteral("the regular expression backtracks without end; the search gave up at note %1")
                          .arg(WithoutTxt(outcome.noteGivenUp)),
                      1);
    case NoteSearchStatus::Truncated:
      return Complain(QStringLiteral("the search stopped after %1 lines").arg(outcome.lines), 1);
    case NoteSearchStatus::Cancelled:
      return Complain(QStringLiteral("the search was stopped"), 1);
  }
  return outcome.notesWithHits > 0 ? 0 : 1;
}

int History(const QStringList& arguments) {
  if (arguments.size() != 1) return Complain(QStringLiteral("history takes one NAME"), 2);
  const std::optional<QString> path = NotePathOfName(arguments[0]);
  if (!path) return Complain(QStringLiteral("not a note name: %1").arg(arguments[0]), 2);
  const std::vector<NoteVersion> versions = ListNoteVersions(HistoryFolderOfNotePath(*path));
  // A deleted note's history is still there to be read.
  if (versions.empty() && !StampOfFile(*path)) return Complain(QStringLiteral("no note %1").arg(arguments[0]), 1);
  for (auto version = versions.rbegin(); version != versions.rend(); ++version)
    Write(stdout, QStringLiteral("%1\t%2\n")
                      .arg(version->time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                      .arg(version->size));
  return 0;
}

}  // namespace

int RunNotesCommand(const QStringList& arguments) {
  const QString word = arguments.value(0);
  const QStringList rest = arguments.mid(1);
  if (word == QLatin1String("list")) return List(rest);
  if (word == QLatin1String("cat")) return Cat(rest);
  if (word == QLatin1String("new")) return New(rest);
  if (word == QLatin1String("search")) return Search(rest);
  if (word == QLatin1String("history")) return History(rest);
  return Complain(
      word.isEmpty() ? QStringLiteral("a subcommand is needed") : QStringLiteral("unknown subcommand %1").arg(word), 2);
}
