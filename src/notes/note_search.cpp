#include "notes/note_search.h"

#include "extras/utf8_regex.h"
#include "notes/note_files.h"
#include "notes/note_list_order.h"
#include "platform/file_reader.h"
#include "text/qt_codecs.h"
#include "text/ecma_pattern.h"
#include "text/gbk_utf8.h"
#include "text/utf8_repair.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterLength(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// UTF-16 units of well-formed UTF-8: one per character, two for one past U+FFFF.
qsizetype Utf16Length(std::string_view utf8) {
  qsizetype units = 0;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    units += (b & 0xC0) != 0x80;
    units += b >= 0xF0;
  }
  return units;
}

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// The high bit of each byte of `word` that equals `byte` (exact: no false hits from borrows).
uint64_t BytesEqual(uint64_t word, unsigned char byte) {
  const uint64_t x = word ^ (kOnes * byte);
  return ~(((x & ~kHighs) + ~kHighs) | x | ~kHighs);
}

// How many bytes of a BytesEqual mask are marked (a multiply, where a popcount instruction may be missing).
size_t MarkedBytes(uint64_t mask) { return static_cast<size_t>(((mask >> 7) * kOnes) >> 56); }

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

size_t BitsSet(uint32_t bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  return (((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Line breaks in text[from, to) as the editor counts them: a LF, and a CR not followed by a LF (the
// byte after `to` is looked at for that). Many bytes at a time: the notes searched are many megabytes.
size_t CountBreaks(std::string_view text, size_t from, size_t to) {
  size_t breaks = 0;
  size_t i = from;
#ifdef __SSE2__
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  for (; i + 16 <= to; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const auto lf = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lfs)));
    const auto cr = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, crs)));
    if ((lf | cr) == 0) continue;
    // A CR followed by a LF in the next byte (the next block's first byte for the last one).
    uint32_t lfNext = lf >> 1;
    if (i + 16 < text.size() && text[i + 16] == '\n') lfNext |= 0x8000;
    breaks += BitsSet(lf) + BitsSet(cr & ~lfNext);
  }
#endif
  for (; i + 8 <= to; i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const uint64_t lf = BytesEqual(word, '\n');
    const uint64_t cr = BytesEqual(word, '\r');
    if ((lf | cr) == 0) continue;
    uint64_t lfNext = lf >> 8;
    if (i + 8 < text.size() && text[i + 8] == '\n') lfNext |= uint64_t{0x80} << 56;
    breaks += MarkedBytes(lf) + MarkedBytes(cr & ~lfNext);
  }
  for (; i < to; ++i) {
    if (text[i] == '\n')
      ++breaks;
    else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
      ++breaks;
  }
  return breaks;
}

// The first CR or LF at or after `from` (the text's size when there is none).
size_t NextBreak(std::string_view text, size_t from) {
  size_t i = from;
#ifdef __SSE2__
  const __m128i lfs = _mm_set1_epi8('\n');
  const __m128i crs = _mm_set1_epi8('\r');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const int either = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lfs), _mm_cmpeq_epi8(x, crs)));
    if (either != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(either)));
  }
#endif
  while (i < text.size() && !IsBreak(text[i])) ++i;
  return i;
}

// Turns match positions (in order) into lines with their numbers and ranges.
class LineCollector {
 public:
  LineCollector(std::string_view text, size_t lineBytes, QList<NoteSearchLine>* out, int maxLines)
      : text_(text), lineBytes_(std::max<size_t>(lineBytes, 16)), out_(out), maxLines_(maxLines) {}

  // False once the line limit is reached (the match is not taken).
  bool Add(size_t start, size_t end) {
    breaks_ += CountBreaks(text_, countedTo_, start);
    countedTo_ = start;
    if (!open_ || breaks_ != lineBreaks_) {
      Flush();
      if (maxLines_ > 0 && taken_ >= maxLines_) return false;
      Begin(start);
    }
    // A match going on past the line's end is shown up to it; one starting beyond what is shown of
    // a long line is left out of the ranges.
    if (start >= windowStart_ && start <= windowEnd_) pending_.push_back({start, std::clamp(end, start, windowEnd_)});
    return true;
  }

