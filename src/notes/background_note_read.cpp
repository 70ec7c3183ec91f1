#include "notes/background_note_read.h"

#include <algorithm>
#include <utility>

QStringList CutIntoPieces(const QString& text, qsizetype pieceChars) {
  QStringList pieces;
  const qsizetype size = text.size();
  qsizetype start = 0;
  while (start < size) {
    qsizetype end = std::min(size, start + pieceChars);
    if (end < size) {
      // Back to the last line end in the piece; a line longer than a piece is cut where it stands.
      const qsizetype lineEnd = text.lastIndexOf(QLatin1Char('\n'), end - 1);
      if (lineEnd >= start)
        end = lineEnd + 1;
      else if (text.at(end - 1).isHighSurrogate())
        --end;
    }
    pieces << text.mid(start, end - start);
    start = end;
  }
  return pieces;
}

namespace {

ReadNoteInPieces ReadAndDecode(const QString& path) {
  ReadNoteInPieces read;
  FileStamp stamp;
  const std::optional<QByteArray> bytes = ReadWholeFile(path, &stamp);
  if (!bytes) return read;
  read.stamp = stamp;
  NoteFileText note = ReadNoteBytes(*bytes);
  read.format = note.format;
  read.roundTrips = note.roundTrips;
  // The whole text goes before the filling starts; each piece goes once it is in the editor.
  read.pieces = CutIntoPieces(std::exchange(note.text, QString()), BackgroundNoteRead::kPieceChars);
  return read;
}

}  // namespace

BackgroundNoteRead::~BackgroundNoteRead() {
  Cancel();
  for (Worker& worker : workers_) worker.thread.join();
}

void BackgroundNoteRead::Start(const QString& path, Done done) {
  Cancel();
  JoinFinished();
  const quint64 generation = generation_;
  reading_ = true;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread thread([this, path, done = std::move(done), generation, finished]() mutable {
    ReadNoteInPieces read = ReadAndDecode(path);
    // Handed over on the GUI thread, where a cancel made meanwhile is seen.
    toGui_.Post([this, read = std::move(read), done = std::move(done), generation]() mutable {
      if (generation != generation_) return;
      reading_ = false;
      done(std::move(read));
    });
    finished->store(true);
  });
  workers_.push_back(Worker{std::move(thread), std::move(finished)});
}

void BackgroundNoteRead::JoinFinished() {
  std::erase_if(workers_, [](Worker& worker) {
    if (!worker.finished->load()) return false;
    worker.thread.join();
    return true;
  });
}
