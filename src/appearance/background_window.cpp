#include "appearance/background_window.h"

#include "appearance/look_setting.h"
#include "appearance/picture_limits.h"
#include "appearance/transparency.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "platform/backdrop_window.h"
#include "platform/file_io.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kNoticeMs = 15000;  // a start-up notice stays a while: the window is only just shown

}  // namespace

// An ordinary window type: tool and dialog windows are transient for their owner, which window
// managers stack above it.
BackgroundWindow::BackgroundWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                              Qt::WindowStaysOnBottomHint | Qt::WindowTransparentForInput) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setObjectName(QStringLiteral("backgroundWindow"));
  // Never seen on the window (it has no caption) but named for window lists and screen readers.
  setWindowTitle(QCoreApplication::translate("Appearance", "背景窗口"));
}

bool BackgroundWindow::SetPictureBytes(const QByteArray& bytes) {
  QPixmap picture;
  pictureTooLarge_ = PictureHasTooManyPixels(bytes);
  if (!bytes.isEmpty() && !pictureTooLarge_) picture.loadFromData(bytes);
  picture_ = picture;
  update();
  return hasPicture();
}

bool BackgroundWindow::LoadPictureFile(const QString& path) {
  // The size first: a huge file is not even read.
  const std::optional<FileStamp> stamp = path.isEmpty() ? std::nullopt : StampOfFile(path);
  if (stamp && PictureFileTooLarge(stamp->size)) {
    SetPictureBytes({});
    pictureTooLarge_ = true;
    return false;
  }
  std::optional<QByteArray> bytes = path.isEmpty() ? std::nullopt : ReadWholeFile(path);
  return SetPictureBytes(bytes.value_or(QByteArray()));
}

void BackgroundWindow::FollowWindow(const QWidget* window) {
  if (!window) return;
  // The client area in screen coordinates, whether or not the window has a frame.
  setGeometry(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

void BackgroundWindow::setVisible(bool visible) {
  if (visible && !isVisible()) {
    winId();  // the native window, so its hints are in place before it is mapped
    PrepareBackdropShow(windowHandle());
  }
  QWidget::setVisible(visible);
  if (visible) lower();
}

void BackgroundWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  if (picture_.isNull()) return;
  // Cover the whole window, keep the picture's proportions and centre what is cut off.
  QSize scaled = picture_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(target, picture_);
}

BackgroundWindow* CreateBackgroundWindow(QWidget* mainWindow) {
  auto* window = new BackgroundWindow(mainWindow);
  SetWindowAlpha(window, StoredBackgroundOpacity(), true);
  window->FollowWindow(mainWindow);
  LoadStoredBackgroundPicture(window);
  // Told once the event loop runs, when the main window is shown: a message put up before would
  // be drawn over the status bar's parts, which only hide for it while they are visible.
  auto* main = qobject_cast<QMainWindow*>(mainWindow);
  if (window->pictureTooLarge() && main) {
    const QString notice = PictureTooLargeNotice(ReadSetting(settings::kBackgroundImage));
    QTimer::singleShot(0, main, [main, notice] { main->statusBar()->showMessage(notice, kNoticeMs); });
  }
  return window;
}

bool LoadStoredBackgroundPicture(BackgroundWindow* window) {
  if (!window) return false;
  return window->LoadPictureFile(ReadSetting(settings::kBackgroundImage));
}

void ApplyStoredBackgroundShown(QAction* item, QWidget* backgroundWindow) {
  bool shown = ReadFlagSetting(settings::kBackgroundShown);
  if (item) {
    item->setCheckable(true);
    if (shown) item->setChecked(true);
    shown = item->isChecked();
  }
  if (backgroundWindow) backgroundWindow->setVisible(shown);
}

void SetBackgroundWindowShown(QAction* item, QWidget* backgroundWindow, bool shown) {
  if (item) {
    item->setCheckable(true);
    item->setChecked(shown);
  }
  if (backgroundWindow) backgroundWindow->setVisible(shown);
  StoreLookSetting(settings::kBackgroundShown, BoolSetting(shown));
}

void ToggleBackgroundWindow(QAction* item, QWidget* backgroundWindow) {
  SetBackgroundWindowShown(item, backgroundWindow, !(item && item->isChecked()));
}