  void Flush() {
    if (!open_) return;
    open_ = false;
    ++taken_;
    NoteSearchLine line;
    line.number = static_cast<int>(lineBreaks_) + 1;
    const std::string_view window = text_.substr(windowStart_, windowEnd_ - windowStart_);
    line.text = QString::fromUtf8(window.data(), static_cast<qsizetype>(window.size()));
    line.textStart = Utf16Length(text_.substr(lineStart_, windowStart_ - lineStart_));
    // Ranges in UTF-16 units, counted on from one match to the next.
    size_t at = windowStart_;
    qsizetype units = 0;
    for (const auto& [from, to] : pending_) {
      units += Utf16Length(text_.substr(at, from - at));
      const qsizetype length = Utf16Length(text_.substr(from, to - from));
      line.ranges.append({units, length});
      units += length;
      at = to;
    }
    pending_.clear();
    out_->append(std::move(line));
  }

 private:
  void Begin(size_t start) {
    open_ = true;
    lineBreaks_ = breaks_;
    size_t lineStart = start;
    while (lineStart > 0 && !IsBreak(text_[lineStart - 1])) --lineStart;
    // A match starting on the LF of a CR LF belongs to the line that break ends.
    if (lineStart == start && start > 0 && text_[start] == '\n' && text_[start - 1] == '\r') {
      lineStart = start - 1;
      while (lineStart > 0 && !IsBreak(text_[lineStart - 1])) --lineStart;
    }
    lineStart_ = lineStart;
    lineEnd_ = NextBreak(text_, lineStart_);
    windowStart_ = lineStart_;
    windowEnd_ = lineEnd_;
    if (lineEnd_ - lineStart_ > lineBytes_) {
      // A long line is shown around its first match, cut on character boundaries.
      windowStart_ = std::max(lineStart_, std::min(start, lineEnd_) - std::min(start - lineStart_, lineBytes_ / 4));
      while (windowStart_ < lineEnd_ && IsContinuation(text_[windowStart_])) ++windowStart_;
      windowEnd_ = std::min(lineEnd_, windowStart_ + lineBytes_);
      while (windowEnd_ < lineEnd_ && windowEnd_ > windowStart_ && IsContinuation(text_[windowEnd_])) --windowEnd_;
    }
  }

  std::string_view text_;
  size_t lineBytes_;
  QList<NoteSearchLine>* out_;
  int maxLines_;
  int taken_ = 0;
  size_t breaks_ = 0;  // line breaks before countedTo_
  size_t countedTo_ = 0;
  bool open_ = false;
  size_t lineBreaks_ = 0;  // of the open line: the breaks before it
  size_t lineStart_ = 0, lineEnd_ = 0, windowStart_ = 0, windowEnd_ = 0;
  std::vector<std::pair<size_t, size_t>> pending_;
};

