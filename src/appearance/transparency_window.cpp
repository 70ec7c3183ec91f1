/*
 * A window with two sliders that preview live the opacity of the main window and of the background
 * window, and buttons that store both values and restart, or reset the configuration.
 * OpenTransparencyWindow keeps at most one such window open: a QPointer holds it and clears itself
 * when the window, deleted on close, goes away. Moving a slider only changes what is on screen.
 * Nothing is stored until ApplyAndRestart writes both settings, runs the caller's save step, then
 * restarts.
 */
#include "appearance/transparency_window.h"

#include "appearance/look_setting.h"
#include "appearance/transparency.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell/data_reset.h"
#include "shell/message_boxes.h"
#include "shell/restart.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QDir>

namespace {

// Null until a window is made, and null again once that window is deleted, which is what lets
// OpenTransparencyWindow make a new one.
QPointer<TransparencyWindow> openWindow;

QSlider* MakeSlider(int minimum, int maximum) {
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setRange(minimum, maximum);
  slider->setPageStep(10);
  slider->setMinimumWidth(240);
  return slider;
}

}  // namespace

TransparencyWindow::TransparencyWindow(QWidget* mainWindow, QWidget* backgroundWindow,
                                       std::function<void()> saveBeforeRestart)
    : QWidget(mainWindow, Qt::Window),
      mainWindow_(mainWindow),
      backgroundWindow_(backgroundWindow),
      saveBeforeRestart_(std::move(saveBeforeRestart)) {
  setWindowTitle(QCoreApplication::translate("Transparency", "透明度设置"));
  setObjectName(QStringLiteral("transparencyWindow"));

  // The window slider stops at 10, the smallest stored window opacity that is not replaced by 225
  // when it is read back.
  windowSlider_ = MakeSlider(10, 255);
  backgroundSlider_ = MakeSlider(1, 255);
  windowSlider_->setAccessibleName(QCoreApplication::translate("Transparency", "通用窗口透明度"));
  backgroundSlider_->setAccessibleName(QCoreApplication::translate("Transparency", "背景图透明度"));
  applyButton_ = new QPushButton(QCoreApplication::translate("Transparency", "应用并重启"));
  deleteButton_ = new QPushButton(QCoreApplication::translate("Transparency", "删除配置"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QCoreApplication::translate("Transparency", "通用窗口透明度：")), 0, 0);
  grid->addWidget(windowSlider_, 0, 1);
  grid->addWidget(new QLabel(QCoreApplication::translate("Transparency", "背景图透明度：")), 1, 0);
  grid->addWidget(backgroundSlider_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(applyButton_);
  buttons->addWidget(deleteButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The sliders get their values before the connections below are made, so these setValue calls
  // reach no slot and preview nothing.
  ApplyTransparency(this);
  // The sliders start from the opacities in effect (a stored value too small to use counts as its
  // replacement), so "应用并重启" after touching one slider keeps the other opacity as it is.
  windowSlider_->setValue(StoredWindowOpacity());
  backgroundSlider_->setValue(StoredBackgroundOpacity());

  connect(windowSlider_, &QSlider::valueChanged, this, &TransparencyWindow::WindowSliderMoved);
  connect(backgroundSlider_, &QSlider::valueChanged, this, &TransparencyWindow::BackgroundSliderMoved);
  connect(applyButton_, &QPushButton::clicked, this, &TransparencyWindow::ApplyAndRestart);
  connect(deleteButton_, &QPushButton::clicked, this, &TransparencyWindow::DeleteConfiguration);
}

void TransparencyWindow::WindowSliderMoved(int position) {
  // The main window and this window preview the same opacity, and the title shows the position as
  // a number.
  SetWindowAlpha(mainWindow_, position, false);
  SetWindowAlpha(this, position, false);
  setWindowTitle(QString::number(position));
}

void TransparencyWindow::BackgroundSliderMoved(int position) {
  if (backgroundWindow_) {
    // The background window is shown so that its opacity can be seen, and made click-through so
    // that it never takes the mouse.
    backgroundWindow_->show();
    SetWindowAlpha(backgroundWindow_, position, true);
  }
  setWindowTitle(QString::number(position));
}

void TransparencyWindow::ApplyAndRestart() {
  // The new opacities only take effect through the restart: when they are not stored, restarting
  // would only throw them away.
  if (!WriteSetting(settings::kBackgroundOpacity, QString::number(backgroundSlider_->value())) ||
      !WriteSetting(settings::kWindowOpacity, QString::number(windowSlider_->value()))) {
    ReminderBox(QCoreApplication::translate("Transparency", "透明度未能保存：无法写入“%1”。\n程序没有重启。")
                    .arg(QDir::toNativeSeparators(SettingFileOf(settings::kWindowOpacity))),
                0x30, ReminderBoxTitle(), this, 0);
    return;
  }
  // saveBeforeRestart_ may be empty. It runs only after both settings have been written.
  if (saveBeforeRestart_) saveBeforeRestart_();
  Restart();
}

void TransparencyWindow::DeleteConfiguration() { ResetConfiguration(this, saveBeforeRestart_); }

TransparencyWindow* OpenTransparencyWindow(QWidget* mainWindow, QWidget* backgroundWindow,
                                           std::function<void()> saveBeforeRestart) {
  // A later call while the window is open reuses it, so the arguments of that call,
  // saveBeforeRestart included, are ignored.
  if (!openWindow) {
    openWindow = new TransparencyWindow(mainWindow, backgroundWindow, std::move(saveBeforeRestart));
    openWindow->setAttribute(Qt::WA_DeleteOnClose);
  }
  openWindow->show();
  openWindow->raise();
  openWindow->activateWindow();
  return openWindow;
}
