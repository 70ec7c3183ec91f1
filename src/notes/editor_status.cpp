#include "notes/editor_status.h"

#include <QPlainTextEdit>
#include <QTextBlock>

EditorStatus StatusOfEditor(const QPlainTextEdit& editor) {
  const QTextDocument* document = editor.document();
  EditorStatus status;
  // characterCount() includes the paragraph separator after the last line.
  status.length = document->characterCount() - 1 + document->blockCount() - 1;
  status.line = editor.textCursor().blockNumber() + 1;
  return status;
}

EditorStatusTracker::EditorStatusTracker(QPlainTextEdit* editor) : QObject(editor), editor_(editor) {
  characters_ = editor->document()->characterCount() - 1;
  blockCount_ = editor->document()->blockCount();
  connect(editor->document(), &QTextDocument::contentsChange, this, &EditorStatusTracker::OnContentsChange);
}

void EditorStatusTracker::OnContentsChange(int position, int removed, int added) {
  QTextDocument* document = editor_->document();
  const int blocks = document->blockCount();
  // Replacing the whole text (and any change at the very start) reports one character more or less
  // than it made, as the first block is rebuilt; count afresh then. Elsewhere the delta is exact.
  if (position == 0) {
    characters_ = document->characterCount() - 1;
  } else {
    characters_ += added - removed;
  }
  if (lineKnown_) {
    const int lineEnd = lineStart_ + lineLength_;  // just past the separator
    if (position >= lineEnd) {
      // Below the caret's line: nothing of it moved.
    } else if (blocks == blockCount_ && position >= lineStart_ && position + removed < lineEnd) {
      lineLength_ += added - removed;  // typing within the line
    } else {
      lineKnown_ = false;
    }
  }
  blockCount_ = blocks;
}

EditorStatus EditorStatusTracker::Current() {
  const QTextCursor cursor = editor_->textCursor();
  const int position = cursor.position();
  if (!lineKnown_ || position < lineStart_ || position >= lineStart_ + lineLength_) {
    const QTextBlock block = cursor.block();
    line_ = block.blockNumber() + 1;
    lineStart_ = block.position();
    lineLength_ = block.length();
    lineKnown_ = true;
  }
  return {characters_ + blockCount_ - 1, line_};
}