std::string Utf8Of(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// How often a byte turns up in notes, roughly: letters, digits, blanks and the lead bytes of
// common Chinese characters often, continuation bytes less, anything else seldom.
int Commonness(unsigned char byte) {
  if (byte == ' ' || byte == '\r' || byte == '\n' || (byte >= 'a' && byte <= 'z')) return 4;
  if ((byte >= 0xE4 && byte <= 0xE9) || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return 3;
  if (byte >= 0x80 && byte <= 0xBF) return 2;
  return 1;
}

// Finds a needle of plain bytes: two of its bytes, the least common ones, are looked for sixteen
// places at a time, and the needle is compared only where both are in place. Several times faster
// than memmem on notes, where most searches find nothing in most of the text.
class ByteFinder {
 public:
  explicit ByteFinder(std::string needle) : needle_(std::move(needle)) {
    const size_t n = needle_.size();
    for (size_t i = 1; i < n; ++i)
      if (Commonness(needle_[i]) < Commonness(needle_[first_])) first_ = i;
    second_ = first_ == 0 ? n - 1 : 0;
    for (size_t i = 0; i < n; ++i)
      if (i != first_ && Commonness(needle_[i]) < Commonness(needle_[second_])) second_ = i;
    if (first_ > second_) std::swap(first_, second_);
  }

  const std::string& needle() const { return needle_; }
  bool empty() const { return needle_.empty(); }

  // The offset of the first occurrence at or after `from`, or npos.
  size_t Find(std::string_view text, size_t from) const {
    const size_t n = needle_.size();
    if (n == 0 || from > text.size() || text.size() - from < n) return std::string_view::npos;
    size_t at = from;
#ifdef __SSE2__
    if (n >= 2) {
      for (; at + n + 15 <= text.size(); at += 16)
        for (unsigned maybe = Candidates(text, at); maybe != 0; maybe &= maybe - 1) {
          const size_t start = at + static_cast<size_t>(__builtin_ctz(maybe));
          if (IsAt(text, start)) return start;
        }
    }
#endif
    return FindRest(text, at);
  }

  // Whether `a` or `b` occurs in `text`: one pass over the bytes for both.
  static bool EitherIn(std::string_view text, const ByteFinder& a, const ByteFinder& b) {
    if (a.empty() || b.empty())
      return (!a.empty() && a.Find(text, 0) != npos) || (!b.empty() && b.Find(text, 0) != npos);
    size_t at = 0;
#ifdef __SSE2__
    const size_t longer = std::max(a.needle_.size(), b.needle_.size());
    if (std::min(a.needle_.size(), b.needle_.size()) >= 2) {
      for (; at + longer + 15 <= text.size(); at += 16) {
        for (unsigned maybe = a.Candidates(text, at); maybe != 0; maybe &= maybe - 1)
          if (a.IsAt(text, at + static_cast<size_t>(__builtin_ctz(maybe)))) return true;
        for (unsigned maybe = b.Candidates(text, at); maybe != 0; maybe &= maybe - 1)
          if (b.IsAt(text, at + static_cast<size_t>(__builtin_ctz(maybe)))) return true;
      }
    }
#endif
    return a.FindRest(text, at) != npos || b.FindRest(text, at) != npos;
  }

 private:
  static constexpr size_t npos = std::string_view::npos;

#ifdef __SSE2__
  // The places at..at+15 where the needle may start: both chosen bytes in place. Needs
  // at + needle size + 15 <= text size.
  unsigned Candidates(std::string_view text, size_t at) const {
    const __m128i one = _mm_set1_epi8(needle_[first_]);
    const __m128i two = _mm_set1_epi8(needle_[second_]);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + first_));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + second_));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, one), _mm_cmpeq_epi8(b, two))));
  }
#endif

  bool IsAt(std::string_view text, size_t start) const {
    return std::memcmp(text.data() + start, needle_.data(), needle_.size()) == 0;
  }

  size_t FindRest(std::string_view text, size_t at) const {
    if (at > text.size()) return npos;
    const void* hit = memmem(text.data() + at, text.size() - at, needle_.data(), needle_.size());
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : npos;
  }

  std::string needle_;
  size_t first_ = 0;
  size_t second_ = 0;
};

}  // namespace

struct NoteSearcher::Engine {
  NoteSearchLimits limits;
  ByteFinder needle{{}};           // UTF-8 text of a plain, case-sensitive search
  ByteFinder gbkNeedle{{}};        // its GBK bytes when they differ, for the quick look at a GBK note
  Utf8Regex regex;                 // every other search
  pcre2_code* code = nullptr;      // the regex's, once compiled
  bool needleBreaksLines = false;  // the plain text holds a CR or LF
  QString error;
  QString complaint;    // the engine's words in `error`
  std::string decoded;  // the UTF-8 text of the note being searched, when not its own bytes

