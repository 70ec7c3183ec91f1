#pragma once

#include <QKeyCombination>
#include <QString>
#include <QWidget>
#include <functional>

class QKeySequenceEdit;
class QLabel;
class QPushButton;

// What became of a key the user chose: whether it is the hide hotkey now, and what to tell the user.
struct HotkeyChange {
  bool inForce = false;
  QString message;
};

// The window "快捷键设置": the user presses a new hide hotkey into its box and chooses "应用";
// "恢复默认" goes back to Shift+Q. A key that cannot be a hotkey at all is refused here; every other
// one goes to `apply` (the owner grabs and stores it, or says why not), whose answer the window shows.
class HotkeyWindow : public QWidget {
  Q_OBJECT

 public:
  using Apply = std::function<HotkeyChange(QKeyCombination key)>;
  HotkeyWindow(QKeyCombination current, Apply apply, QWidget* parent = nullptr);

  QKeySequenceEdit* keyBox() const { return keyBox_; }
  QPushButton* applyButton() const { return applyButton_; }
  QPushButton* defaultButton() const { return defaultButton_; }
  QLabel* currentLabel() const { return current_; }
  QLabel* resultLabel() const { return result_; }

 private:
  void ApplyChosenKey();
  void ShowCurrent(QKeyCombination key);

  Apply apply_;
  QKeySequenceEdit* keyBox_;
  QLabel* current_;
  QLabel* result_;
  QPushButton* applyButton_;
  QPushButton* defaultButton_;
};
