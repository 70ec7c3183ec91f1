// One "全文搜索" over a folder of notes, for note_search_compare.sh: prints "name:lines" for each note
// with matches, as `rg --count` prints its counts, so both can be checked against each other.
// usage: note_search_probe FOLDER TEXT [-i] [-e]
#include "notes/note_search.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: note_search_probe FOLDER TEXT [-i] [-e]\n");
    return 2;
  }
  NoteSearchQuery query{QString::fromUtf8(argv[2]), false, false};
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "-i") == 0) query.ignoreCase = true;
    if (std::strcmp(argv[i], "-e") == 0) query.regex = true;
  }
  std::atomic<bool> cancel{false};
  const NoteSearchOutcome outcome =
      SearchNotesFolder(QString::fromUtf8(argv[1]), query, cancel, [](NoteSearchHits&& hits) {
        std::printf("%s:%d\n", hits.fileName.toUtf8().constData(), static_cast<int>(hits.lines.size()));
      });
  if (!outcome.message.isEmpty()) std::fprintf(stderr, "%s\n", outcome.message.toUtf8().constData());
  return outcome.status == NoteSearchStatus::Done ? 0 : 1;
}
