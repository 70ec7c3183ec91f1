/*
 * Keeps a note's key, text and time in three user roles of the row's only column; NoteRowOf reads
 * them back, giving empty strings for roles never set.
 */
#include "shell/note_list_rows.h"

#include <QTreeWidgetItem>

namespace {

// Consecutive roles starting at Qt::UserRole.
enum NoteRowRole { kKeyRole = Qt::UserRole, kTextRole, kTimeRole };

}  // namespace

QTreeWidgetItem* NewNoteRow(const QString& key, const QString& name, const QString& text, const QString& time) {
  auto* row = new QTreeWidgetItem(QStringList{name});
  row->setData(0, kKeyRole, key);
  // A local note has neither: its rows, thousands of them, stay small.
  if (!text.isEmpty()) row->setData(0, kTextRole, text);
  if (!time.isEmpty()) row->setData(0, kTimeRole, time);
  return row;
}

NoteRowFields NoteRowOf(const QTreeWidgetItem& row) {
  return {row.data(0, kKeyRole).toString(), row.text(0), row.data(0, kTextRole).toString(),
          row.data(0, kTimeRole).toString()};
}
