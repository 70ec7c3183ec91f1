#pragma once

#include <QString>

class QTreeWidgetItem;

// A row of the note list shows one thing, the note's name (a local note's file name, a cloud note's
// title), in the list's only column. What the program needs besides rides in the row's data rather
// than in hidden columns, which a screen reader would read out with every row.
struct NoteRowFields {
  QString key;   // a local note's folder (with its trailing "/"), a cloud note's id
  QString name;  // the text shown
  QString text;  // a cloud note's text as the list page gives it
  QString time;  // when a cloud note was last changed, as the list page says it
};

// A row showing `name`; `key`, `text` and `time` are read back with NoteRowOf.
QTreeWidgetItem* NewNoteRow(const QString& key, const QString& name, const QString& text = {},
                            const QString& time = {});
NoteRowFields NoteRowOf(const QTreeWidgetItem& row);
