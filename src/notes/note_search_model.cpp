/*
 * Keeps the search results as a flat table: notes_ holds each note's hits once, and rows_ maps
 * every table row to a pair of indices (note, line) into notes_, so a note is stored once however
 * many of its lines match. Append grows both at the end inside one insert notification, Clear
 * empties both in a reset, and NoteOf and LineOf turn a row back into its note and line, for data
 * and for a chosen row.
 */
#include "notes/note_search_model.h"

#include "notes/note_files.h"

#include <QCoreApplication>

NoteSearchModel::NoteSearchModel(QObject* parent) : QAbstractTableModel(parent) {}

void NoteSearchModel::Clear() {
  beginResetModel();
  notes_.clear();
  rows_.clear();
  endResetModel();
}

void NoteSearchModel::Append(const QList<NoteSearchHits>& notes) {
  qsizetype added = 0;
  for (const NoteSearchHits& note : notes) added += note.lines.size();
  // A batch without lines would give beginInsertRows a last row before its first, so nothing is
  // announced or stored.
  if (added == 0) return;
  const int first = static_cast<int>(rows_.size());
  // New rows follow the old ones: with 5 rows and a batch of notes with 2 and 3 lines, rows 5 to 9
  // are announced.
  beginInsertRows({}, first, first + static_cast<int>(added) - 1);
  for (const NoteSearchHits& note : notes) {
    // The note's index in notes_ is taken before the append, so it is where the note lands.
    const int index = static_cast<int>(notes_.size());
    notes_.append(note);
    for (int line = 0; line < note.lines.size(); ++line) rows_.push_back({index, line});
  }
  endInsertRows();
}

const NoteSearchHits* NoteSearchModel::NoteOf(int row) const {
  // A row outside the list, such as the -1 of an invalid index, gives nullptr, and LineOf and data
  // rely on it.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &notes_[rows_[static_cast<size_t>(row)].note];
}

const NoteSearchLine* NoteSearchModel::LineOf(int row) const {
  const NoteSearchHits* note = NoteOf(row);
  return note ? &note->lines[rows_[static_cast<size_t>(row)].line] : nullptr;
}

int NoteSearchModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int NoteSearchModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant NoteSearchModel::data(const QModelIndex& index, int role) const {
  const NoteSearchLine* line = LineOf(index.row());
  if (!line) return {};
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case 0:
        return NoteTitleOfPath(NoteOf(index.row())->fileName);
      case 1:
        return line->number;
      case 2: {
        // A tab would stretch the row; one space keeps every match where it was.
        QString text = line->text;
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return text;
      }
    }
  }
  // The delegate of column 2 reads the matches through this role.
  if (role == kRangesRole && index.column() == 2) return QVariant::fromValue(line->ranges);
  if (role == Qt::TextAlignmentRole && index.column() == 1) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant NoteSearchModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0:
      return QCoreApplication::translate("NoteSearch", "笔记");
    case 1:
      return QCoreApplication::translate("NoteSearch", "行");
    case 2:
      return QCoreApplication::translate("NoteSearch", "内容");
  }
  return {};
}
