/*
 * Builds an OsVersionRecord for Linux: ReadOsVersionRecord takes the kernel release and machine
 * from uname and the text of the first os-release file it can read, and LinuxVersionRecord parses
 * those strings, so tests can feed it any texts.
 */
#include "platform/os_version.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The value of `key` in an os-release text: KEY=value lines, the value optionally in single or
// double quotes with backslash escapes.
std::string OsReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only a line that starts with exactly the key and "=" matches, so for key NAME a PRETTY_NAME=
    // line does not.
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      std::string unquoted;
      for (size_t i = 1; i + 1 < value.size(); ++i) {
        // A backslash is dropped and the character after it kept, except one right before the
        // closing quote; inside quotes a\"b becomes a"b.
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        unquoted += value[i];
      }
      return unquoted;
    }
    return value;
  }
  return {};
}

// The leading decimal number of `text` from `pos` on, and where it ends.
int LeadingNumber(const std::string& text, size_t& pos) {
  int value = 0;
  bool any = false;
  // Digits stop being read once the value reaches 100000, which keeps it within an int; release
  // "6.8.0-45" gives major 6, then minor 8.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && value < 100000) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    any = true;
  }
  return any ? value : 0;
}

int Architecture(const std::string& machine) {
  if (machine == "x86_64" || machine == "amd64") return 9;
  if (machine == "aarch64" || machine == "arm64") return 12;
  // Tested after "arm64", which would otherwise also match this "arm" prefix; any other machine
  // name gives 0.
  if (machine.compare(0, 3, "arm") == 0) return 5;
  return 0;
}

}  // namespace

OsVersionRecord LinuxVersionRecord(const std::string& release, const std::string& machine,
                                   const std::string& osRelease) {
  OsVersionRecord record;
  record.valid = true;
  record.windows = false;
  size_t pos = 0;
  record.major = LeadingNumber(release, pos);
  if (pos < release.size() && release[pos] == '.') {
    ++pos;
    record.minor = LeadingNumber(release, pos);
  }
  record.currentBuild = release;
  record.productType = 1;
  record.processorArchitecture = Architecture(machine);
  record.system64Bit = machine.find("64") != std::string::npos;
  record.productName = OsReleaseValue(osRelease, "PRETTY_NAME");
  if (record.productName.empty()) record.productName = OsReleaseValue(osRelease, "NAME");
  if (record.productName.empty()) record.productName = "Linux";
  return record;
}

OsVersionRecord ReadOsVersionRecord() {
  struct utsname names {};
  // A failed uname leaves the default record, whose valid is false.
  if (uname(&names) != 0) return {};
  std::string osRelease;
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream file(path);
    if (!file) continue;
    std::ostringstream text;
    text << file.rdbuf();
    osRelease = text.str();
    break;
  }
  return LinuxVersionRecord(names.release, names.machine, osRelease);
}
