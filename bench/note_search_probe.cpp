// One "全文搜索" over a folder of notes, for note_search_compare.sh: prints "name:lines" for each note
// with matches, as `rg --count` prints its counts, so both can be checked against each other.
//   --count    the lines with matches are only counted, as `rg --count` does
//   --lines N  stop after N lines with matches, as the search window does (0: no limit)
// Without --count every line with matches is built as the window shows it (text, column, ranges).
// usage: note_search_probe FOLDER TEXT [-i] [-e] [--count] [--lines N]
#include "notes/note_search.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: note_search_probe FOLDER TEXT [-i] [-e] [--count] [--lines N]\n");
    return 2;
  }
  NoteSearchQuery query{QString::fromUtf8(argv[2]), false, false};
  NoteSearchLimits limits;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "-i") == 0) query.ignoreCase = true;
    if (std::strcmp(argv[i], "-e") == 0) query.regex = true;
    if (std::strcmp(argv[i], "--count") == 0) limits.countOnly = true;
    if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) limits.totalLines = std::atoi(argv[++i]);
  }
  std::atomic<bool> cancel{false};
  const NoteSearchOutcome outcome = SearchNotesFolder(
      QString::fromUtf8(argv[1]), query, cancel,
      [](NoteSearchHits&& hits) { std::printf("%s:%d\n", hits.fileName.toUtf8().constData(), hits.lineCount); },
      limits);
  if (!outcome.message.isEmpty()) std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
  return outcome.status == NoteSearchStatus::Done || outcome.status == NoteSearchStatus::Truncated ? 0 : 1;
}
