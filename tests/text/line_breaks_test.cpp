#include "text/line_breaks.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct LineBreakCase {
  const char* name;
  QString in;
  QString crLf;
  QString lf;
};

// Mixed kinds, an existing CR LF that must not be doubled, a lone CR, and text without breaks.
TEST(LineBreaks, CrLfAndLf) {
  const LineBreakCase cases[] = {
      {"mixed", QStringLiteral("a\nb\r\nc\rd"), QStringLiteral("a\r\nb\r\nc\r\nd"), QStringLiteral("a\nb\nc\nd")},
      {"only breaks", QStringLiteral("\n\n"), QStringLiteral("\r\n\r\n"), QStringLiteral("\n\n")},
      {"cr lf kept whole", QStringLiteral("x\r\n"), QStringLiteral("x\r\n"), QStringLiteral("x\n")},
      {"lone cr at end", QStringLiteral("a\r\nb\rc\r"), QStringLiteral("a\r\nb\r\nc\r\n"), QStringLiteral("a\nb\nc\n")},
      {"no breaks", QStringLiteral("文本"), QStringLiteral("文本"), QStringLiteral("文本")},
      {"empty", QString(), QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithCrLf(c.in), c.crLf);
    EXPECT_EQ(WithLf(c.in), c.lf);
  }
}

}  // namespace
