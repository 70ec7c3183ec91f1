#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;
class QSlider;

// "透明度设置": two sliders that preview the window opacity (main window and this window) and the
// background opacity (the background window, shown while previewing), "应用并重启" to store both and
// restart, "删除配置" to delete the settings after asking. `saveBeforeRestart` runs right before either
// restart so that the open note is not lost.
class TransparencyWindow : public QWidget {
  Q_OBJECT

 public:
  TransparencyWindow(QWidget* mainWindow, QWidget* backgroundWindow, std::function<void()> saveBeforeRestart);

  QSlider* windowSlider() const { return windowSlider_; }
  QSlider* backgroundSlider() const { return backgroundSlider_; }
  QPushButton* applyButton() const { return applyButton_; }
  QPushButton* deleteButton() const { return deleteButton_; }

 private:
  void WindowSliderMoved(int position);
  void BackgroundSliderMoved(int position);
  void ApplyAndRestart();
  void DeleteConfiguration();

  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> backgroundWindow_;
  std::function<void()> saveBeforeRestart_;
  QSlider* windowSlider_ = nullptr;
  QSlider* backgroundSlider_ = nullptr;
  QPushButton* applyButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
};

// Opens the transparency window modeless over `mainWindow` (raises it when it is already open).
TransparencyWindow* OpenTransparencyWindow(QWidget* mainWindow, QWidget* backgroundWindow,
                                           std::function<void()> saveBeforeRestart);
