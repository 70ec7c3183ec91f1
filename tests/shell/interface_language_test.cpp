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

// Takes the translator out again when the test ends, so the other tests see Qt's English.
class QtTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (translator_) {
      QCoreApplication::removeTranslator(translator_);
      delete translator_;
    }
  }
  QTranslator* translator_ = nullptr;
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

}  // namespace

// The tests run under LANG=C: the translation is chosen by the captions' language, not the locale.
TEST_F(QtTranslationTest, QtDialogsSpeakTheCaptionsLanguageUnderACLocale) {
  translator_ = InstallQtTranslation();
  ASSERT_NE(translator_, nullptr);

  QMessageBox box;
  box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(ButtonTexts(box), (QStringList{"取消", "否(&N)", "是(&Y)", "确定"}));
  QColorDialog colours;
  colours.setOption(QColorDialog::DontUseNativeDialog);
  EXPECT_EQ(colours.windowTitle(), QStringLiteral("选择颜色"));
  EXPECT_TRUE(LabelTexts(colours).contains(QStringLiteral("基本颜色(&B)")));
  QFileDialog files;
  files.setOption(QFileDialog::DontUseNativeDialog);
  EXPECT_TRUE(LabelTexts(files).contains(QStringLiteral("查找范围：")));
}
