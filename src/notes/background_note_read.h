#pragma once

#include "notes/note_files.h"
#include "notes/note_piece_queue.h"
#include "platform/file_io.h"
#include "platform/gui_hand_off.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// How a note read in the background ended: what a note opened at once learns from its bytes.
struct NoteReadEnd {
  std::optional<FileStamp> stamp;  // nullopt: there was no file to read, or reading it failed
  NoteFormat format;
  bool roundTrips = true;
};

// Reads and decodes note files on worker threads a piece at a time, so a large note never holds up the
// GUI thread and its first lines are in the editor while the rest is still being decoded. The pieces
// go into the queue Start returns; `piecesWaiting` runs on the GUI thread when a piece arrives in an
// empty queue, and `done` once the last piece is in the queue, unless the read was cancelled first (a
// later Start cancels the one before). A cancelled read is abandoned, not waited for: its thread ends
// on its own and is joined by a later Start or by the destructor, so no worker outlives the object.
class BackgroundNoteRead : public QObject {
 public:
  struct Handlers {
    std::function<void()> piecesWaiting;
    std::function<void(NoteReadEnd end)> done;
  };
  // Bytes read at a time: a piece of text is about as many UTF-16 units at most.
  static constexpr std::size_t kReadBytes = 64 * 1024;
  // Decoded text waiting for the editor: a few turns' worth, so the editor never waits for the decoder.
  static constexpr qsizetype kMaxWaitingUnits = 2 * 1024 * 1024;

  explicit BackgroundNoteRead(QObject* parent = nullptr) : QObject(parent), toGui_(this) {}
  ~BackgroundNoteRead() override;

  std::shared_ptr<NotePieceQueue> Start(const QString& path, Handlers handlers);
  void Cancel();
  bool reading() const { return reading_; }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void JoinFinished();

  GuiHandOff toGui_;
  std::vector<Worker> workers_;
  std::shared_ptr<NotePieceQueue> queue_;
  quint64 generation_ = 0;
  bool reading_ = false;
};
