// The background window and the transparency window, driven as the user drives them.
#include "appearance/background_window.h"
#include "appearance/transparency_window.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "settings/folders.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"
#include "support/temp_home.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Encodes a solid 8×6 picture of the given colour as PNG in memory, so a test can store or hand
// over real picture bytes without an image file on disk. The colour lets a test tell which picture
// ends up shown.
QByteArray PngBytes(QColor colour) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

// Qt Test runs each private slot as one test, except init, cleanup and the _data functions. It
// calls init before each test and cleanup after it, so the temporary home, the shown main window
// and the event log are new for every test.
class AppearanceWindows : public QObject {
  Q_OBJECT

 private slots:
  // The temporary home is made first, so every setting and colour file a test writes goes to a new
  // folder. The restart handler only appends "restart N" to events, which the apply and delete
  // tests compare against.
  void init() {
    home = std::make_unique<TempHome>();
    events.clear();
    mainWindow = std::make_unique<QMainWindow>();
    mainWindow->setGeometry(100, 80, 500, 300);
    mainWindow->show();
    SetRestartHandlerForTesting([this](int delay) { events << QStringLiteral("restart %1").arg(delay); });
  }

  // Both handlers are cleared first because the lambdas capture this object's events list or a
  // test's locals. Later tests then start with no handler set.
  void cleanup() {
    SetRestartHandlerForTesting({});
    SetMessageBoxHandlerForTesting({});
    mainWindow.reset();
    home.reset();
  }

