/*
 * Checks that SortInNoteListOrder orders names exactly as a case-insensitive QString::compare with
 * a case-sensitive tie-break would. The names chosen have case folding beyond ASCII, with astral,
 * full-width, title-case and ligature forms, plus an empty string. Every ordered pair is sorted
 * and compared, then the whole list is checked against std::sort under the same comparison.
 */
#include "notes/note_list_order.h"

#include <gtest/gtest.h>

namespace {

// The order the note list always had: QString::compare without regard to case, then as written.
bool ComparedOrder(const QString& a, const QString& b) {
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  // Names equal under folding, such as a.txt and A.txt, fall back to a < b on UTF-16 code units,
  // so A.txt comes first and only identical strings tie.
  return folded != 0 ? folded < 0 : a < b;
}

// Names whose case folding is not plain ASCII: every pair must come out as the comparison puts it.
TEST(SortInNoteListOrder, PutsEveryPairAsTheCaseInsensitiveComparisonDoes) {
  const QStringList names = {
      QStringLiteral("a.txt"),
      QStringLiteral("A.txt"),
      QStringLiteral("b.txt"),
      QStringLiteral("B"),
      QStringLiteral("ab.txt"),
      QStringLiteral("AB.TXT"),
      QStringLiteral("_x"),
      QStringLiteral("[x"),
      QStringLiteral("笔记1.txt"),
      QStringLiteral("笔记10.txt"),
      QStringLiteral("笔记2.txt"),
      QStringLiteral("Straße"),
      QStringLiteral("STRASSE"),
      QStringLiteral("strasse"),
      QStringLiteral("ΣΊΣΥΦΟΣ"),
      QStringLiteral("σίσυφος"),
      QStringLiteral("σίσυφοσ"),
      QStringLiteral("İstanbul"),
      QStringLiteral("istanbul"),
      QStringLiteral("\u212Aelvin"),
      QStringLiteral("kelvin"),
      QStringLiteral("Kelvin"),
      QStringLiteral("\U00010400.txt"),
      QStringLiteral("\U00010428.txt"),
      QStringLiteral("\U0001F600"),
      QStringLiteral("\uFF21"),
      QStringLiteral("\uFF41"),
      QStringLiteral("\uE000"),
      QString(),
      QStringLiteral("ǅ"),
      QStringLiteral("ǆ"),
      QStringLiteral("Ǆ"),
      QStringLiteral("ﬀ"),
      QStringLiteral("ff"),
  };
  for (const QString& a : names) {
    for (const QString& b : names) {
      QStringList pair = {a, b};
      SortInNoteListOrder(pair);
      // The pair is swapped only when b must come before a; a name paired with itself is left as
      // it is.
      const QStringList expected = ComparedOrder(b, a) ? QStringList{b, a} : QStringList{a, b};
      EXPECT_EQ(pair, expected) << a.toStdString() << " | " << b.toStdString();
    }
  }
  QStringList all = names;
  SortInNoteListOrder(all);
  QStringList expected = names;
  // Because only identical strings compare equivalent, the sorted expected list has a single
  // possible order to match.
  std::sort(expected.begin(), expected.end(), ComparedOrder);
  EXPECT_EQ(all, expected);
}

}  // namespace