  // False for a note that cannot match: one holding a zero byte (not text), or for a plain search one
  // holding neither the UTF-8 nor the GBK bytes of the text, so most notes are passed over without
  // being decoded.
  bool MayHold(std::string_view bytes) const {
    if (!code && !ByteFinder::EitherIn(bytes, needle, gbkNeedle)) return false;
    return std::memchr(bytes.data(), 0, bytes.size()) == nullptr;
  }

  bool Compile(const NoteSearchQuery& query) {
    const std::string text = Utf8Of(query.text);
    Utf8Regex::Options options;
    options.caseSensitive = !query.ignoreCase;
    // The regex object's grammar and options, as the regex tester and command run it; "^" and "$"
    // at line ends. Plain text ignoring case is found by the engine too, as plain text.
    options.multiLine = true;
    options.literal = !query.regex;
    switch (regex.Compile(query.regex ? TranslateEcmaPatternUtf8(text) : text, options)) {
      case Utf8Regex::Outcome::Compiled:
        code = regex.code();
        return true;
      case Utf8Regex::Outcome::BadPattern:
        complaint = QString::fromStdString(regex.error());
        error = QCoreApplication::translate("NoteSearch", "正则表达式有误：%1").arg(complaint);
        return false;
      case Utf8Regex::Outcome::NoMemory:
        break;
    }
    return false;
  }

  // The note's text as well-formed UTF-8, read by the note store's rule.
  std::string_view TextOf(std::string_view bytes) {
    if (!LooksLikeUtf8(bytes)) {
      decoded.clear();
      AppendGbkAsUtf8(bytes, &decoded);
      return decoded;
    }
    // Without a byte order mark the rule took the bytes for UTF-8 because they are valid UTF-8.
    if (!bytes.starts_with(kUtf8ByteOrderMark)) return bytes;
    bytes.remove_prefix(kUtf8ByteOrderMark.size());
    if (IsValidUtf8(bytes)) return bytes;
    // Only a note with a byte order mark gets here: its bad bytes read as U+FFFD, as in the editor.
    decoded.clear();
    AppendRepairedUtf8(bytes, true, &decoded);
    return decoded;
  }

  // Calls `take(start, end)` for each non-empty match in order until it returns false.
  template <typename Take>
  NoteSearchStatus Matches(std::string_view text, const std::atomic<bool>* cancel, Take&& take) {
    if (!code) {
      const size_t length = needle.needle().size();
      for (size_t at = 0;;) {
        const size_t start = needle.Find(text, at);
        if (start == std::string_view::npos) return NoteSearchStatus::Done;
        if (!take(start, start + length)) return NoteSearchStatus::Done;
        if (cancel && cancel->load(std::memory_order_relaxed)) return NoteSearchStatus::Cancelled;
        at = start + length;
      }
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(regex.matchData());
    uint32_t noJit = 0;
    for (size_t at = 0; at <= text.size();) {
      const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), at,
                                 PCRE2_NO_UTF_CHECK | noJit, regex.matchData(), regex.matchContext());
      if (rc == PCRE2_ERROR_NOMATCH) return NoteSearchStatus::Done;
      if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !noJit) {
        // Deep recursion of the compiled code: the interpreter keeps its backtracking on the heap.
        noJit = PCRE2_NO_JIT;
        continue;
      }
      if (rc < 0) return NoteSearchStatus::TooComplex;  // match limit, heap limit or another failure
      const size_t start = ovector[0];
      const size_t end = ovector[1];
      if (end > start && !take(start, end)) return NoteSearchStatus::Done;
      if (cancel && cancel->load(std::memory_order_relaxed)) return NoteSearchStatus::Cancelled;
      // After an empty match (or one that \K left empty) the next attempt starts a character further on.
      size_t next = std::max(start, end);
      if (end <= start) next += next < text.size() ? CharacterLength(text[next]) : 1;
      at = std::max(next, at + 1);
    }
    return NoteSearchStatus::Done;
  }
};

