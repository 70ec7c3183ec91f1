#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// INI files in GBK with the private-profile rules: "[section]" headers and "key=value" lines;
// section and key names compare without regard to ASCII case (the trail byte of a double-byte GBK
// character is never folded); blanks around names and values are trimmed on read; the first of
// duplicate keys wins; a UTF-8 byte order mark is skipped on read and kept on write.

// Longest value a read returns; longer values are cut to this many bytes.
inline constexpr size_t kIniValueLimit = 10239;

// The stored value, or nullopt when the file, the section or the key is absent.
std::optional<std::string> ReadIniItem(const QString& path, std::string_view section, std::string_view key);
// The stored value, or `fallback` when the item is absent (an item present with an empty value reads empty).
std::string ReadIniItem(const QString& path, std::string_view section, std::string_view key, std::string_view fallback);
// Replaces one item and keeps every other line, creating the file and the section when missing.
// A value holds one line: anything from its first line break on is not stored (it could not be read
// back). The file is replaced atomically; `ownerOnly` keeps it private to its owner.
[[nodiscard]] bool WriteIniItem(const QString& path, std::string_view section, std::string_view key,
                                std::string_view value, bool ownerOnly = false);

// Name comparison of the private-profile rules, exposed for tests.
bool IniNamesEqual(std::string_view a, std::string_view b);
