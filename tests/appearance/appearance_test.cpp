/*
 * Tests how the program's look is applied and stored: the stored colour layout, skin index rules,
 * style sheets that Qt accepts, window and background opacity, click-through, stored colours and
 * header or border settings over a skin, colour commands through a replaceable chooser, and
 * warnings when a settings file cannot be written. Each test runs in a fresh temporary home, and
 * table tests make one per case. Most checks read pixels from grabbed widgets, so they test what
 * is shown.
 */
#include "appearance/background_window.h"
#include "appearance/colours.h"
#include "appearance/skins.h"
#include "appearance/transparency.h"
#include "settings/settings.h"
#include "settings/folders.h"
#include "settings/settings_keys.h"
#include "shell/message_boxes.h"
#include "support/temp_home.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test starts from an empty home and the program's default look.
class Appearance : public ::testing::Test {
 protected:
  // The chooser and the application style sheet are process-wide, so they are reset here before
  // they can reach the next test.
  void TearDown() override {
    SetColourChooserForTesting({});
    qApp->setStyleSheet(QString());
  }
  TempHome home;
};

// The colour a widget shows at a point, as the user would see it.
QColor ShownColour(QWidget* widget, QPoint point) { return widget->grab().toImage().pixelColor(point); }

// The middle pixel lies away from the borders and the header, where the widget's background colour
// is painted.
QColor ShownColourAtCentre(QWidget* widget) {
  return ShownColour(widget, QPoint(widget->width() / 2, widget->height() / 2));
}

// A main window shaped like the program's: note list beside an empty editor.
struct SampleWindow {
  // The tree covers x 0 to 120 and the editor covers 120 to 420, so the list's left edge at x 0 is
  // where a list border would be drawn.
  SampleWindow() {
    auto* central = new QWidget;
    list = new QTreeWidget(central);
    list->setHeaderLabels({QStringLiteral("笔记列表")});
    list->setGeometry(0, 0, 120, 200);
    editor = new QPlainTextEdit(central);
    editor->setGeometry(120, 0, 300, 200);
    window.setCentralWidget(central);
    window.resize(420, 240);
    window.show();
  }
  QMainWindow window;
  QTreeWidget* list;
  QPlainTextEdit* editor;
};

