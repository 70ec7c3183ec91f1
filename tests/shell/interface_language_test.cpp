#include "shell/interface_language.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Takes the translations out again when the test ends, so the other tests see the designed texts.
class InterfaceTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveInterfaceTranslation(installed_); }
  InstalledTranslations installed_;
};

QStringList ButtonTexts(const QMessageBox& box) {
  QStringList texts;
  for (QAbstractButton* button : box.buttons()) texts << button->text();
  texts.sort();
  return texts;
}

QStringList LabelTexts(const QWidget& dialog) {
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

QStringList AllButtons() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  return ButtonTexts(box);
}

}  // namespace

// English is chosen by the locale's language, whatever its country; every other language, and the C
// locale the tests run in, gets the Chinese the captions are written in.
TEST(InterfaceLanguage, EnglishOnlyForAnEnglishLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "en"},    {"en_GB", "en"},    {"en_IN", "en"},    {"C", "zh_CN"},
      {"zh_CN", "zh_CN"}, {"zh_TW", "zh_CN"}, {"de_DE", "zh_CN"}, {"ja_JP", "zh_CN"},
  };
  for (const auto& [locale, language] : cases)
    EXPECT_EQ(InterfaceLanguage(QLocale(QString::fromLatin1(locale))), QString::fromLatin1(language)) << locale;
}

// Under a C (or Chinese) locale nothing of the program's texts changes, and Qt's own dialogs speak
// Chinese like the captions beside them.
TEST_F(InterfaceTranslationTest, ChineseLocaleKeepsTheDesignedTextsAndQtSpeaksChinese) {
  for (const char* locale : {"C", "zh_CN"}) {
    installed_ = InstallInterfaceTranslation(QLocale(QString::fromLatin1(locale)));
    EXPECT_EQ(installed_.captions, nullptr) << locale;
    ASSERT_NE(installed_.qt, nullptr) << locale;
    EXPECT_EQ(QCoreApplication::translate("Menus", "主题"), QStringLiteral("主题"));
    EXPECT_EQ(QCoreApplication::translate("MessageBoxes", "友情提醒"), QStringLiteral("友情提醒"));

    EXPECT_EQ(AllButtons(), (QStringList{"取消", "否(&N)", "是(&Y)", "确定"}));
    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    EXPECT_EQ(colours.windowTitle(), QStringLiteral("选择颜色"));
    EXPECT_TRUE(LabelTexts(colours).contains(QStringLiteral("基本颜色(&B)")));
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_TRUE(LabelTexts(files).contains(QStringLiteral("查找范围：")));
    RemoveInterfaceTranslation(installed_);
  }
}

// Under an English locale the built-in translation speaks for the captions and messages, and Qt's
// dialogs speak English with them.
TEST_F(InterfaceTranslationTest, EnglishLocaleTranslatesCaptionsAndQtSpeaksEnglish) {
  installed_ = InstallInterfaceTranslation(QLocale(QStringLiteral("en_US")));
  ASSERT_NE(installed_.captions, nullptr);
  EXPECT_EQ(QCoreApplication::translate("Menus", "主题"), QStringLiteral("Theme"));
  EXPECT_EQ(QCoreApplication::translate("MessageBoxes", "友情提醒"), QStringLiteral("Reminder"));
  EXPECT_EQ(
      QCoreApplication::translate("MainWindow", "笔记未能保存：%1\n原因：%2\n\n编辑的内容仍在编辑框中。")
          .arg(QStringLiteral("a.txt"), QStringLiteral("the disk is full")),
      QStringLiteral("The note could not be saved: a.txt\nReason: the disk is full\n\nYour edits are still in the "
                     "editor."));
  EXPECT_EQ(AllButtons(), (QStringList{"&No", "&Yes", "Cancel", "OK"}));

  // Taken out again, the designed texts are back.
  RemoveInterfaceTranslation(installed_);
  EXPECT_EQ(QCoreApplication::translate("Menus", "主题"), QStringLiteral("主题"));
}
