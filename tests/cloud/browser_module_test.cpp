// The browser view is found in its module on first use; a missing module or function is reported,
// not crashed on.
#include "cloud/mailbox_browser_module.h"
#include "platform/optional_module.h"

#include <gtest/gtest.h>

TEST(BrowserModule, TheMailboxBrowserModuleOffersItsViewMaker) {
  QString why;
  EXPECT_NE(ResolveModuleFunction(mailbox_browser::kModuleName, mailbox_browser::kMakeViewSymbol, &why), nullptr)
      << why.toStdString();
}

TEST(BrowserModule, AMissingModuleOrFunctionGivesNothingAndSaysWhy) {
  QString why;
  EXPECT_EQ(ResolveModuleFunction(QStringLiteral("no_such_module"), "anything", &why), nullptr);
  EXPECT_TRUE(why.contains(QStringLiteral("kavelin_no_such_module"))) << why.toStdString();

  why.clear();
  EXPECT_EQ(ResolveModuleFunction(mailbox_browser::kModuleName, "no_such_function", &why), nullptr);
  EXPECT_TRUE(why.contains(QStringLiteral("no_such_function"))) << why.toStdString();
  // Without a place for the reason it still just gives nothing.
  EXPECT_EQ(ResolveModuleFunction(QStringLiteral("no_such_module"), "anything"), nullptr);
}