NoteSearcher::NoteSearcher(const NoteSearchQuery& query, NoteSearchLimits limits)
    : engine_(std::make_unique<Engine>()) {
  engine_->limits = limits;
  if (query.text.isEmpty()) return;
  if (!query.regex && !query.ignoreCase) {
    const std::string utf8 = Utf8Of(query.text);
    engine_->needle = ByteFinder(utf8);
    engine_->needleBreaksLines = utf8.find_first_of("\r\n") != std::string::npos;
    if (GbkCanHold(query.text)) {
      std::string gbk = QStringToGbk(query.text);
      if (gbk != utf8) engine_->gbkNeedle = ByteFinder(std::move(gbk));
    }
    return;
  }
  engine_->Compile(query);
}

NoteSearcher::~NoteSearcher() = default;

bool NoteSearcher::usable() const { return engine_->code || !engine_->needle.empty(); }

QString NoteSearcher::error() const { return engine_->error; }

QString NoteSearcher::patternComplaint() const { return engine_->complaint; }

NoteSearchStatus NoteSearcher::SearchNote(std::string_view bytes, QList<NoteSearchLine>* lines,
                                          const std::atomic<bool>* cancel, int maxLines) {
  Engine& e = *engine_;
  if (!usable() || !e.MayHold(bytes)) return NoteSearchStatus::Done;
  const std::string_view text = e.TextOf(bytes);
  LineCollector collector(text, e.limits.lineBytes, lines, maxLines);
  const NoteSearchStatus status =
      e.Matches(text, cancel, [&collector](size_t start, size_t end) { return collector.Add(start, end); });
  collector.Flush();
  return status;
}

NoteSearchStatus NoteSearcher::CountLines(std::string_view bytes, int* lines, const std::atomic<bool>* cancel) {
  Engine& e = *engine_;
  *lines = 0;
  if (!usable() || !e.MayHold(bytes)) return NoteSearchStatus::Done;
  const std::string_view text = e.TextOf(bytes);
  if (!e.code && !e.needleBreaksLines) {
    // Plain text without a line break lies within one line: after a match the rest of its line
    // cannot add a line, so the search goes on from the line's end.
    const size_t length = e.needle.needle().size();
    for (size_t at = 0;;) {
      const size_t start = e.needle.Find(text, at);
      if (start == std::string_view::npos) return NoteSearchStatus::Done;
      ++*lines;
      if (cancel && cancel->load(std::memory_order_relaxed)) return NoteSearchStatus::Cancelled;
      at = NextBreak(text, start + length);
    }
  }
  // A match belongs to the line it starts on, as in LineCollector: a new line once a break lies between.
  size_t breaks = 0;
  size_t countedTo = 0;
  size_t lastLine = std::string_view::npos;
  return e.Matches(text, cancel, [&](size_t start, size_t) {
    breaks += CountBreaks(text, countedTo, start);
    countedTo = start;
    if (breaks != lastLine) ++*lines;
    lastLine = breaks;
    return true;
  });
}

