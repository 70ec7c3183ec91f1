#include "extras/regex_results_model.h"
#include "extras/regex_tester.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

// The search, the rows and the copy texts of the regex tester, on a results list of its own.
class RegexTesterTest : public QObject {
  Q_OBJECT

 private:
  QTreeView list_;
  RegexTester* tester_ = nullptr;

  // Starts a search and waits for its rows.
  void Search(const QString& pattern, const QString& subject, RegexOptions options) {
    QSignalSpy finished(tester_, &RegexTester::searchFinished);
    tester_->StartSearch(pattern, subject, options);
    QVERIFY(finished.wait(10000));
  }
  QString Cell(int row, int column) { return tester_->model()->CellText(row, column); }
  QString Header(int column) { return tester_->model()->headerData(column, Qt::Horizontal).toString(); }

 private slots:
  void init() {
    delete tester_;
    tester_ = new RegexTester(&list_);
    list_.hide();
  }

  void ignoreCaseFindsUpperCase() {
    Search("abc", "xx ABC", {.caseSensitive = false, .multiLine = false, .global = false});
    QCOMPARE(tester_->model()->rowCount(), 1);
    QCOMPARE(Cell(0, 1), QString("ABC"));
    Search("abc", "xx ABC", {.caseSensitive = true, .multiLine = false, .global = false});
    QCOMPARE(tester_->model()->rowCount(), 0);
  }

  void twoGroupsGlobalGiveTwoRowsOfFourColumns() {
    Search("(a)(b)", "ab ab", {.caseSensitive = true, .multiLine = false, .global = true});
    QVERIFY(list_.isVisible() || !list_.isHidden());
    QCOMPARE(tester_->model()->rowCount(), 2);
    QCOMPARE(tester_->model()->columnCount(), 4);
    QCOMPARE(QStringList({Header(0), Header(1), Header(2), Header(3)}), QStringList({"序号", "匹配文本", "1", "2"}));
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(QStringList({Cell(row, 0), Cell(row, 1), Cell(row, 2), Cell(row, 3)}),
               QStringList({QString::number(row + 1), "ab", "a", "b"}));
    }
    // A later search without groups brings the columns back to two.
    Search("b", "ab ab", {.caseSensitive = true, .multiLine = false, .global = true});
    QCOMPARE(tester_->model()->columnCount(), 2);
  }

  void withoutGlobalAtMostOneRow() {
    Search("a", "a a a", {.caseSensitive = true, .multiLine = false, .global = false});
    QCOMPARE(tester_->model()->rowCount(), 1);
  }

  void multiLineAnchorsOnCrLfText() {
    Search("^x$", "x\r\nx\r\ny", {.caseSensitive = true, .multiLine = true, .global = true});
    QCOMPARE(tester_->model()->rowCount(), 2);
    Search("^x$", "x\r\nx", {.caseSensitive = true, .multiLine = false, .global = true});
    QCOMPARE(tester_->model()->rowCount(), 0);
  }

  void invalidPatternShowsAnEmptyList() {
    Search("(a", "aaa", {});
    QVERIFY(!list_.isHidden());
    QCOMPARE(tester_->model()->rowCount(), 0);
    QCOMPARE(tester_->model()->columnCount(), 2);
  }

  void copyTexts() {
    Search("x", "x", {.caseSensitive = true, .multiLine = false, .global = true});
    QCOMPARE(tester_->AllRowsText(), QString("\r\n1 x "));
    // Nothing selected: the cells read as empty text, one space per column.
    QCOMPARE(tester_->SelectedRowText(), QString("  "));
    list_.setCurrentIndex(tester_->model()->index(0, 0));
    list_.selectionModel()->select(tester_->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(tester_->SelectedRowText(), QString("1 x "));
  }

  void latestSearchWins() {
    // A slow search over a large text is overtaken by a quick one: only the quick one's rows show.
    QString big = QString("ab").repeated(500000);
    QSignalSpy finished(tester_, &RegexTester::searchFinished);
    tester_->StartSearch("a", big, {.caseSensitive = true, .multiLine = false, .global = true});
    tester_->StartSearch("(b)", "b", {.caseSensitive = true, .multiLine = false, .global = true});
    QVERIFY(finished.wait(10000));
    QTest::qWait(300);  // give a late result of the first search every chance to arrive
    QCOMPARE(finished.count(), 1);
    QCOMPARE(tester_->model()->rowCount(), 1);
    QCOMPARE(tester_->model()->columnCount(), 3);
  }

  void hideKeepsRows() {
    Search("a", "a", {});
    tester_->HideResults();
    QVERIFY(list_.isHidden());
    QCOMPARE(tester_->model()->rowCount(), 1);
  }

  void placement() {
    ResultsPlacement p = PlaceResults(960, 540, 200);
    QCOMPARE(QList<int>({p.left, p.top, p.width, p.height}), QList<int>({200, 240, 760, 240}));
  }

  void cleanupTestCase() { delete tester_; }
};

QTEST_MAIN(RegexTesterTest)
#include "tst_regex_tester.moc"
