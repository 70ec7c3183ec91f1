#pragma once

#include "notes/note_files.h"
#include "platform/file_io.h"
#include "platform/gui_hand_off.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// A note file as read on a worker thread: its text cut into pieces at line ends, ready to be put into
// the editor a piece at a time.
struct ReadNoteInPieces {
  std::optional<FileStamp> stamp;  // nullopt: there was no file to read
  NoteFormat format;
  bool roundTrips = true;
  QStringList pieces;  // joined, the note's text with "\n" line breaks
};

// Cuts `text` into pieces of about `pieceChars` characters, each ending after a line break where the
// line is not longer than that, and never between the two halves of a surrogate pair. The pieces
// joined give `text` again; an empty text gives no piece.
QStringList CutIntoPieces(const QString& text, qsizetype pieceChars);

// Reads and decodes note files on worker threads, so a large note never holds up the GUI thread. The
// result comes back on the GUI thread through the callback, unless the read was cancelled first (a
// later Start cancels the one before). A cancelled read is abandoned, not waited for: its thread ends
// on its own and is joined by a later Start or by the destructor, so no worker outlives the object.
class BackgroundNoteRead : public QObject {
 public:
  using Done = std::function<void(ReadNoteInPieces read)>;
  static constexpr qsizetype kPieceChars = 64 * 1024;

  explicit BackgroundNoteRead(QObject* parent = nullptr) : QObject(parent), toGui_(this) {}
  ~BackgroundNoteRead() override;

  void Start(const QString& path, Done done);
  void Cancel() {
    ++generation_;
    reading_ = false;
  }
  bool reading() const { return reading_; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void JoinFinished();

  GuiHandOff toGui_;
  std::vector<Worker> workers_;
  quint64 generation_ = 0;
  bool reading_ = false;
};