namespace {

// Reads a whole regular file through the file-system seam into `buffer`, which only ever grows, so
// one buffer serves every note a thread reads. The bytes read, or nothing when the file cannot be
// read (gone, a folder, a device).
std::optional<std::string_view> ReadNoteFile(const QString& path, std::string* buffer) {
  FileReader reader;
  if (!reader.Open(QFile::encodeName(path).toStdString())) return std::nullopt;
  // One byte more than the size, so a file that grew meanwhile is seen to go on.
  const auto size = static_cast<size_t>(reader.size());
  if (buffer->size() <= size) buffer->resize(size + 1);
  size_t used = 0;
  for (;;) {
    if (used == buffer->size()) buffer->resize(buffer->size() * 2);
    const size_t wanted = buffer->size() - used;
    const size_t got = reader.Read(buffer->data() + used, wanted);
    used += got;
    // A regular file reads short only at its end: once it gave its whole size and no more than
    // that, another read would only confirm the end.
    if (got == 0 || (got < wanted && used == size)) break;
  }
  if (reader.error() != 0) return std::nullopt;
  return std::string_view(buffer->data(), used);
}

// One note as a worker searched it.
struct SearchedNote {
  bool done = false;
  bool read = false;  // false: gone or not a file
  NoteSearchStatus status = NoteSearchStatus::Done;
  int lineCount = 0;  // when the search only counts
  NoteSearchHits hits;
};

// The notes of a folder searched by the calling thread and a few helper threads, each taking the next
// run of notes not yet taken; the caller hands them on in list order as soon as each note and those
// before it are done. Notes are taken and finished a run at a time, so the threads meet once a run
// rather than once a note. A run once taken is always finished (at once when the search is
// cancelled), so the caller never waits for a note nobody searches.
class FolderSearch {
 public:
  FolderSearch(const QString& folder, QStringList names, const NoteSearchQuery& query, NoteSearchLimits limits,
               const std::atomic<bool>& cancel)
      : folder_(folder),
        names_(std::move(names)),
        notes_(static_cast<size_t>(names_.size())),
        cancel_(cancel),
        searcher_(query, limits),
        limits_(limits) {
    // Threads beyond the cores gain nothing; a small folder is searched by the caller alone.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads = std::clamp<size_t>(notes_.size() / (2 * kRun), 1, std::min<size_t>(cores, 4));
    for (size_t t = 1; t < threads; ++t) helpers_.emplace_back([this, query, limits] { Help(query, limits); });
  }

  ~FolderSearch() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    roomAhead_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }

  size_t size() const { return notes_.size(); }
  const QString& name(size_t index) const { return names_[static_cast<qsizetype>(index)]; }

  // Note `index` once searched, searching runs itself until a helper has it done. Called for each
  // note in order.
  SearchedNote& Wait(size_t index) {
    const size_t run = index / kRun;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (handedOnRun_ != run) {
          handedOnRun_ = run;
          if (waitingAhead_ > 0) roomAhead_.notify_all();
        }
        if (notes_[index].done) return notes_[index];
        // While a helper finishes this note, the caller searches a later run rather than idle; it
        // waits only when no run is left within reach.
        const size_t next = nextRun_.load();
        if (next > run && (next >= run + kRunsAhead || next * kRun >= notes_.size())) {
          noteDone_.wait(lock, [&] { return notes_[index].done; });
          return notes_[index];
        }
      }
      SearchRun(nextRun_.fetch_add(1), searcher_, buffer_);
    }
  }

 private:
  static constexpr size_t kRun = 8;
  // How many runs the helpers may be ahead of the note handed on: results nobody may want (a
  // cancelled or cut-off search) are not piled up.
  static constexpr size_t kRunsAhead = 8;

  void Help(const NoteSearchQuery& query, NoteSearchLimits limits) {
    NoteSearcher searcher(query, limits);
    std::string buffer;
    while (!cancel_.load(std::memory_order_relaxed)) {
      const size_t run = nextRun_.fetch_add(1);
      if (run * kRun >= notes_.size()) break;
      {
        std::unique_lock lock(mutex_);
        ++waitingAhead_;
        roomAhead_.wait(lock, [&] { return run < handedOnRun_ + kRunsAhead || stop_; });
        --waitingAhead_;
        if (stop_) break;  // the caller waits for nothing any more
      }
      SearchRun(run, searcher, buffer);
    }
  }

  void SearchRun(size_t run, NoteSearcher& searcher, std::string& buffer) {
    const size_t from = run * kRun;
    const size_t to = std::min(from + kRun, notes_.size());
    if (from >= to) return;
    // No other thread looks at these notes before they are marked done below, under the lock.
    for (size_t index = from; index < to; ++index) {
      SearchedNote& note = notes_[index];
      if (cancel_.load(std::memory_order_relaxed)) {
        note.status = NoteSearchStatus::Cancelled;
        continue;
      }
      const std::optional<std::string_view> bytes = ReadNoteFile(folder_ + name(index), &buffer);
      note.read = bytes.has_value();
      if (!note.read) continue;
      if (limits_.countOnly)
        note.status = searcher.CountLines(*bytes, &note.lineCount, &cancel_);
      else
        note.status = searcher.SearchNote(*bytes, &note.hits.lines, &cancel_, limits_.totalLines);
    }
    const std::lock_guard lock(mutex_);
    for (size_t index = from; index < to; ++index) notes_[index].done = true;
    if (handedOnRun_ == run) noteDone_.notify_one();
  }

  QString folder_;
  QStringList names_;
  std::vector<SearchedNote> notes_;
  const std::atomic<bool>& cancel_;
  NoteSearcher searcher_;  // the caller's
  NoteSearchLimits limits_;
  std::string buffer_;  // the caller's
  std::atomic<size_t> nextRun_{0};
  std::mutex mutex_;
  bool stop_ = false;                  // the caller is done
  size_t handedOnRun_ = 0;             // the run of the note the caller waits for
  std::condition_variable noteDone_;   // the caller waits for a note
  std::condition_variable roomAhead_;  // helpers wait for the caller to catch up
  int waitingAhead_ = 0;
  std::vector<std::thread> helpers_;
};

}  // namespace