// Colours are stored in the 0x00BBGGRR layout: red in the low byte.
TEST(AppearanceColours, StoredColourLayout) {
  // 16316150 is 0xF8F6F6: red 0xF6, green 0xF6 and blue 0xF8 give (246, 246, 248), the default
  // content colour checked in later tests.
  EXPECT_EQ(ColourFromRef(16316150), QColor(246, 246, 248));
  EXPECT_EQ(ColourFromRef(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(ColourFromRef(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(ColourToRef(QColor(0x12, 0x34, 0x56)), 0x563412);
  // -1 is the no-colour value: it reads as an invalid QColor, and an invalid QColor writes back as
  // -1.
  EXPECT_FALSE(ColourFromRef(-1).isValid());
  EXPECT_EQ(ColourToRef(QColor()), -1);
}

TEST_F(Appearance, SkinIndexRules) {
  struct Case {
    const char* stored;  // nullptr: no "皮肤序号"
    bool next;
    std::optional<int> given;
    int expected;
  } cases[] = {
      {"13", true, {}, 1},                                                 // cycling wraps from 13 to 1
      {"5", true, {}, 6},    {"0", true, {}, 1},  {nullptr, true, {}, 1},  // missing reads as 0
      {"abc", false, {}, 1},                                               // not a number reads as 0, out of range
      {"12", false, 20, 1},  // a given index is used as it is, then bounded
      {"12", false, 0, 1},   {"12", false, 7, 7},
  };
  // Each case has its own TempHome, so an index stored by one case cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.stored ? c.stored : "(missing)") << " next=" << c.next);
    TempHome caseHome;
    if (c.stored) WriteNamedSetting(keys::kSkinIndex, QString::fromLatin1(c.stored));
    // The three-argument form passes an explicit index; the one-argument form works from the
    // stored index.
    int applied = c.given ? ApplySkin(c.next, *c.given, true) : ApplySkin(c.next);
    EXPECT_EQ(applied, c.expected);
    // The applied index is also written back as text, and the application sheet and CurrentSkin()
    // must agree with it.
    EXPECT_EQ(ReadNamedSetting(keys::kSkinIndex), QString::number(c.expected));
    EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet(c.expected));
    EXPECT_EQ(CurrentSkin(), c.expected);
  }
}

TEST_F(Appearance, StartupSkinDefaultsToNineAndBoundsStoredIndex) {
  EXPECT_EQ(ApplyStartupSkin(), 9);
  EXPECT_EQ(ReadNamedSetting(keys::kSkinIndex), "9");
  EXPECT_EQ(ApplySkin(true), 10);  // the next cycling goes on from the stored 9

  // An index out of range is replaced by 1, and the stored value is corrected as well.
  WriteSetting(keys::kSkinIndex, "20");
  EXPECT_EQ(ApplyStartupSkin(), 1);
  EXPECT_EQ(ReadSetting(keys::kSkinIndex), "1");
}

// Every skin is a sheet Qt accepts, and the skins really look different where they are seen.
TEST_F(Appearance, SkinsParseAndLookDifferent) {
  // The list is static because the handler must be a capture-free function pointer; it is cleared
  // in case the test runs more than once.
  static QStringList problems;
  problems.clear();
  QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && text.contains(QLatin1String("sheet"), Qt::CaseInsensitive)) problems.append(text);
      });

  QSet<QRgb> menuBars, statusBars;
  QSet<QString> sheets;
  for (int index = 1; index <= kSkinCount; ++index) {
    ApplySkin(false, index, true);
    sheets.insert(qApp->styleSheet());
    // A fresh window is built for each skin with a menu, a status message, a tree, an editor, a
    // slider and a button, so every skinned kind of widget is drawn.
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("主题"));
    window.statusBar()->showMessage(QStringLiteral("长度：0"));
    auto* central = new QWidget;
    new QTreeWidget(central);
    new QPlainTextEdit(central);
    new QSlider(Qt::Horizontal, central);
    new QPushButton(QStringLiteral("应用并重启"), central);
    window.setCentralWidget(central);
    window.resize(400, 300);
    window.show();
    QImage image = window.grab().toImage();
    // The menu bar and status bar are sampled near their right ends, clear of the menu title and
    // the message text.
    menuBars.insert(image.pixel(window.menuBar()->width() - 5, window.menuBar()->geometry().center().y()));
    statusBars.insert(image.pixel(window.width() - 40, window.statusBar()->geometry().center().y()));
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
  // Every skin must have its own sheet, and each bar must show at least 11 distinct colours across
  // the skins.
  EXPECT_EQ(sheets.size(), kSkinCount);
  EXPECT_GE(menuBars.size(), 11);
  EXPECT_GE(statusBars.size(), 11);
  // Indexes 0 and 14 both fall back to the sheet of skin 1.
  EXPECT_EQ(SkinStyleSheet(0), SkinStyleSheet(1));
  EXPECT_EQ(SkinStyleSheet(14), SkinStyleSheet(1));
}

TEST_F(Appearance, StoredOpacityRules) {
  struct Case {
    const char* stored;
    int window;      // "窗口透明度" holding `stored`
    int background;  // "背景透明度" holding `stored`
  } cases[] = {
      {nullptr, 225, 30}, {"", 225, 30},     {"4", 225, 30},    {"5", 225, 5},   {"9", 225, 9},
      {"10", 10, 10},     {"200", 200, 200}, {"300", 255, 255}, {"x1", 225, 30},
  };
  // Both settings hold the same text in each case. The table shows that window opacity below 10
  // falls back to 225 and background opacity below 5 falls back to 30. Values above 255 become
  // 255, and missing, empty or non-numeric text gives the defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    TempHome caseHome;
    if (c.stored) {
      WriteColourSetting(keys::kWindowOpacity, QString::fromLatin1(c.stored));
      WriteColourSetting(keys::kBackgroundOpacity, QString::fromLatin1(c.stored));
    }
    EXPECT_EQ(StoredWindowOpacity(), c.window);
    EXPECT_EQ(StoredBackgroundOpacity(), c.background);
    QWidget window;
    ApplyTransparency(&window);
    // Opacity is the stored value over 255, so 225 gives about 0.882. A loaded value never makes
    // the window click-through.
    EXPECT_NEAR(window.windowOpacity(), c.window / 255.0, 0.002);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  }
}

