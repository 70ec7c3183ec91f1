// Time from a note-list page to rows shown: cutting the notes out of the page and filling the note
// list, for pages of 200 and 2,000 notes (the target for 2,000 is under 200 ms).
#include "cloud/cloud_listing.h"
#include "text/qt_codecs.h"

#include <QApplication>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

// A page laid out as the mail host's note list: one note per line, digests with "&nbsp;", some
// Chinese text, and the markup around the table that the pattern has to skip.
RuntimeText NoteListPage(int notes) {
  QString page = QStringLiteral(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head><body>\n"
      "<div class=\"toolbar\"><a href=\"#\">新建</a> <a href=\"#\">删除</a></div>\n<table>\n");
  for (int i = 0; i < notes; ++i) {
    page += QStringLiteral(
                "<tr class=\"i\"><td class=\"cx\"><input type=\"checkbox\" value=\"%1\"/></td><td><span "
                "id=\"star_ZL%1\" class=\"star\"></span></td><td class=\"t\"><a href=\"#\"><b class=\"black "
                "normal\">笔记标题 %1</b>  <span class=\"graytext\">- 第一行&nbsp;的内容&nbsp;some&nbsp;digest&nbsp;"
                "text&nbsp;%1 还有更多文字</span>&nbsp;</td><td width=\"10\"></td><td width=\"90\"><span>"
                "2024-03-%2</span></td></tr>\n")
                .arg(i)
                .arg(1 + i % 28);
  }
  page += QStringLiteral("</table>\n</body></html>\n");
  return QStringToGbk(page);
}

void BM_FillCloudList(benchmark::State& state) {
  const RuntimeText page = NoteListPage(static_cast<int>(state.range(0)));
  QTreeWidget list;
  list.setColumnCount(4);
  int shown = 0;
  for (auto _ : state) {
    shown = FillCloudList(&list, page);
    benchmark::DoNotOptimize(shown);
  }
  if (shown != state.range(0)) state.SkipWithError("not every note was found");
  state.counters["notes"] = shown;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_FillCloudList)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The parse alone, the part a refresh does on its worker thread.
void BM_ParseCloudNoteList(benchmark::State& state) {
  const RuntimeText page = NoteListPage(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseCloudNoteList(page));
}
BENCHMARK(BM_ParseCloudNoteList)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
