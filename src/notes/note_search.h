#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

// "全文搜索": every local note searched for a text or a regular expression. No window is needed here:
// the search window runs it on a worker thread, and a command can run it as it is.
//
// A note is read as the note store reads it (GBK or UTF-8 by the store's reading rule) and searched as
// UTF-8: a UTF-8 note on its own bytes, a GBK note once decoded. A plain-text search first looks for
// the text's UTF-8 and GBK bytes in the file, so a note holding neither is never decoded at all.
// Lines are counted as the editor counts them: CR LF, LF and a lone CR each end one.

struct NoteSearchQuery {
  QString text;
  bool regex = false;  // the regex object's grammar (as in the regex tester); "^" and "$" at line ends
  bool ignoreCase = false;
};

// A stretch of a shown line, in UTF-16 units.
struct NoteSearchRange {
  qsizetype start = 0;
  qsizetype length = 0;
  bool operator==(const NoteSearchRange&) const = default;
};

// A line of a note that holds at least one match (an empty match is none).
struct NoteSearchLine {
  int number = 0;                 // 1 for the first line
  QString text;                   // the line; for a very long one, the part around its first match
  qsizetype textStart = 0;        // where `text` begins in the line, in UTF-16 units
  QList<NoteSearchRange> ranges;  // the matches starting on this line, within `text`
  // Where the first match begins in the line, in UTF-16 units: the caret goes there.
  qsizetype column() const { return textStart + (ranges.isEmpty() ? 0 : ranges.first().start); }
};

// The lines of one note that hold matches.
struct NoteSearchHits {
  QString fileName;  // the note's file name in the folder searched
  QList<NoteSearchLine> lines;
  int lineCount = 0;  // the lines with matches: lines.size(), or all there is when they were only counted
};

enum class NoteSearchStatus {
  Done,
  Cancelled,
  BadPattern,  // the regular expression does not compile; the message says why
  TooComplex,  // a match took more backtracking than allowed: the search gave up
  Truncated,   // the line limit was reached; the rest was not searched
};

struct NoteSearchOutcome {
  NoteSearchStatus status = NoteSearchStatus::Done;
  QString message;  // for BadPattern and TooComplex, in the program's words
  // The same in parts, for texts of their own (the command line's English): for BadPattern the
  // regular-expression engine's complaint, for TooComplex the file name of the note given up on.
  QString patternComplaint;
  QString noteGivenUp;
  int notesSearched = 0;
  int notesWithHits = 0;
  int lines = 0;
};

struct NoteSearchLimits {
  // A line longer than this many bytes is shown as the part around its first match.
  std::size_t lineBytes = 1024;
  // The search stops after this many lines with matches (0: no limit).
  int totalLines = 0;
  // The lines with matches are only counted (NoteSearchHits::lineCount), none is built: what a count
  // of them needs, without their text.
  bool countOnly = false;
};

// One compiled query, searching one note's bytes at a time. Safe to use from one thread at a time.
class NoteSearcher {
 public:
  explicit NoteSearcher(const NoteSearchQuery& query, NoteSearchLimits limits = {});
  ~NoteSearcher();
  NoteSearcher(const NoteSearcher&) = delete;
  NoteSearcher& operator=(const NoteSearcher&) = delete;

  // False for an empty query or a pattern that does not compile (error() says why).
  bool usable() const;
  QString error() const;
  // The regular-expression engine's own complaint about the pattern (English), without the program's words.
  QString patternComplaint() const;

  // Appends the lines of the note file's `bytes` that hold matches, at most `maxLines` (0: no limit).
  // A file holding a zero byte is not text and gives none. Done, Cancelled (`cancel` was set) or
  // TooComplex.
  NoteSearchStatus SearchNote(std::string_view bytes, QList<NoteSearchLine>* lines, const std::atomic<bool>* cancel,
                              int maxLines = 0);
  // How many lines SearchNote would give, without building them, in `lines`.
  NoteSearchStatus CountLines(std::string_view bytes, int* lines, const std::atomic<bool>* cancel);

 private:
  struct Engine;
  std::unique_ptr<Engine> engine_;
};

// Searches the "*.txt" notes directly in `folder` in the note list's order, reading each through the
// file-system seam; `onNote` gets each note with matches as it is found (on the calling thread). A
// note that vanished meanwhile or cannot be read is skipped. `cancel` is looked at between notes and
// between matches.
NoteSearchOutcome SearchNotesFolder(const QString& folder, const NoteSearchQuery& query,
                                    const std::atomic<bool>& cancel,
                                    const std::function<void(NoteSearchHits&&)>& onNote, NoteSearchLimits limits = {});