TEST_F(Appearance, WindowAlphaAndClickThrough) {
  // A shown frameless tool window lets the test check that changing its flags keeps it frameless
  // and visible.
  QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  window.show();
  SetWindowAlpha(&window, 30, true);
  EXPECT_NEAR(window.windowOpacity(), 30 / 255.0, 0.002);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  // Qt hides a widget whose window flags change, so staying visible here is part of the rule.
  EXPECT_TRUE(window.isVisible());

  // 400 is above 255 and gives full opacity, 1.0; turning click-through off removes the flag.
  SetWindowAlpha(&window, 400, false);
  EXPECT_DOUBLE_EQ(window.windowOpacity(), 1.0);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
  EXPECT_TRUE(window.isVisible());
  SetWindowAlpha(nullptr, 10, true);  // no window: nothing happens
}

TEST_F(Appearance, StoredColoursWinOverTheSkin) {
  // Nothing stored, default skin: the program's default content colours, header shown, no border
  // and "边框隐藏" ticked.
  ApplySkin(false, kDefaultSkin, true);
  SampleWindow sample;
  QAction headerHidden, borderHidden;
  ApplyStoredColours(sample.editor, sample.list, &headerHidden, &borderHidden);
  EXPECT_EQ(ShownColourAtCentre(sample.editor), QColor(246, 246, 248));
  EXPECT_EQ(ShownColourAtCentre(sample.list), QColor(246, 246, 248));
  // Point (0, 150) is on the list's left edge below the rows; the content colour there means no
  // border is drawn.
  EXPECT_EQ(ShownColour(sample.list, QPoint(0, 150)), QColor(246, 246, 248));
  EXPECT_FALSE(sample.list->header()->isHidden());
  EXPECT_FALSE(headerHidden.isChecked());
  EXPECT_TRUE(borderHidden.isChecked());

  // Another skin dresses colours that were never chosen...
  ApplySkin(false, 2, true);
  const QColor darkEditor = ShownColourAtCentre(sample.editor);
  // Skin 2 is dark, so a lightness under 80 in both widgets shows that the skin reached colours
  // that were never stored.
  EXPECT_LT(darkEditor.lightness(), 80);
  EXPECT_LT(ShownColourAtCentre(sample.list).lightness(), 80);

  // ...but not stored ones; -1 (a cancelled colour dialog) leaves the colour to the skin.
  WriteColourSetting(keys::kEditorBackground, "-1");
  // 0x0000FF in the stored layout is red, as StoredColourLayout checks.
  WriteColourSetting(keys::kListBackground, QString::number(0x0000FF));
  ApplyStoredColours(sample.editor, sample.list, &headerHidden, &borderHidden);
  EXPECT_EQ(ShownColourAtCentre(sample.editor), darkEditor);
  EXPECT_EQ(ShownColourAtCentre(sample.list), QColor(255, 0, 0));
  ApplySkin(false, kDefaultSkin, true);
  EXPECT_EQ(ShownColourAtCentre(sample.list), QColor(255, 0, 0));
}

