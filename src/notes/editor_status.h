#pragma once

#include <QObject>

class QPlainTextEdit;

// What the status bar shows for the editor: the text length as features hand the text on (a line
// break counts as CR LF, two characters) and the 1-based line holding the caret.
struct EditorStatus {
  int length = 0;
  int line = 1;
  bool operator==(const EditorStatus&) const = default;
};

// Computed from scratch: walks the document's trees, so its cost grows (slowly) with the note.
EditorStatus StatusOfEditor(const QPlainTextEdit& editor);

// Keeps the status of one editor up to date at a constant cost per keystroke: the length follows
// each change of the document, and the caret's line is looked up again only when the caret leaves
// the line it was on or an edit touches the lines above it.
class EditorStatusTracker : public QObject {
  Q_OBJECT

 public:
  explicit EditorStatusTracker(QPlainTextEdit* editor);
  EditorStatus Current();

 private:
  void OnContentsChange(int position, int removed, int added);

  QPlainTextEdit* editor_;
  int characters_ = 0;  // the document's characters without the final paragraph separator
  int blockCount_ = 1;
  bool lineKnown_ = false;
  int lineStart_ = 0;   // position of the caret's line
  int lineLength_ = 0;  // its length, the separator after it included
  int line_ = 1;
};
