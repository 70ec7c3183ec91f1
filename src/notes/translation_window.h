#pragma once

#include <QMainWindow>

class QPlainTextEdit;

// "翻译窗口": one editor showing a translation or formatted JSON, with its own menu "功能":
// "交换内容" swaps its text with the main editor's, "内容清空" empties it.
class TranslationWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `mainEditor` is the editor "交换内容" swaps with; it outlives this window.
  explicit TranslationWindow(QPlainTextEdit* mainEditor, QWidget* parent = nullptr);

  QPlainTextEdit* outputEditor() const { return output_; }
  // The editor's text as features hand it on (CR LF), and replacing it (any line breaks).
  QString Text() const;
  void SetText(const QString& text);

  void SwapWithMainEditor();
  void ClearText();

 private:
  QPlainTextEdit* mainEditor_;
  QPlainTextEdit* output_;
};
