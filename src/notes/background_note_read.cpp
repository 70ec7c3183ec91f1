#include "notes/background_note_read.h"

#include "notes/note_pieces.h"
#include "platform/file_reader.h"

#include <QFile>
#include <utility>

namespace {

NotePieceCutter::Source SourceOf(FileReader& reader) {
  return [&reader](char* into, std::size_t size) { return reader.Read(into, size); };
}

// The encoding the reading rule gives the file; nullopt when it cannot be read or the read was cancelled.
std::optional<NoteEncodingScan> ScanEncoding(FileReader& reader, const NotePieceQueue& queue) {
  NoteEncodingScan scan;
  NotePieceCutter cutter(SourceOf(reader), BackgroundNoteRead::kReadBytes);
  while (!scan.decided() && !queue.cancelled()) {
    const std::optional<std::string_view> piece = cutter.Next();
    if (!piece) break;
    scan.Add(*piece);
  }
  if (reader.error() != 0 || queue.cancelled()) return std::nullopt;
  return scan;
}

// Reads the note at `path` into `queue` a piece at a time; `pieceArrived` is told of a piece put into an
// empty queue. nullopt when the read was cancelled.
std::optional<NoteReadEnd> ReadInPieces(const QString& path, NotePieceQueue& queue,
                                        const std::function<void()>& pieceArrived) {
  const std::string name = QFile::encodeName(path).toStdString();
  // The encoding needs the whole file; the text comes from a second read. A file replaced between
  // the two is scanned again, as its bytes may read otherwise.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FileReader scanned;
    if (!scanned.Open(name)) return NoteReadEnd{};
    const std::optional<NoteEncodingScan> scan = ScanEncoding(scanned, queue);
    if (!scan) return queue.cancelled() ? std::nullopt : std::optional(NoteReadEnd{});
    FileReader reader;
    if (!reader.Open(name)) return NoteReadEnd{};
    if (reader.stamp() != scanned.stamp()) continue;
    queue.SetFileBytes(reader.size());
    NotePieceDecoder decoder(scan->encoding(), scan->byteOrderMark());
    NotePieceCutter cutter(SourceOf(reader), BackgroundNoteRead::kReadBytes);
    while (const std::optional<std::string_view> piece = cutter.Next()) {
      const std::optional<bool> wasEmpty = queue.Push({decoder.Decode(*piece), cutter.consumed()});
      if (!wasEmpty) return std::nullopt;
      if (*wasEmpty) pieceArrived();
    }
    // A read that failed half way shows nothing of the note, as one that failed at once.
    if (reader.error() != 0) return NoteReadEnd{};
    return NoteReadEnd{reader.stamp(), decoder.format(), decoder.roundTrips()};
  }
  return NoteReadEnd{};
}

}  // namespace

BackgroundNoteRead::~BackgroundNoteRead() {
  Cancel();
  for (Worker& worker : workers_) worker.thread.join();
}

std::shared_ptr<NotePieceQueue> BackgroundNoteRead::Start(const QString& path, Handlers handlers) {
  Cancel();
  JoinFinished();
  const quint64 generation = generation_;
  reading_ = true;
  queue_ = std::make_shared<NotePieceQueue>(kMaxWaitingUnits);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  // Handed over on the GUI thread, where a cancel made meanwhile is seen.
  auto piecesWaiting = [this, generation, handlers] {
    if (generation == generation_) handlers.piecesWaiting();
  };
  std::thread thread([this, path, queue = queue_, generation, handlers, piecesWaiting, finished] {
    const std::optional<NoteReadEnd> end =
        ReadInPieces(path, *queue, [this, &piecesWaiting] { toGui_.Post(piecesWaiting); });
    queue->Close();
    if (end) {
      toGui_.Post([this, end = *end, generation, handlers, piecesWaiting] {
        if (generation != generation_) return;
        reading_ = false;
        handlers.done(end);
        // The last pieces may have gone into a queue that was not empty; the taker learns it is drained.
        piecesWaiting();
      });
    }
    finished->store(true);
  });
  workers_.push_back(Worker{std::move(thread), std::move(finished)});
  return queue_;
}

void BackgroundNoteRead::Cancel() {
  ++generation_;
  reading_ = false;
  if (queue_) queue_->Cancel();
  queue_.reset();
}

void BackgroundNoteRead::JoinFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.finished->load()) return false;
    worker.thread.join();
    return true;
  });
}
