/*
 * A separate tool window that gathers a regex pattern and three option flags, and reports through
 * signals when the user wants a search or has closed the window. The constructor builds the
 * widgets as children and routes both the button and Enter to startRequested; the owner then reads
 * Pattern() and Options(). Because WA_DeleteOnClose is set, closeEvent emits closed before the
 * window is destroyed, so the owner can drop its pointer to it.
 */
#include "extras/regex_tester_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoreApplication>

RegexTesterWindow::RegexTesterWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      pattern_(new QLineEdit(this)),
      ignoreCase_(new QCheckBox(QCoreApplication::translate("RegexTester", "不区分大小写"), this)),
      multiLine_(new QCheckBox(QCoreApplication::translate("RegexTester", "匹配多行"), this)),
      global_(new QCheckBox(QCoreApplication::translate("RegexTester", "全局匹配"), this)),
      start_(new QPushButton(QCoreApplication::translate("RegexTester", "开始匹配"), this)) {
  setWindowTitle(QCoreApplication::translate("RegexTester", "正则调试"));
  setAttribute(Qt::WA_DeleteOnClose);
  pattern_->setObjectName(QStringLiteral("patternBox"));
  pattern_->setAccessibleName(QCoreApplication::translate("RegexTester", "正则表达式"));
  pattern_->setPlaceholderText(QStringLiteral("(\\w+)@(\\w+)"));
  auto* options = new QHBoxLayout;
  options->addWidget(ignoreCase_);
  options->addWidget(multiLine_);
  options->addWidget(global_);
  options->addStretch();
  options->addWidget(start_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pattern_);
  layout->addLayout(options);
  resize(460, 90);
  // The button and Enter in the pattern box raise the same signal, so the owner handles a single
  // request path.
  connect(start_, &QPushButton::clicked, this, &RegexTesterWindow::startRequested);
  connect(pattern_, &QLineEdit::returnPressed, this, &RegexTesterWindow::startRequested);
}

QString RegexTesterWindow::Pattern() const { return pattern_->text(); }

RegexOptions RegexTesterWindow::Options() const {
  RegexOptions options;
  options.caseSensitive = !ignoreCase_->isChecked();
  options.multiLine = multiLine_->isChecked();
  options.global = global_->isChecked();
  return options;
}

void RegexTesterWindow::closeEvent(QCloseEvent* event) {
  // Emitted before the event is accepted, while the window and its boxes still exist, so a
  // listener can still read Pattern() and Options().
  emit closed();
  event->accept();
}
