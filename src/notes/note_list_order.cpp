#include "notes/note_list_order.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A name as QString::compare sees it without regard to case: each UTF-16 unit case-folded alone,
// except that the low half of a surrogate pair stands for the whole character, folded. Comparing
// these one after another (a shorter name first when one begins the other) gives that order.
std::u32string FoldedKey(const QString& name) {
  std::u32string key(static_cast<size_t>(name.size()), U'\0');
  char16_t last = 0;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    const char32_t character =
        QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last) ? QChar::surrogateToUcs4(last, unit) : unit;
    key[static_cast<size_t>(i)] = QChar::toCaseFolded(character);
    last = unit;
  }
  return key;
}

}  // namespace

void SortInNoteListOrder(QStringList& names) {
  // A sort compares each name many times; folding every character on every comparison made sorting
  // ten thousand notes take longer than reading them. So each name is folded once.
  std::vector<std::u32string> keys;
  keys.reserve(static_cast<size_t>(names.size()));
  for (const QString& name : names) keys.push_back(FoldedKey(name));
  std::vector<qsizetype> order(static_cast<size_t>(names.size()));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
    const std::u32string& keyA = keys[static_cast<size_t>(a)];
    const std::u32string& keyB = keys[static_cast<size_t>(b)];
    return keyA != keyB ? keyA < keyB : names[a] < names[b];
  });
  QStringList sorted;
  sorted.reserve(names.size());
  for (const qsizetype index : order) sorted.append(std::move(names[index]));
  names = std::move(sorted);
}
