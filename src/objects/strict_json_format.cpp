/*
 * Joins the two passes: CheckStrictJson validates and lists the objects to reorder, then
 * WriteStrictJson writes using that list.
 */
#include "objects/strict_json_format.h"

#include "objects/strict_json_check.h"
#include "objects/strict_json_write.h"

#include <vector>

bool FormatStrictJson(std::string_view utf8, int indent, const JsonWriteFunction& write) {
  std::vector<std::size_t> reordered;
  if (!CheckStrictJson(utf8, reordered)) return false;
  WriteStrictJson(utf8, reordered, indent, write);
  return true;
}

std::optional<std::string> FormatStrictJson(std::string_view utf8, int indent) {
  std::string out;
  // Room for half again the input, e.g. 1500 bytes for 1000, to absorb added blanks.
  out.reserve(utf8.size() + utf8.size() / 2);
  if (!FormatStrictJson(utf8, indent, [&out](std::string_view piece) {
        out.append(piece);
        return true;
      }))
    return std::nullopt;
  return out;
}
