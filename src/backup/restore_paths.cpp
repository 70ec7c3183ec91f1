/*
 * Decides where each stored backup record path is written, and rewrites settings paths to match.
 * MapRecordPath cuts the path at its first zero byte, checks that it survives a GBK round trip,
 * and splits it with Split. It then picks one of three placements: re-rooted under toFolder,
 * anchored under the home or data root, or moved from a Windows data root into this one.
 * MapSettingsPaths runs MapRecordPath over the values of three settings keys and rewrites only the
 * values that land in the data root.
 */
#include "backup/restore_paths.h"

#include "settings/settings_keys.h"
#include "text/qt_codecs.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

// A record path taken apart: its components from the root down, and the drive letter of a Windows
// path ("" when it has none or is a path of this system).
struct SplitPath {
  QStringList components;
  QString drive;
  bool windows = false;
};

bool IsWindowsPath(const QString& text) {
  if (text.startsWith(QLatin1Char('\\'))) return true;
  // A drive letter must be ASCII and be followed by ":" and a slash of either kind, so "C:/x"
  // counts and "C:x" does not.
  return text.size() >= 3 && text[0].isLetter() && text[0].unicode() < 128 && text[1] == QLatin1Char(':') &&
         (text[2] == QLatin1Char('\\') || text[2] == QLatin1Char('/'));
}

std::optional<SplitPath> Split(const QString& text) {
  SplitPath split;
  QString rest = text;
  if (IsWindowsPath(text)) {
    split.windows = true;
    if (text[0] != QLatin1Char('\\')) {
      split.drive = text.left(1);
      rest = text.mid(2);
    }
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
  }
  // Relative paths are refused, and so is "C:x", which is not taken as Windows and does not start
  // with "/".
  if (!rest.startsWith(QLatin1Char('/'))) return std::nullopt;
  // "/a/b.txt" gives {"a","b.txt"}. A trailing or doubled slash yields an empty component, which
  // is refused below, so the path must name a file.
  split.components = rest.mid(1).split(QLatin1Char('/'));
  for (const QString& component : split.components) {
    if (component.isEmpty() || component == QLatin1String("..")) return std::nullopt;
    // "." is refused only in Windows paths; ".." and empty components are refused in both kinds.
    if (split.windows && component == QLatin1String(".")) return std::nullopt;
  }
  return split;
}

// Index of the first component below a "morvek/soft" pair (any case, as Windows compares names), or
// -1 when there is none with something below it.
qsizetype BelowWindowsDataRoot(const QStringList& components) {
  // The condition i + 2 < size ensures something lies below the pair. For
  // {"x","morvek","soft","a.txt"} the match is at 1, so the result is 3.
  for (qsizetype i = 0; i + 2 < components.size(); ++i) {
    if (components[i].compare(QLatin1String("morvek"), Qt::CaseInsensitive) == 0 &&
        components[i + 1].compare(QLatin1String("soft"), Qt::CaseInsensitive) == 0)
      return i + 2;
  }
  return -1;
}

std::string FolderAnchor(const QString& folder) {
  // cleanPath drops trailing and doubled slashes, and a "/" is then put back. Both "/home/u" and
  // "/home/u/" give "/home/u/", and "/" stays "/".
  std::string anchor = QFile::encodeName(QDir::cleanPath(folder)).toStdString();
  if (anchor.empty() || anchor.back() != '/') anchor += '/';
  return anchor;
}

std::vector<std::string> Encoded(const QStringList& components, qsizetype from = 0) {
  std::vector<std::string> encoded;
  for (qsizetype i = from; i < components.size(); ++i)
    encoded.push_back(QFile::encodeName(components[i]).toStdString());
  return encoded;
}

// A path of this system goes below the most specific of the user's folders that holds it.
RestoreTarget AnchoredNative(const QStringList& components, const RestorePathRules& rules) {
  std::string full;
  for (const std::string& component : Encoded(components)) full += '/' + component;
  RestoreTarget target;
  target.anchor = "/";
  // The longest matching anchor wins, so a data root inside home beats home. The path must also
  // reach past the anchor. If neither folder matches, the anchor stays "/".
  for (const QString& folder : {rules.homeFolder, rules.dataRoot}) {
    if (folder.isEmpty()) continue;
    std::string anchor = FolderAnchor(folder);
    if (anchor.size() > target.anchor.size() && full.starts_with(anchor) && full.size() > anchor.size())
      target.anchor = anchor;
  }
  std::string below = full.substr(target.anchor.size());
  // Splits the rest on "/": "a/b.txt" gives {"a","b.txt"}. Using <= makes the last piece count
  // even with no slash after it.
  for (std::size_t start = 0; start <= below.size();) {
    std::size_t end = below.find('/', start);
    if (end == std::string::npos) end = below.size();
    target.components.push_back(below.substr(start, end - start));
    start = end + 1;
  }
  return target;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // An all-blank value gives an empty view; otherwise only spaces and tabs at both ends are
  // dropped.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string RestoreTarget::Full() const {
  std::string full = anchor;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // The anchor already ends in "/", so only components are separated: "/h/" with {"a","b"} gives
    // "/h/a/b".
    if (i > 0) full += '/';
    full += components[i];
  }
  return full;
}

