/*
 * Keeps names and values in two parallel vectors, where the entries at the same index form one
 * pair. Every method that adds or removes changes both vectors, so their sizes stay equal. Lookups
 * scan from the front, so when a name repeats, Get, Set and Remove see only its first pair. The
 * output methods walk the pairs in the order they were added.
 */
#include "objects/name_value_list.h"

#include "text/codecs.h"
#include "text/text_helpers.h"

#include <algorithm>

namespace {

RuntimeText FormEncode(std::string_view text) { return UrlEncode(text, /*keepUnreserved=*/true); }

}  // namespace

void NameValueList::Add(std::string_view name, std::string_view value, bool utf8) {
  if (utf8) {
    names_.push_back(GbkToUtf8(name));
    values_.push_back(GbkToUtf8(value));
  } else {
    names_.emplace_back(name);
    values_.emplace_back(value);
  }
}

void NameValueList::AddQuery(std::string_view query, bool utf8) {
  for (const std::string& piece : SplitText(query, "&")) {
    // The first "=" splits: a forward search for the name, and for the value too (a negative start).
    Add(TextLeftOf(piece, "="), TextRightOf(piece, "=", -1), utf8);
  }
}

RuntimeText NameValueList::Get(std::string_view name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  // A missing name and a present empty value both give empty text.
  return it == names_.end() ? RuntimeText() : values_[static_cast<size_t>(it - names_.begin())];
}

void NameValueList::Set(std::string_view name, std::string_view value) {
  auto it = std::find(names_.begin(), names_.end(), name);
  // A new pair is added without the utf8 conversion, so the value is stored as given.
  if (it == names_.end())
    Add(name, value);
  else
    values_[static_cast<size_t>(it - names_.begin())] = RuntimeText(value);
}

RuntimeText NameValueList::ToQuery(bool encode) const {
  RuntimeText out;
  for (size_t i = 0; i < names_.size(); ++i) {
    // Pairs (a,1) and (b,2) give "a=1&b=2"; an empty list gives empty text.
    if (i > 0) out += '&';
    out += encode ? FormEncode(names_[i]) : names_[i];
    out += '=';
    out += encode ? FormEncode(values_[i]) : values_[i];
  }
  return out;
}

RuntimeText NameValueList::ToHeaders(bool encode) const {
  RuntimeText out;
  for (size_t i = 0; i < names_.size(); ++i) {
    if (i > 0) out += "\r\n";
    out += names_[i];
    out += ": ";
    out += encode ? FormEncode(values_[i]) : values_[i];
  }
  return out;
}

std::vector<RuntimeText> NameValueList::Names(std::vector<RuntimeText>& out) const {
  // The caller's vector receives one copy, and the return value is a second one.
  out = names_;
  return out;
}

std::vector<RuntimeText> NameValueList::Values(std::vector<RuntimeText>& out) const {
  out = values_;
  return out;
}

void NameValueList::Clear() {
  names_.clear();
  values_.clear();
}

void NameValueList::Remove(std::string_view name) {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return;
  // The index is taken before the erase invalidates the iterator, so the matching value can still
  // be found.
  const auto index = it - names_.begin();
  names_.erase(it);
  values_.erase(values_.begin() + index);
}

RuntimeText NameValueList::ToJson() const {
  RuntimeText out = "{";
  for (size_t i = 0; i < names_.size(); ++i) {
    out += '"';
    out += names_[i];
    out += "\":\"";
    // Only quotes in values are escaped: the pair (k, say "hi") gives {"k":"say \"hi\""}.
    out += EscapeQuotes(values_[i]);
    out += "\",";
  }
  TrimText(out, ",");
  // The opening brace is not a comma, so trimming only ever cuts the comma after the last member.
  return out + "}";
}

RuntimeText NameValueList::EscapeQuotes(std::string_view text) {
  RuntimeText out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

RuntimeText NameValueList::TrimText(RuntimeText& text, std::string_view piece) {
  if (!piece.empty()) {
    // ",a," trimmed with "," loses the trailing comma here and the leading one below, giving "a";
    // an empty piece leaves the text unchanged.
    if (text.size() >= piece.size() && std::string_view(text).substr(text.size() - piece.size()) == piece)
      text.resize(text.size() - piece.size());
    if (text.size() >= piece.size() && std::string_view(text).substr(0, piece.size()) == piece)
      text.erase(0, piece.size());
  }
  return text;
}
