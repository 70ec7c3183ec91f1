/*
 * A separate editor window that keeps its text with LF line breaks and hands it out with CR LF.
 * Its menu swaps the text with the main editor's or clears its own.
 */
#include "notes/translation_window.h"

#include "notes/note_files.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QCoreApplication>

TranslationWindow::TranslationWindow(QPlainTextEdit* mainEditor, QWidget* parent)
    : QMainWindow(parent), mainEditor_(mainEditor), output_(new QPlainTextEdit(this)) {
  // Qt::Window keeps it a top-level window of its own even though it has a parent.
  setWindowFlag(Qt::Window, true);
  setWindowTitle(QCoreApplication::translate("TranslationWindow", "翻译窗口"));
  setObjectName(QStringLiteral("translationWindow"));
  output_->setObjectName(QStringLiteral("translationEditor"));
  output_->setAccessibleName(QCoreApplication::translate("TranslationWindow", "翻译窗口内容"));
  setCentralWidget(output_);
  QMenu* functions = menuBar()->addMenu(QCoreApplication::translate("TranslationWindow", "功能"));
  connect(functions->addAction(QCoreApplication::translate("TranslationWindow", "交换内容")), &QAction::triggered, this,
          &TranslationWindow::SwapWithMainEditor);
  connect(functions->addAction(QCoreApplication::translate("TranslationWindow", "内容清空")), &QAction::triggered, this,
          &TranslationWindow::ClearText);
  resize(360, 540);
}

QString TranslationWindow::Text() const { return WithCrLf(output_->toPlainText()); }

void TranslationWindow::SetText(const QString& text) { output_->setPlainText(WithLf(text)); }

void TranslationWindow::SwapWithMainEditor() {
  // Its own text is read first, before the main editor's text overwrites it.
  const QString mine = output_->toPlainText();
  output_->setPlainText(mainEditor_->toPlainText());
  // Through the editor's own undoable edit, so the main window sees an ordinary change.
  QTextCursor cursor(mainEditor_->document());
  // Selecting the whole document and inserting replaces the main text in a single step that undo
  // can take back.
  cursor.select(QTextCursor::Document);
  cursor.insertText(mine);
}

void TranslationWindow::ClearText() { output_->clear(); }
