#pragma once

#include "text/runtime_text.h"

#include <string_view>
#include <vector>

// An ordered list of name-value pairs of text, used to build request headers, query strings and flat
// JSON objects. Names may repeat; lookups find the first pair whose name is byte for byte equal.
class NameValueList {
 public:
  // Appends the pair; with utf8 both texts are first converted from GBK to UTF-8.
  void Add(std::string_view name, std::string_view value, bool utf8 = false);
  // Splits the text at every "&"; each piece gives the name before its first "=" and the value after
  // it (a piece without "=" gives an empty name and value), added with the same utf8 flag.
  void AddQuery(std::string_view query, bool utf8 = false);
  // The value of the first pair with that name; empty when there is none.
  RuntimeText Get(std::string_view name) const;
  // Replaces the value of the first pair with that name, else adds the pair.
  void Set(std::string_view name, std::string_view value);
  // name=value&name=value; with encode each name and value is URL-encoded (unreserved kept).
  RuntimeText ToQuery(bool encode = false) const;
  // "name: value" lines joined by CR LF, no line break after the last; with encode each value is
  // URL-encoded (unreserved kept).
  RuntimeText ToHeaders(bool encode = false) const;
  // Replaces the caller's array with a copy of the names (values) and returns it too.
  std::vector<RuntimeText> Names(std::vector<RuntimeText>& out) const;
  std::vector<RuntimeText> Values(std::vector<RuntimeText>& out) const;
  std::vector<RuntimeText> Names() const { return names_; }
  std::vector<RuntimeText> Values() const { return values_; }
  void Clear();
  // Removes the first pair with that name; later pairs move up.
  void Remove(std::string_view name);
  // {"name":"value",...} with double quotes of the values escaped; names and other characters are
  // written as they are. An empty list gives {}.
  RuntimeText ToJson() const;
  int Count() const { return static_cast<int>(names_.size()); }

  // Every double quote replaced by a backslash and a double quote.
  static RuntimeText EscapeQuotes(std::string_view text);
  // Cuts one occurrence of the piece from the end, then one from the start; writes the result back
  // into the text and returns it.
  static RuntimeText TrimText(RuntimeText& text, std::string_view piece);

 private:
  std::vector<RuntimeText> names_;
  std::vector<RuntimeText> values_;
};
