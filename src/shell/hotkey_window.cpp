/*
 * A window for choosing the hide hotkey. The constructor builds the form and shows `current`; both
 * buttons end in ApplyChosenKey, which refuses keys HideHotkeyProblem rejects and hands the rest,
 * trimmed by HotkeyOf, to the owner's apply callback. The window shows the callback's message and
 * moves the current-key label only when the callback reports the key in force.
 */
#include "shell/hotkey_window.h"

#include "shell/hide_hotkey.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

HotkeyWindow::HotkeyWindow(QKeyCombination current, Apply apply, QWidget* parent)
    : QWidget(parent, Qt::Window),
      apply_(std::move(apply)),
      keyBox_(new QKeySequenceEdit(this)),
      current_(new QLabel(this)),
      result_(new QLabel(this)),
      applyButton_(new QPushButton(QCoreApplication::translate("Hotkey", "应用"), this)),
      defaultButton_(new QPushButton(QCoreApplication::translate("Hotkey", "恢复默认"), this)) {
  setWindowTitle(QCoreApplication::translate("Hotkey", "快捷键设置"));
  // Closing the window deletes it, together with its child widgets.
  setAttribute(Qt::WA_DeleteOnClose);
  keyBox_->setObjectName(QStringLiteral("hotkeyBox"));
  keyBox_->setAccessibleName(QCoreApplication::translate("Hotkey", "新的隐藏快捷键"));
  // The key box types into a line edit of its own, which is what takes the focus.
  if (auto* line = keyBox_->findChild<QLineEdit*>()) line->setAccessibleName(keyBox_->accessibleName());
  current_->setObjectName(QStringLiteral("currentHotkey"));
  // Plain text, so a key name or a message is never read as markup.
  current_->setTextFormat(Qt::PlainText);
  result_->setObjectName(QStringLiteral("hotkeyResult"));
  result_->setTextFormat(Qt::PlainText);
  result_->setWordWrap(true);
  applyButton_->setObjectName(QStringLiteral("applyHotkey"));
  defaultButton_->setObjectName(QStringLiteral("defaultHotkey"));

  auto* form = new QFormLayout;
  form->addRow(QCoreApplication::translate("Hotkey", "当前隐藏快捷键："), current_);
  form->addRow(QCoreApplication::translate("Hotkey", "新的隐藏快捷键："), keyBox_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(defaultButton_);
  buttons->addWidget(applyButton_);
  auto* hint = new QLabel(QCoreApplication::translate("Hotkey",
                                                      "在输入框中按下新的组合键，再点“应用”，立即生效。\n"
                                                      "不能注册全局快捷键的桌面（如 Wayland）上，可在桌面的键盘设置中"
                                                      "把一个按键绑定到命令 kavelin --toggle。"),
                          this);
  hint->setTextFormat(Qt::PlainText);
  hint->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(hint);
  layout->addWidget(result_);
  layout->addLayout(buttons);
  resize(420, 200);
  // Only the label is set here; the key box starts empty, so pressing apply before typing a key
  // gives the empty-sequence message.
  ShowCurrent(current);

  connect(applyButton_, &QPushButton::clicked, this, &HotkeyWindow::ApplyChosenKey);
  connect(defaultButton_, &QPushButton::clicked, this, [this] {
    // Restoring the default goes through the same checks and reaches the owner's callback the same
    // way a typed key does.
    keyBox_->setKeySequence(QKeySequence(DefaultHideHotkey()));
    ApplyChosenKey();
  });
}

void HotkeyWindow::ApplyChosenKey() {
  const QKeySequence chosen = keyBox_->keySequence();
  const QString problem = HideHotkeyProblem(chosen);
  if (!problem.isEmpty()) {
    result_->setText(problem);
    return;
  }
  const QKeyCombination key = HotkeyOf(chosen);
  const HotkeyChange change = apply_(key);
  result_->setText(change.message);
  // When the callback reports the key not in force, the label keeps showing the previous key while
  // the result line says why.
  if (change.inForce) ShowCurrent(key);
}

void HotkeyWindow::ShowCurrent(QKeyCombination key) { current_->setText(HideHotkeyText(key)); }
