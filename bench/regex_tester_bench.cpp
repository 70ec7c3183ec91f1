// The regex tester from the button to the rows shown: a search that finds 1,000,000 matches in a
// 10 MB text, the model taking the result and the list laying out its visible rows (target: under 1 s).
#include "extras/regex_results_model.h"
#include "extras/regex_tester.h"

#include <QApplication>
#include <QEventLoop>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

// 1,000,000 lines of ten characters, each holding one match of "id(\d+)".
QString TenMegabyteText() {
  QString text;
  text.reserve(10'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += QStringLiteral("id%1;\n").arg(i % 100000, 6, 10, QLatin1Char('0'));
  return text;
}

void BM_SearchToRowsShown(benchmark::State& state) {
  const QString text = TenMegabyteText();
  QTreeView list;
  list.resize(800, 240);
  RegexTester tester(&list);
  int rows = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QObject::connect(&tester, &RegexTester::searchFinished, &loop, &QEventLoop::quit);
    tester.StartSearch(QStringLiteral("id(\\d+)"), text, {.caseSensitive = true, .multiLine = false, .global = true});
    loop.exec();
    QCoreApplication::processEvents();  // the list paints its visible rows
    rows = tester.model()->rowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_SearchToRowsShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyAllRows(benchmark::State& state) {
  QTreeView list;
  RegexTester tester(&list);
  QEventLoop loop;
  QObject::connect(&tester, &RegexTester::searchFinished, &loop, &QEventLoop::quit);
  tester.StartSearch(QStringLiteral("id(\\d+)"), TenMegabyteText(),
                     {.caseSensitive = true, .multiLine = false, .global = true});
  loop.exec();
  for (auto _ : state) benchmark::DoNotOptimize(tester.AllRowsText());
}
BENCHMARK(BM_CopyAllRows)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
