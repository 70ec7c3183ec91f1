#include "notes/note_files.h"

#include "http/text/codecs.h"
#include "http/text/text_helpers.h"
#include "platform/folder_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace {

// The pieces of a "|"-separated pattern text: an empty piece between two separators counts, an empty
// last piece is dropped; a pattern that is empty matches nothing, so it is left out here.
QStringList SplitPatterns(const QString& patterns) {
  return SplitText(QStringView(patterns), u"|", EmptyPieces::DropAll);
}

// Tells whether a file name matches one of "*.txt"-style patterns, without regard to case, as a
// folder's name filters do. A pattern that is "*" and then plain text (the note list's "*.txt") is a
// suffix test; any other pattern goes through Qt's wildcard matching.
class NameMatcher {
 public:
  explicit NameMatcher(const QStringList& patterns) {
    for (const QString& pattern : patterns) {
      const QStringView tail = QStringView(pattern).mid(1);
      if (pattern.startsWith(QLatin1Char('*')) && !tail.contains(QLatin1Char('*')) &&
          !tail.contains(QLatin1Char('?')) && !tail.contains(QLatin1Char('['))) {
        suffixes_ << tail.toString();
      } else {
        wildcards_.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
      }
    }
  }

  bool Matches(const QString& name) const {
    for (const QString& suffix : suffixes_)
      if (name.endsWith(suffix, Qt::CaseInsensitive)) return true;
    for (const QRegularExpression& wildcard : wildcards_)
      if (wildcard.match(name).hasMatch()) return true;
    return false;
  }

 private:
  QStringList suffixes_;
  std::vector<QRegularExpression> wildcards_;
};

// One plain read of the folder, names matched as they come: several times cheaper than a
// name-filtered QDir listing, which the note list's start-up would pay for a thousand notes.
void CollectFiles(const QString& folder, const QStringList& patterns, QStringList& result, bool withPath) {
  if (patterns.isEmpty()) return;
  const NameMatcher matcher(patterns);
  for (const QString& name : FileNamesInFolder(folder))
    if (matcher.Matches(name)) result << (withPath ? folder + name : name);
}

}  // namespace

int FindFiles(const QString& folderIn, const QString& patterns, QStringList& result, bool withPath, bool sort,
              bool recurse) {
  if (!recurse) result.clear();
  QString folder = folderIn;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  CollectFiles(folder, SplitPatterns(patterns), result, withPath);
  if (recurse) {
    const QStringList subFolders =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& sub : subFolders) FindFiles(folder + sub, patterns, result, true, false, true);
  }
  if (sort) std::sort(result.begin(), result.end());
  return static_cast<int>(result.size());
}

bool LooksLikeUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t length = bytes.size();
  size_t i = 0;
  while (i < length && data[i] < 0x80) ++i;
  if (i == length) return false;
  const unsigned char lead = data[i];
  auto isTrail = [&](size_t at) { return at < length && (data[at] & 0xC0) == 0x80; };
  if ((lead & 0xE0) == 0xC0) return isTrail(i + 1);
  if ((lead & 0xF0) == 0xE0) return isTrail(i + 1) && isTrail(i + 2);
  return false;
}

QString WithLf(const QString& text) {
  if (!text.contains(QLatin1Char('\r'))) return text;
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

QString WithCrLf(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 32 + 16);
  const QChar* p = text.constData();
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i].unicode();
    if (c == u'\n') {
      out.append(p + start, i - start);
      out.append(QLatin1String("\r\n"));
      start = i + 1;
    } else if (c == u'\r') {
      out.append(p + start, i - start);
      out.append(QLatin1String("\r\n"));
      if (i + 1 < n && p[i + 1].unicode() == u'\n') ++i;
      start = i + 1;
    }
  }
  out.append(p + start, n - start);
  return out;
}

QString DecodeNoteBytes(const QByteArray& bytes) {
  const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
  QString text;
  if (LooksLikeUtf8(view)) {
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
    text = QString::fromUtf8(body);
  } else {
    text = GbkToQString(view);
  }
  return WithLf(text);
}

QByteArray EncodeNoteText(const QString& text) {
  const QString crlf = WithCrLf(text);
  if (GbkCanHold(crlf)) {
    const RuntimeText gbk = QStringToGbk(crlf);
    return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
  }
  return QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
}

QString NoteTitleOfPath(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

QString FolderPartOfPath(const QString& path) {
  return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}