  void backgroundWindowFromStoredSettings() {
    QString picturePath = ProgramDataFolder() + QStringLiteral("背景图.png");
    WriteFileForTest(picturePath, PngBytes(Qt::red));
    WriteSetting(keys::kBackgroundImage, picturePath);
    WriteColourSetting(keys::kBackgroundOpacity, "4");  // too small: 30

    BackgroundWindow* background = CreateBackgroundWindow(mainWindow.get());
    QVERIFY(!background->isVisible());
    QCOMPARE(background->parentWidget(), mainWindow.get());
    QVERIFY(background->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(background->windowFlags().testFlag(Qt::WindowTransparentForInput));
    // The tolerance of 0.002 is about half of one step of 1/255 (≈0.0039). Only an opacity of 30
    // passes, which shows the stored "4" was raised to 30.
    QVERIFY(qAbs(background->windowOpacity() - 30 / 255.0) < 0.002);
    QCOMPARE(background->size(), mainWindow->size());
    QVERIFY(background->hasPicture());

    // The picture fills the window whatever its size.
    background->resize(300, 120);
    // grab renders the window into a pixmap. The window is 300×120 and the picture only 8×6, so
    // red at (2,2) and at (297,117), near opposite corners, shows the picture is stretched over
    // all of it.
    QImage shown = background->grab().toImage();
    QCOMPARE(shown.pixelColor(2, 2), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(297, 117), QColor(Qt::red));

    // A picture replaced by bytes that are no picture, and a missing file: no picture.
    QVERIFY(!background->SetPictureBytes("not a picture"));
    // With the stored file removed, reading it back from the setting fails. The last call shows
    // that a window left with no picture still accepts good bytes.
    QFile::remove(picturePath);
    QVERIFY(!LoadStoredBackgroundPicture(background));
    QVERIFY(background->SetPictureBytes(PngBytes(Qt::blue)));
  }

  void backgroundWindowItem() {
    BackgroundWindow* background = CreateBackgroundWindow(mainWindow.get());
    QAction item;
    ApplyStoredBackgroundShown(&item, background);  // "背景显示" missing: hidden
    QVERIFY(!item.isChecked());
    QVERIFY(!background->isVisible());

    ToggleBackgroundWindow(&item, background);
    QVERIFY(item.isChecked());
    QVERIFY(background->isVisible());
    // The shown state is stored as the strings "真" and "假", written on each toggle.
    QCOMPARE(ReadSetting(keys::kBackgroundShown), QStringLiteral("真"));
    ToggleBackgroundWindow(&item, background);
    QVERIFY(!background->isVisible());
    QCOMPARE(ReadSetting(keys::kBackgroundShown), QStringLiteral("假"));

    // A fresh action given the stored "真" shows that the setting alone decides both the tick and
    // whether the window shows.
    WriteSetting(keys::kBackgroundShown, QStringLiteral("真"));
    QAction fresh;
    ApplyStoredBackgroundShown(&fresh, background);
    QVERIFY(fresh.isChecked());
    QVERIFY(background->isVisible());
  }

  // QFETCH takes each value from the current row of the matching _data function. A null string
  // means that row stores nothing.
  void slidersStartFromTheOpacitiesInEffect() {
    QFETCH(QString, windowStored);
    QFETCH(QString, backgroundStored);
    QFETCH(int, windowPosition);
    QFETCH(int, backgroundPosition);
    if (!windowStored.isNull()) WriteColourSetting(keys::kWindowOpacity, windowStored);
    if (!backgroundStored.isNull()) WriteColourSetting(keys::kBackgroundOpacity, backgroundStored);
    TransparencyWindow window(mainWindow.get(), nullptr, {});
    QCOMPARE(window.windowTitle(), QStringLiteral("透明度设置"));
    QCOMPARE(window.windowSlider()->value(), windowPosition);
    QCOMPARE(window.backgroundSlider()->value(), backgroundPosition);
    QVERIFY(qAbs(window.windowOpacity() - windowPosition / 255.0) < 0.002);
  }
  void slidersStartFromTheOpacitiesInEffect_data() {
    QTest::addColumn<QString>("windowStored");
    QTest::addColumn<QString>("backgroundStored");
    QTest::addColumn<int>("windowPosition");
    QTest::addColumn<int>("backgroundPosition");
    // Nothing stored, or values below the floor ("5" and "4"), put the sliders at 225 and 30.
    // Stored values within range are used as they are.
    QTest::newRow("nothing stored") << QString() << QString() << 225 << 30;
    QTest::newRow("too small") << "5"
                               << "4" << 225 << 30;
    QTest::newRow("stored") << "10"
                            << "200" << 10 << 200;
  }

  // Moving the slider changes the opacity of the main window and of the transparency window at
  // once, and the title shows the position. Nothing is written to the settings.
  void windowSliderPreviewsMainWindowAndItself() {
    TransparencyWindow window(mainWindow.get(), nullptr, {});
    window.windowSlider()->setValue(128);
    QVERIFY(qAbs(mainWindow->windowOpacity() - 128 / 255.0) < 0.002);
    QVERIFY(qAbs(window.windowOpacity() - 128 / 255.0) < 0.002);
    QCOMPARE(window.windowTitle(), QStringLiteral("128"));
    QVERIFY(ReadColourSetting(keys::kWindowOpacity).isEmpty());  // stored only by "应用并重启"
  }

  void backgroundSliderShowsBackgroundWithoutTouchingItsTick() {
    BackgroundWindow* background = CreateBackgroundWindow(mainWindow.get());
    QAction item;
    ApplyStoredBackgroundShown(&item, background);
    TransparencyWindow window(mainWindow.get(), background, {});
    window.backgroundSlider()->setValue(90);
    QVERIFY(background->isVisible());
    QVERIFY(qAbs(background->windowOpacity() - 90 / 255.0) < 0.002);
    QVERIFY(background->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QCOMPARE(window.windowTitle(), QStringLiteral("90"));
    // Previewing shows the background window but leaves both the menu tick and the stored shown
    // setting untouched.
    QVERIFY(!item.isChecked());
    QVERIFY(!HasSetting(keys::kBackgroundShown));
  }

  // Apply stores both slider positions in the colour settings, runs the save callback, then
  // restarts with a delay of 2. The events list checks that order.
  void applyStoresBothSavesTheNoteThenRestarts() {
    TransparencyWindow window(mainWindow.get(), nullptr, [this] { events << QStringLiteral("save"); });
    window.windowSlider()->setValue(180);
    window.backgroundSlider()->setValue(60);
    QTest::mouseClick(window.applyButton(), Qt::LeftButton);
    QCOMPARE(ReadColourSetting(keys::kWindowOpacity), QStringLiteral("180"));
    QCOMPARE(ReadColourSetting(keys::kBackgroundOpacity), QStringLiteral("60"));
    QCOMPARE(events, QStringList({QStringLiteral("save"), QStringLiteral("restart 2")}));
  }

  void applyThatCannotBeStoredTellsAndDoesNotRestart() {
    WriteColourSetting(keys::kWindowOpacity, "100");
    const QString colourFile = ColourFilePath();
    QVERIFY(QFile::remove(colourFile));
    QVERIFY(QDir().mkpath(colourFile + "/blocked"));  // a folder where the file should be
    TransparencyWindow window(mainWindow.get(), nullptr, [this] { events << QStringLiteral("save"); });
    QStringList texts;
    SetMessageBoxHandlerForTesting([&texts](const MessageBoxRequest& request) {
      texts << request.text;
      return kReminderOk;
    });
    window.windowSlider()->setValue(180);
    QTest::mouseClick(window.applyButton(), Qt::LeftButton);
    QCOMPARE(events, QStringList());  // neither saved for a restart nor restarted
    QCOMPARE(texts.size(), 1);
    // The one message names the colour file in native separators, so the user can see which path
    // could not be written.
    QVERIFY2(texts[0].contains(QDir::toNativeSeparators(colourFile)), qPrintable(texts[0]));
  }

  // The handler returns the row's answer and records the dialog's owner, to check that the
  // question is asked over the transparency window.
  void deleteConfigurationAsksFirst() {
    QFETCH(int, answer);
    QFETCH(QStringList, expected);
    WriteSetting(keys::kSkinIndex, "3");
    WriteColourSetting(keys::kWindowOpacity, "100");
    TransparencyWindow window(mainWindow.get(), nullptr, [this] { events << QStringLiteral("save"); });
    QWidget* askedOwner = nullptr;
    SetMessageBoxHandlerForTesting([&](const MessageBoxRequest& request) {
      askedOwner = request.owner;
      return answer;
    });
    QTest::mouseClick(window.deleteButton(), Qt::LeftButton);
    QCOMPARE(askedOwner, &window);
    QCOMPARE(events, expected);
    // Only a yes deletes both the settings file and the colour file, then saves and restarts. A no
    // leaves both files in place and logs nothing.
    bool deleted = answer == kReminderYes;
    QCOMPARE(QFile::exists(SettingsFilePath()), !deleted);
    QCOMPARE(QFile::exists(ColourFilePath()), !deleted);
  }
  void deleteConfigurationAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("yes") << kReminderYes << QStringList({QStringLiteral("save"), QStringLiteral("restart 2")});
    QTest::newRow("no") << kReminderNo << QStringList();
  }

  // OpenTransparencyWindow keeps one window: a second call returns the same pointer. QPointer
  // becomes null once the window is deleted, and QTRY_VERIFY keeps running events until then, so a
  // deletion done later by the event loop is waited for.
  void openingTwiceRaisesTheSameWindow() {
    TransparencyWindow* first = OpenTransparencyWindow(mainWindow.get(), nullptr, {});
    QCOMPARE(OpenTransparencyWindow(mainWindow.get(), nullptr, {}), first);
    QVERIFY(first->isVisible());
    QPointer<TransparencyWindow> closed = first;
    first->close();  // deletes itself
    QTRY_VERIFY(closed.isNull());
    QVERIFY(OpenTransparencyWindow(mainWindow.get(), nullptr, {})->isVisible());
  }

 private:
  std::unique_ptr<TempHome> home;
  std::unique_ptr<QMainWindow> mainWindow;
  QStringList events;
};

// QTEST_MAIN creates the application and runs the slots. The .moc include supplies the meta-object
// code that Q_OBJECT needs, because the class is declared in this .cpp file.
QTEST_MAIN(AppearanceWindows)
#include "tst_appearance_windows.moc"
