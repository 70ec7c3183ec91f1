/*
 * Reads and rewrites single key=value items of an INI file line by line, without building a model
 * of the whole file. Parse drops a leading UTF-8 BOM and splits the text into views of the file's
 * bytes, so those bytes must outlive the lines. SectionOf and KeyValueOf then classify each line.
 * WriteIniItem keeps every line it does not touch and writes the whole file back through
 * WriteFileAtomic with CRLF breaks, restoring the BOM if there was one.
 */
#include "platform/ini_file.h"

#include "platform/file_io.h"

#include <vector>

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Line {
  std::string_view text;  // without its line break
};

// Splits at LF, dropping a CR before it, so files written elsewhere with bare LF read the same.
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A last line without LF is kept; content ending in LF adds no empty line after it, because
    // the loop stops on empty content: "a\nb\n" gives "a" and "b".
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  std::string_view t = Trim(line);
  // Any line that starts with '[' and holds a ']' is a section, and text after the ']' is ignored,
  // so "[a] x" is section a; "[]" gives an empty name and "[" alone is no section.
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

struct KeyValue {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyValue> KeyValueOf(std::string_view line) {
  // Splits at the first '=', so a value may itself hold '=': "a = b=c" gives key "a" and value
  // "b=c".
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

struct ParsedFile {
  bool hasBom = false;
  std::vector<std::string_view> lines;
};

ParsedFile Parse(std::string_view content) {
  ParsedFile parsed;
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    parsed.hasBom = true;
    content.remove_prefix(kUtf8Bom.size());
  }
  parsed.lines = SplitLines(content);
  return parsed;
}

}  // namespace

bool IniNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    // Only a's bytes are checked for a lead byte; because the pair must then match b exactly, b's
    // bytes are the same there.
    if (c >= 0x81 && i + 1 < a.size()) {
      // A GBK lead byte: the pair compares exactly, its trail byte may look like an ASCII letter.
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      // Skips the trail byte, which was already compared exactly: a lead 0xB0 followed by 'A'
      // matches only 0xB0 'A', never 0xB0 'a'.
      ++i;
      continue;
    }
    // FoldAscii folds only A to Z, so names differ in case only for ASCII letters.
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::optional<std::string> ReadIniItem(const QString& path, std::string_view section, std::string_view key) {
  std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  ParsedFile file = Parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
  bool inSection = false;
  for (std::string_view line : file.lines) {
    if (auto name = SectionOf(line)) {
      // Each matching header turns matching on and any other header turns it off, so the keys of
      // every section with that name are searched, in file order. Lines before the first header
      // belong to no section.
      inSection = IniNamesEqual(*name, Trim(section));
      continue;
    }
    if (!inSection) continue;
    auto kv = KeyValueOf(line);
    if (kv && IniNamesEqual(kv->key, Trim(key))) {
      // The first match wins, and its value is cut to kIniValueLimit bytes.
      return std::string(kv->value.substr(0, kIniValueLimit));
    }
  }
  return std::nullopt;
}

std::string ReadIniItem(const QString& path, std::string_view section, std::string_view key,
                        std::string_view fallback) {
  std::optional<std::string> value = ReadIniItem(path, section, key);
  // An empty stored value is still returned; the fallback is used only when the item is missing or
  // the file cannot be read.
  return value ? *value : std::string(fallback);
}

bool WriteIniItem(const QString& path, std::string_view section, std::string_view key, std::string_view value,
                  bool ownerOnly) {
  // Cuts the value at the first CR or LF so it cannot spill into another line: "a\nb" is written
  // as "a".
  value = value.substr(0, value.find_first_of("\r\n"));
  std::optional<QByteArray> bytes = ReadWholeFile(path);
  // A file that cannot be read is treated as empty, so the item is written into a new section of a
  // new file.
  std::string_view content =
      bytes ? std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())) : std::string_view();
  ParsedFile file = Parse(content);
  std::string item = std::string(key) + "=" + std::string(value);

  std::vector<std::string> out;
  out.reserve(file.lines.size() + 2);
  bool inSection = false;
  bool sectionSeen = false;
  bool written = false;
  size_t insertAt = 0;  // after the last non-empty line of the section
  for (std::string_view line : file.lines) {
    if (auto name = SectionOf(line)) {
      // Only the first section of that name is edited; later ones with the same name are copied
      // unchanged, because sectionSeen stays true.
      inSection = !sectionSeen && IniNamesEqual(*name, Trim(section));
      if (inSection) {
        sectionSeen = true;
        // insertAt starts just past the header, so an empty section gets the item right after it.
        insertAt = out.size() + 1;
      }
      out.emplace_back(line);
      continue;
    }
    if (inSection && !written) {
      auto kv = KeyValueOf(line);
      if (kv && IniNamesEqual(kv->key, Trim(key))) {
        // Only the first matching key is replaced; once written is set, later lines with the same
        // key are copied as they are.
        out.push_back(item);
        written = true;
        continue;
      }
      // Blank lines do not move insertAt, so a new key goes after the section's last line with
      // content and before the blank lines that follow it. With the header at 0, a key at 1 and a
      // blank at 2, insertAt is 2.
      if (!Trim(line).empty()) insertAt = out.size() + 1;
    }
    out.emplace_back(line);
  }
  if (!written) {
    if (sectionSeen) {
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), item);
    } else {
      // A new section goes at the end of the file; the key and section are written as given, not
      // trimmed.
      out.push_back("[" + std::string(section) + "]");
      out.push_back(item);
    }
  }

  std::string result = file.hasBom ? std::string(kUtf8Bom) : std::string();
  for (const std::string& line : out) {
    result += line;
    // Every line, the last one too, ends in CRLF, whatever the file used before.
    result += "\r\n";
  }
  return WriteFileAtomic(path, result, ownerOnly);
}
