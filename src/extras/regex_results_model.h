#pragma once

#include "objects/regex_object.h"

#include <QAbstractTableModel>
#include <memory>

// The rows of the regex tester's results list: one row per match, columns "序号" (1-based number),
// "匹配文本" (the whole match) and one per capture group titled "1", "2", ... The cells are views into
// the search result, so a million matches cost no copies of their texts.
class RegexResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit RegexResultsModel(QObject* parent = nullptr);

  // Replaces every row and the group columns; null (a rejected pattern) leaves no rows and no groups.
  void SetMatches(std::shared_ptr<const RegexMatches> matches);
  const std::shared_ptr<const RegexMatches>& matches() const { return matches_; }

  // Cell text; an index outside the list reads as empty text.
  QString CellText(int row, int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::shared_ptr<const RegexMatches> matches_;
  int groups_ = 0;
};

// "复制整行": every cell of the row followed by one space (a row of -1, nothing selected, gives one
// space per column).
QString CopyRowText(const RegexResultsModel& model, int row);
// "复制全部": for every row, CR LF then every cell followed by one space.
QString CopyAllText(const RegexResultsModel& model);
