#include "objects/regex_object.h"

// Placeholder bodies; the engine follows.

QStringView RegexMatches::GroupView(int, int) const { return {}; }
qsizetype RegexMatches::GroupStart(int, int) const { return -1; }
qsizetype RegexMatches::GroupLength(int, int) const { return 0; }

std::shared_ptr<const RegexMatches> RegexSearch(const QString&, const QString&, RegexOptions,
                                                const std::atomic<bool>*, QString*) {
  return nullptr;
}

struct RegexObject::Result {};

bool RegexObject::Search(std::string_view pattern, std::string_view, bool, bool, bool, bool) {
  pattern_ = RuntimeText(pattern);
  result_.reset();
  return false;
}
RuntimeText RegexObject::Replace(std::string_view) const { return {}; }
int RegexObject::MatchCount() const { return 0; }
RuntimeText RegexObject::MatchText(int, int* position) const {
  if (position) *position = -1;
  return {};
}
RuntimeText RegexObject::GroupText(int, int, int* position) const {
  if (position) *position = -1;
  return {};
}
int RegexObject::GroupCount() const { return 0; }
std::shared_ptr<const RegexMatches> RegexObject::Matches() const { return nullptr; }
