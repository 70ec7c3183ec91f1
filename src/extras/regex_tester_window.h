#pragma once

#include "objects/regex_object.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The tool window "正则调试": a pattern box, the check boxes "不区分大小写", "匹配多行" and "全局匹配",
// and the button "开始匹配". It only gathers the inputs; the owner runs the search.
class RegexTesterWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RegexTesterWindow(QWidget* parent = nullptr);

  QString Pattern() const;
  // The check boxes as search options (case box ticked: not case-sensitive).
  RegexOptions Options() const;

  QLineEdit* patternBox() const { return pattern_; }
  QCheckBox* ignoreCaseBox() const { return ignoreCase_; }
  QCheckBox* multiLineBox() const { return multiLine_; }
  QCheckBox* globalBox() const { return global_; }
  QPushButton* startButton() const { return start_; }

 signals:
  void startRequested();
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLineEdit* pattern_;
  QCheckBox* ignoreCase_;
  QCheckBox* multiLine_;
  QCheckBox* global_;
  QPushButton* start_;
};
