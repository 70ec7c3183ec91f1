/*
 * Serves match rows to Qt views from a shared RegexMatches. SetMatches resets the model and caches
 * the group count, the row and column counts derive from it, and CellText builds each cell on
 * demand for data and both copy helpers.
 */
#include "extras/regex_results_model.h"

#include <QCoreApplication>

RegexResultsModel::RegexResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RegexResultsModel::SetMatches(std::shared_ptr<const RegexMatches> matches) {
  beginResetModel();
  matches_ = std::move(matches);
  groups_ = matches_ ? matches_->GroupCount() : 0;
  endResetModel();
}

int RegexResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !matches_) return 0;
  return matches_->MatchCount();
}

// Two fixed columns plus one per group: two groups give four columns.
int RegexResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : groups_ + 2; }

QString RegexResultsModel::CellText(int row, int column) const {
  if (!matches_ || row < 0 || row >= matches_->MatchCount() || column < 0 || column >= groups_ + 2) return {};
  if (column == 0) return QString::number(row + 1);
  // Column 1 is group 0, the whole match.
  return matches_->GroupView(row + 1, column - 1).toString();
}

QVariant RegexResultsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return CellText(index.row(), index.column());
}

QVariant RegexResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section == 0) return QCoreApplication::translate("RegexTester", "序号");
  if (section == 1) return QCoreApplication::translate("RegexTester", "匹配文本");
  // Section 2 is group 1, titled "1".
  return QString::number(section - 1);
}

QString CopyRowText(const RegexResultsModel& model, int row) {
  QString text;
  // An out-of-range row, such as -1, reads as empty cells, so the result is just one space per
  // column.
  for (int c = 0; c < model.columnCount(); ++c) text += model.CellText(row, c) + QLatin1Char(' ');
  return text;
}

QString CopyAllText(const RegexResultsModel& model) {
  QString text;
  for (int r = 0; r < model.rowCount(); ++r) {
    text += QStringLiteral("\r\n");
    for (int c = 0; c < model.columnCount(); ++c) text += model.CellText(r, c) + QLatin1Char(' ');
  }
  return text;
}