std::string RestoreTarget::Folder() const {
  std::string folder = anchor;
  // Every component but the last, each followed by "/", so the result ends in "/" like the anchor.
  for (std::size_t i = 0; i + 1 < components.size(); ++i) folder += components[i] + '/';
  return folder;
}

std::optional<RestoreTarget> MapRecordPath(std::string_view storedPath, const RestorePathRules& rules) {
  std::size_t zero = storedPath.find('\0');
  // Everything from the first zero byte on is ignored.
  if (zero != std::string_view::npos) storedPath = storedPath.substr(0, zero);
  if (storedPath.empty()) return std::nullopt;
  QString text = GbkToQString(storedPath);
  // A path that does not round-trip would be written under a different name, so it is skipped.
  if (QStringToGbk(text) != storedPath) return std::nullopt;  // not valid GBK: the name would change
  std::optional<SplitPath> split = Split(text);
  if (!split) return std::nullopt;

  RestoreTarget target;
  target.windows = split->windows;
  // toFolder overrides every other rule, native paths included. The drive letter, when present,
  // becomes the first folder below it.
  if (!rules.toFolder.isEmpty()) {
    target.anchor = FolderAnchor(rules.toFolder);
    QStringList components = split->components;
    if (!split->drive.isEmpty()) components.prepend(split->drive);
    target.components = Encoded(components);
    return target;
  }
  if (!split->windows) return AnchoredNative(split->components, rules);
  qsizetype below = BelowWindowsDataRoot(split->components);
  // A Windows path is skipped when it has no data-root pair with something below, or when this
  // machine has no data root.
  if (below < 0 || rules.dataRoot.isEmpty()) return std::nullopt;
  target.anchor = FolderAnchor(rules.dataRoot);
  target.components = Encoded(split->components, below);
  target.dataRootMapped = true;
  return target;
}

bool IsBelowFolder(const std::string& path, const QString& folder) {
  std::string anchor = FolderAnchor(folder);
  // The folder itself is not below itself. With "/home/u", "/home/u/a" is below, while "/home/u/"
  // and "/home/us/a" are not.
  return path.size() > anchor.size() && path.starts_with(anchor);
}

std::string MapSettingsPaths(std::string_view gbkIni, const QString& dataRoot) {
  const std::string keys[] = {QStringToGbk(keys::kCurrentNotePath), QStringToGbk(keys::kBackgroundImage),
                              QStringToGbk(keys::kMusicFolder)};
  // Only dataRoot is set, so only Windows values under the data-root pair come back
  // dataRootMapped. Native values map too, but they are left as they are.
  const RestorePathRules rules{QString(), dataRoot, QString()};
  std::string out;
  out.reserve(gbkIni.size());
  while (!gbkIni.empty()) {
    std::size_t end = gbkIni.find('\n');
    // Each line keeps its "\n", so copying lines unchanged preserves the file byte for byte.
    std::string_view line = gbkIni.substr(0, end == std::string_view::npos ? gbkIni.size() : end + 1);
    gbkIni.remove_prefix(line.size());
    std::size_t equals = line.find('=');
    // body drops the trailing CR/LF and ending keeps them, so a rewritten line keeps its original
    // line ending.
    std::string_view body = line.substr(0, line.find_last_not_of("\r\n") + 1);
    std::string_view ending = line.substr(body.size());
    // The '=' must lie inside the body; a line with none is copied as it is.
    if (equals != std::string_view::npos && equals < body.size()) {
      std::string_view key = Trimmed(body.substr(0, equals));
      std::string_view value = Trimmed(body.substr(equals + 1));
      bool known = false;
      for (const std::string& name : keys) known |= IniNamesEqual(key, name);
      std::optional<RestoreTarget> mapped;
      if (known && !value.empty()) mapped = MapRecordPath(value, rules);
      if (mapped && mapped->dataRootMapped) {
        // The text up to and including '=' is kept verbatim. The value becomes the mapped full
        // path, turned from the file system's encoding back into GBK.
        out.append(body.substr(0, equals + 1));
        out += QStringToGbk(QFile::decodeName(QByteArray::fromStdString(mapped->Full())));
        out.append(ending);
        continue;
      }
    }
    out.append(line);
  }
  return out;
}