NoteSearchOutcome SearchNotesFolder(const QString& folderIn, const NoteSearchQuery& query,
                                    const std::atomic<bool>& cancel,
                                    const std::function<void(NoteSearchHits&&)>& onNote, NoteSearchLimits limits) {
  NoteSearchOutcome outcome;
  {
    const NoteSearcher searcher(query, limits);
    if (!searcher.usable()) {
      if (!searcher.error().isEmpty()) {
        outcome.status = NoteSearchStatus::BadPattern;
        outcome.message = searcher.error();
        outcome.patternComplaint = searcher.patternComplaint();
      }
      return outcome;
    }
  }
  QString folder = folderIn;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  QStringList names;
  FindFiles(folder, QStringLiteral("*.txt"), names, /*withPath=*/false);
  SortInNoteListOrder(names);
  FolderSearch search(folder, std::move(names), query, limits, cancel);
  for (size_t index = 0; index < search.size(); ++index) {
    if (cancel.load(std::memory_order_relaxed)) {
      outcome.status = NoteSearchStatus::Cancelled;
      return outcome;
    }
    SearchedNote* note = &search.Wait(index);
    if (note->status == NoteSearchStatus::Cancelled) {
      outcome.status = NoteSearchStatus::Cancelled;
      return outcome;
    }
    if (!note->read) continue;  // removed meanwhile, or not a file
    ++outcome.notesSearched;
    NoteSearchHits& hits = note->hits;
    hits.lineCount = limits.countOnly ? note->lineCount : static_cast<int>(hits.lines.size());
    // Each worker kept up to the whole limit for its note; the lines past it are left out here.
    if (limits.totalLines > 0 && hits.lineCount > limits.totalLines - outcome.lines) {
      hits.lineCount = limits.totalLines - outcome.lines;
      if (!limits.countOnly) hits.lines.resize(hits.lineCount);
    }
    if (hits.lineCount > 0) {
      outcome.lines += hits.lineCount;
      ++outcome.notesWithHits;
      hits.fileName = search.name(index);
      onNote(std::move(hits));
    }
    if (note->status == NoteSearchStatus::TooComplex) {
      outcome.status = note->status;
      outcome.noteGivenUp = search.name(index);
      outcome.message =
          QCoreApplication::translate("NoteSearch", "正则表达式过于复杂，在“%1”中放弃了搜索").arg(search.name(index));
      return outcome;
    }
    if (limits.totalLines > 0 && outcome.lines >= limits.totalLines) {
      outcome.status = NoteSearchStatus::Truncated;
      outcome.message = QCoreApplication::translate("NoteSearch", "结果太多，只列出前 %1 行").arg(limits.totalLines);
      return outcome;
    }
  }
  return outcome;
}