TEST_F(Appearance, StoredHeaderAndBorder) {
  ApplySkin(false, kDefaultSkin, true);
  SampleWindow sample;
  struct Case {
    const char* header;
    const char* border;
    bool headerHidden;
    bool borderTicked;
    bool edgeDrawn;  // a border line at the list's left edge
  } cases[] = {
      {"真", "3", true, false, true},  // a style set by hand is applied and unticks "边框隐藏"
      {"假", "0", false, true, false},
      {"1", "5", false, false, true},  // only "真" hides the header
      {"", "", false, true, false},
  };
  // One SampleWindow serves every case, so each case's settings are applied over whatever the
  // previous case left.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.header << "/" << c.border);
    WriteSetting(keys::kHeaderHidden, QString::fromUtf8(c.header));
    WriteSetting(keys::kListBorder, QString::fromUtf8(c.border));
    QAction headerHidden, borderHidden;
    // The action starts in the opposite state, so each case shows ApplyStoredColours setting the
    // tick either way.
    borderHidden.setCheckable(true);
    borderHidden.setChecked(!c.borderTicked);
    ApplyStoredColours(sample.editor, sample.list, &headerHidden, &borderHidden);
    EXPECT_EQ(sample.list->header()->isHidden(), c.headerHidden);
    EXPECT_EQ(headerHidden.isChecked(), c.headerHidden);
    EXPECT_EQ(borderHidden.isChecked(), c.borderTicked);
    // Any colour other than the default content colour at the list's left edge counts as a drawn
    // border.
    EXPECT_EQ(ShownColour(sample.list, QPoint(0, 150)) != QColor(246, 246, 248), c.edgeDrawn);
  }

  // Showing the header again leaves a tick that is already there.
  QAction headerHidden;
  headerHidden.setCheckable(true);
  headerHidden.setChecked(true);
  WriteSetting(keys::kHeaderHidden, QStringLiteral("假"));
  ApplyStoredColours(sample.editor, sample.list, &headerHidden, nullptr);
  EXPECT_TRUE(headerHidden.isChecked());
  EXPECT_FALSE(sample.list->header()->isHidden());
}

TEST_F(Appearance, ColourCommandsApplyAndStoreEvenACancel) {
  SampleWindow sample;
  ApplyStoredColours(sample.editor, sample.list, nullptr, nullptr);
  struct Case {
    ColourCommand command;
    QString key;
    // This is the widget whose centre shows the colour, or nullptr for text colours, which the
    // centre pixel cannot show.
    QWidget* shows;
  } cases[] = {
      {ColourCommand::ListText, keys::kListTextColour, nullptr},
      {ColourCommand::ListBackground, keys::kListBackground, sample.list},
      {ColourCommand::EditorBackground, keys::kEditorBackground, sample.editor},
      {ColourCommand::EditorText, keys::kEditorTextColour, nullptr},
  };
  QWidget* askedOwner = nullptr;
  int answer = 0;
  // The chooser records which window asked and returns whatever `answer` holds at that moment, so
  // one chooser serves both the pick and the cancel.
  SetColourChooserForTesting([&](QWidget* owner) {
    askedOwner = owner;
    return answer;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    answer = 0x00FF00;  // green
    RunColourCommand(c.command, &sample.window, sample.editor, sample.list);
    EXPECT_EQ(askedOwner, &sample.window);
    // 0x00FF00 is green in either byte order, so the stored text and the shown colour agree
    // without any conversion.
    EXPECT_EQ(ReadColourSetting(c.key), QString::number(0x00FF00));
    if (c.shows) {
      EXPECT_EQ(ShownColourAtCentre(c.shows), QColor(0, 255, 0));
    }

    answer = kNoColour;  // cancelled
    RunColourCommand(c.command, &sample.window, sample.editor, sample.list);
    // A cancel is stored too, as "-1", and the widget stops showing green.
    EXPECT_EQ(ReadColourSetting(c.key), "-1");
    if (c.shows) {
      EXPECT_NE(ShownColourAtCentre(c.shows), QColor(0, 255, 0));
    }
  }
}

TEST_F(Appearance, EditorTextColourReachesTheText) {
  SampleWindow sample;
  // Forty full-block characters fill most of their cells with the text colour, so some pixel in
  // the top 30 rows must show it exactly.
  sample.editor->setPlainText(QString(40, QChar(0x2588)));  // full blocks: text colour fills them
  SetEditorBackground(sample.editor, 0xFFFFFF);
  SetEditorTextColour(sample.editor, 0x0000FF);  // red
  QImage image = sample.editor->grab().toImage();
  bool redSeen = false;
  for (int x = 0; x < image.width() && !redSeen; ++x)
    for (int y = 0; y < 30 && !redSeen; ++y) redSeen = image.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(redSeen);
}

TEST_F(Appearance, ColourDialogResult) {
  // Accepting gives the chosen colour in the stored layout; cancelling gives -1.
  for (bool accept : {true, false}) {
    // The colour dialog is modal, so ChooseColour blocks; a zero-delay timer fires inside the
    // dialog's event loop and answers it.
    QTimer::singleShot(0, [accept] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->setCurrentColor(QColor(10, 20, 30));
      accept ? dialog->accept() : dialog->reject();
    });
    // In the 0x00BBGGRR layout, QColor(10, 20, 30) becomes 0x1E140A: blue 30 is 0x1E, green 20 is
    // 0x14 and red 10 is 0x0A.
    EXPECT_EQ(ChooseColour(nullptr), accept ? 0x1E140A : -1);
  }
}

