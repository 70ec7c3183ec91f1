#include "extras/regex_command.h"

#include "objects/regex_object.h"

#include <QFile>
#include <QString>
#include <cstdio>

namespace {

struct RegexArguments {
  RegexOptions options{.caseSensitive = true, .multiLine = false, .global = false};
  QString pattern;
  QString file;
  bool valid = false;
};

// -i, -m and -g are the tester's three check boxes, all unticked unless given.
RegexArguments ParseArguments(const QStringList& args) {
  RegexArguments parsed;
  QStringList words;
  bool optionsEnded = false;
  for (const QString& a : args) {
    if (!optionsEnded && a == QStringLiteral("--")) {
      optionsEnded = true;
    } else if (!optionsEnded && a.size() > 1 && a.startsWith('-') && words.isEmpty()) {
      for (QChar flag : a.mid(1)) {
        if (flag == 'i') parsed.options.caseSensitive = false;
        else if (flag == 'm') parsed.options.multiLine = true;
        else if (flag == 'g') parsed.options.global = true;
        else return parsed;
      }
    } else {
      words << a;
    }
  }
  if (words.isEmpty() || words.size() > 2) return parsed;
  parsed.pattern = words[0];
  if (words.size() == 2) parsed.file = words[1];
  parsed.valid = true;
  return parsed;
}

bool ReadSubject(const QString& file, QByteArray* bytes) {
  QFile input;
  bool opened = file.isEmpty() || file == QStringLiteral("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                               : (input.setFileName(file), input.open(QIODevice::ReadOnly));
  if (!opened) return false;
  *bytes = input.readAll();
  return true;
}

// Tabs and line breaks inside a match would break the one-line-per-match output: they are written
// as \t, \r and \n (and a backslash as \\).
void AppendEscaped(QString* line, QStringView text) {
  for (QChar c : text) {
    if (c == '\t') *line += QStringLiteral("\\t");
    else if (c == '\r') *line += QStringLiteral("\\r");
    else if (c == '\n') *line += QStringLiteral("\\n");
    else if (c == '\\') *line += QStringLiteral("\\\\");
    else *line += c;
  }
}

}  // namespace

int RunRegexCommand(const QStringList& args) {
  RegexArguments parsed = ParseArguments(args);
  if (!parsed.valid) {
    std::fputs("usage: kavelin regex [-i] [-m] [-g] PATTERN [FILE]\n", stderr);
    return 2;
  }
  QByteArray bytes;
  if (!ReadSubject(parsed.file, &bytes)) {
    std::fprintf(stderr, "kavelin regex: cannot read %s\n", parsed.file.toLocal8Bit().constData());
    return 1;
  }
  QString error;
  std::shared_ptr<const RegexMatches> matches =
      RegexSearch(parsed.pattern, QString::fromUtf8(bytes), parsed.options, nullptr, &error);
  if (!matches) {
    std::fprintf(stderr, "kavelin regex: invalid pattern: %s\n",
                 (error.isEmpty() ? QStringLiteral("the search was stopped") : error).toUtf8().constData());
    return 1;
  }
  QString line;
  QByteArray out;
  for (int i = 1; i <= matches->MatchCount(); ++i) {
    line = QString::number(i);
    for (int g = 0; g <= matches->GroupCount(); ++g) {
      line += QLatin1Char('\t');
      AppendEscaped(&line, matches->GroupView(i, g));
    }
    line += QLatin1Char('\n');
    out += line.toUtf8();
    if (out.size() > (1 << 20)) {
      std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
      out.clear();
    }
  }
  std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
  std::fflush(stdout);
  return 0;
}
