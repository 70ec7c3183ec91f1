/*
 * Checks the incremental EditorStatusTracker against StatusOfEditor, which recounts the whole
 * editor, after each step of a scripted run of typing, caret moves, undo and redo in one editor.
 * The helpers work on a copy of the editor's cursor and set it back with setTextCursor. A second
 * test pins down the count itself: a line break counts as two characters.
 */
#include "notes/editor_status.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <functional>
#include <gtest/gtest.h>

namespace {

void Type(QPlainTextEdit& editor, const QString& text) { editor.textCursor().insertText(text); }

void MoveTo(QPlainTextEdit& editor, int position) {
  QTextCursor cursor = editor.textCursor();
  // characterCount includes the final paragraph separator, so the last valid position is one less,
  // and larger positions are clamped to it.
  cursor.setPosition(std::min(position, editor.document()->characterCount() - 1));
  editor.setTextCursor(cursor);
}

void SelectRange(QPlainTextEdit& editor, int from, int to) {
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  editor.setTextCursor(cursor);
}

// The tracker must agree with a full recount after every kind of edit and caret move.
TEST(EditorStatusTracker, AgreesWithAFullRecountAfterEveryEdit) {
  QPlainTextEdit editor;
  EditorStatusTracker tracker(&editor);
  // Steps run in order on the same editor, each starting from the text the one before left. For
  // example, MoveTo 9 in "one\ntwo\nthree\nfour" lands after the t of the third line.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"start", [] {}},
      {"type into empty", [&] { Type(editor, "a"); }},
      {"set text", [&] { editor.setPlainText("one\ntwo\nthree\nfour"); }},
      {"caret to line 3", [&] { MoveTo(editor, 9); }},
      {"type within the line", [&] { Type(editor, "xy"); }},
      {"break the line", [&] { Type(editor, "\n"); }},
      {"type on the new line", [&] { Type(editor, "z"); }},
      {"edit above the caret",
       [&] {
         // A cursor made from the document starts at position 0, so this edit happens above the
         // editor's caret.
         QTextCursor above(editor.document());
         above.insertText("\nnew first\n");
       }},
      {"edit above on one line",
       [&] {
         // This insert has no line break, so the counts change but no line moves.
         QTextCursor above(editor.document());
         above.insertText("abc");
       }},
      {"edit below the caret",
       [&] {
         QTextCursor below(editor.document());
         below.movePosition(QTextCursor::End);
         below.insertText("\ntail");
       }},
      {"backspace joins lines",
       [&] {
         // Deleting the character before the third line's start removes the break, joining lines
         // two and three.
         MoveTo(editor, editor.document()->findBlockByNumber(2).position());
         editor.textCursor().deletePreviousChar();
       }},
      {"replace a selection across lines",
       [&] {
         SelectRange(editor, 2, 20);
         Type(editor, "R\nS");
       }},
      {"undo", [&] { editor.undo(); }},
      {"redo", [&] { editor.redo(); }},
      {"delete at the end",
       [&] {
         MoveTo(editor, editor.document()->characterCount() - 1);
         editor.textCursor().deletePreviousChar();
       }},
      {"caret to the start", [&] { MoveTo(editor, 0); }},
      {"type at the start", [&] { Type(editor, "S"); }},
      {"select all and delete",
       [&] {
         editor.selectAll();
         editor.textCursor().removeSelectedText();
       }},
      {"set text with a CR LF break", [&] { editor.setPlainText(QString("x\r\ny")); }},
      {"clear", [&] { editor.clear(); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    EXPECT_EQ(tracker.Current(), StatusOfEditor(editor))
        << name << ": \"" << editor.toPlainText().toStdString() << "\"";
  }
}

TEST(EditorStatus, CountsALineBreakAsTwo) {
  QPlainTextEdit editor;
  editor.setPlainText("ab\ncd\n");
  // Six characters, two of them breaks counted as two each, give 8. The second number follows the
  // caret's line: 1 at the start and 3 at the end.
  EXPECT_EQ(StatusOfEditor(editor), (EditorStatus{8, 1}));
  editor.moveCursor(QTextCursor::End);
  EXPECT_EQ(StatusOfEditor(editor), (EditorStatus{8, 3}));
}

}  // namespace
