#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QWidget>

class QAction;

// The background window: no caption, click-through, the same place and size as the main window, and
// a picture that fills it. It lies under the main window, whose own opacity lets the picture show
// through as its background. It never takes focus or a click, and window managers keep it below
// ordinary windows (so never above the main window or its menus) and out of task bars.
class BackgroundWindow : public QWidget {
  Q_OBJECT

 public:
  explicit BackgroundWindow(QWidget* mainWindow);

  // The picture from the bytes of an image file (PNG, JPEG, BMP, ...); bytes that are no picture,
  // or a picture with more pixels than the program takes (picture_limits.h), leave the window empty.
  // False when there is no picture afterwards.
  bool SetPictureBytes(const QByteArray& bytes);
  // The picture from a whole file; a missing file, or one larger than the program takes (not read
  // then), leaves the window empty.
  bool LoadPictureFile(const QString& path);
  bool hasPicture() const { return !picture_.isNull(); }
  // The last picture given was refused for its size.
  bool pictureTooLarge() const { return pictureTooLarge_; }
  const QPixmap& picture() const { return picture_; }

  // Takes the position and size of `window`'s client area.
  void FollowWindow(const QWidget* window);

  // Showing asks the window manager for a place below the other windows each time, and lowers the
  // window itself for when there is no window manager (a window mapped last would lie on top).
  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  bool pictureTooLarge_ = false;
};

// Creates the background window for `mainWindow` (hidden): background opacity ("背景透明度"),
// click-through, the main window's place and size, and the picture named by "背景图". A picture too
// large to take is told on `mainWindow`'s status bar; "背景图" keeps naming it.
BackgroundWindow* CreateBackgroundWindow(QWidget* mainWindow);

// Loads the picture named by "背景图" into the window (a missing file gives no picture).
bool LoadStoredBackgroundPicture(BackgroundWindow* window);

// Start-up: ticks `item` when "背景显示" is "真" and shows the window exactly when it is ticked.
void ApplyStoredBackgroundShown(QAction* item, QWidget* backgroundWindow);

// "背景窗口": sets the tick, shows or hides the window, stores "背景显示". The Toggle form flips
// the current tick.
void SetBackgroundWindowShown(QAction* item, QWidget* backgroundWindow, bool shown);
void ToggleBackgroundWindow(QAction* item, QWidget* backgroundWindow);
