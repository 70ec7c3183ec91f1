#pragma once

#include "notes/note_search.h"

#include <QAbstractTableModel>
#include <QList>
#include <vector>

// The rows of "全文搜索": one per line with matches, columns "笔记" (the note's name without ".txt"),
// "行" (line number) and "内容" (the line, the matches given by kRangesRole).
class NoteSearchModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The matches of column 2 as a QList<NoteSearchRange> in a QVariant.
  static constexpr int kRangesRole = Qt::UserRole + 1;

  explicit NoteSearchModel(QObject* parent = nullptr);

  void Clear();
  void Append(const QList<NoteSearchHits>& notes);

  // The note and line of a row (nullptr outside the list).
  const NoteSearchHits* NoteOf(int row) const;
  const NoteSearchLine* LineOf(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    int note;
    int line;
  };
  QList<NoteSearchHits> notes_;
  std::vector<Row> rows_;
};