TEST_F(Appearance, HeaderAndBorderToggles) {
  SampleWindow sample;
  QAction header, border;
  ToggleHeaderHidden(&header, sample.list);
  EXPECT_TRUE(header.isChecked());
  EXPECT_TRUE(sample.list->header()->isHidden());
  EXPECT_EQ(ReadSetting(keys::kHeaderHidden), QStringLiteral("真"));
  ToggleHeaderHidden(&header, sample.list);
  EXPECT_FALSE(sample.list->header()->isHidden());
  EXPECT_EQ(ReadSetting(keys::kHeaderHidden), QStringLiteral("假"));

  ToggleBorderHidden(&border, sample.list);
  EXPECT_TRUE(border.isChecked());
  EXPECT_EQ(ReadSetting(keys::kListBorder), "0");
  // A checkable item that Qt has already flipped goes to the Set form with its new state.
  border.setChecked(false);
  SetBorderHidden(&border, sample.list, border.isChecked());
  EXPECT_EQ(ReadSetting(keys::kListBorder), "5");
  EXPECT_FALSE(border.isChecked());
}

// A file that cannot be written: a folder stands where it should be.
void BlockFile(const QString& path) {
  // Any write to the file's path fails because a folder stands there, and the folder has a file
  // inside it.
  ASSERT_TRUE(QDir().mkpath(path));
  WriteFileForTest(path + "/inside", "x");
}

TEST_F(Appearance, LookChangesThatCannotBeStoredAreTold) {
  SampleWindow sample;
  QAction item;
  QWidget background;
  SetColourChooserForTesting([](QWidget*) { return 0x00FF00; });
  BlockFile(ColourFilePath());
  BlockFile(SettingsFilePath());
  BlockFile(NamedSettingsPath());
  std::vector<MessageBoxRequest> boxes;
  // Each message box is recorded and answered with OK, so the test runs without a user.
  SetMessageBoxHandlerForTesting([&boxes](const MessageBoxRequest& request) {
    boxes.push_back(request);
    return kReminderOk;
  });
  struct Case {
    const char* what;
    std::function<void()> run;
    QString file;
  } cases[] = {
      {"list text colour",
       [&] { RunColourCommand(ColourCommand::ListText, &sample.window, sample.editor, sample.list); },
       ColourFilePath()},
      {"editor background",
       [&] { RunColourCommand(ColourCommand::EditorBackground, &sample.window, sample.editor, sample.list); },
       ColourFilePath()},
      {"header", [&] { ToggleHeaderHidden(&item, sample.list); }, SettingsFilePath()},
      {"border", [&] { ToggleBorderHidden(&item, sample.list); }, SettingsFilePath()},
      {"background window", [&] { SetBackgroundWindowShown(&item, &background, true); }, SettingsFilePath()},
      {"next skin", [] { ApplySkin(true); }, NamedSettingsPath()},
      {"chosen skin", [] { ApplySkin(false, 3, true); }, NamedSettingsPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    c.run();
    // Each failed change must raise exactly one box, and that box must name the file with native
    // separators.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QDir::toNativeSeparators(c.file))) << boxes[0].text.toStdString();
  }
  // The change itself is on screen for this session.
  EXPECT_EQ(ShownColourAtCentre(sample.editor), QColor(0, 255, 0));
  EXPECT_TRUE(background.isVisible());
  EXPECT_EQ(qApp->styleSheet(), SkinStyleSheet(3));
  // The start-up skin only copies the stored index: nothing was chosen, nothing to tell.
  boxes.clear();
  EXPECT_EQ(ApplyStartupSkin(), kDefaultSkin);
  EXPECT_TRUE(boxes.empty());
  // The handler captures `boxes` by reference, so it is cleared before that vector goes out of
  // scope.
  SetMessageBoxHandlerForTesting({});
}

}  // namespace
