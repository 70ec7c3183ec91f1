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
  qsizetype plain = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const char* escape = c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\\' ? "\\\\" : nullptr;
    if (!escape) continue;
    line->append(text.mid(plain, i - plain));
    line->append(QLatin1String(escape));
    plain = i + 1;
  }
  line->append(text.mid(plain));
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
  // Lines are gathered in large chunks and converted to UTF-8 a chunk at a time.
  QString chunk;
  auto flush = [&chunk] {
    QByteArray bytes = chunk.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    chunk.clear();
  };
  for (int i = 1; i <= matches->MatchCount(); ++i) {
    chunk += QString::number(i);
    for (int g = 0; g <= matches->GroupCount(); ++g) {
      chunk += QLatin1Char('\t');
      AppendEscaped(&chunk, matches->GroupView(i, g));
    }
    chunk += QLatin1Char('\n');
    if (chunk.size() > (1 << 20)) flush();
  }
  flush();
  std::fflush(stdout);
  return 0;
}
