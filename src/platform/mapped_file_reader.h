#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// A regular file read from start to end where its bytes lie, through a window of it mapped into
// memory that moves along: nothing is copied into a buffer first, which for a large backup is a
// tenth of the work of restoring it. The memory held is one window, whatever the file's size.
//
// A mapped file that shrinks under the reader (another program truncates it) or whose disk fails
// would end the process with SIGBUS on the next byte touched; here such a page reads as zeros and
// Take reports the failure, so the caller throws away what it made from those bytes.
//
// Open and Close belong to one thread; Take may be called from another, one call at a time, when
// the calls are ordered with Open and Close (a lock or a queue between them). MapAhead may be called
// from a third at any time between them. Path in the file system's own encoding.
class MappedFileReader {
 public:
  MappedFileReader() = default;
  ~MappedFileReader();
  MappedFileReader(const MappedFileReader&) = delete;
  MappedFileReader& operator=(const MappedFileReader&) = delete;

  // False when the file is not a regular file that can be opened, or cannot be mapped (some file
  // systems cannot, and only so many files are mapped at once): then read it with FileReader.
  [[nodiscard]] bool Open(const std::string& path);
  std::uint64_t size() const { return size_; }

  // Hands the next `size` bytes to `use` where they lie, in one or more pieces in file order. False
  // when they could not all be read (the file ended or shrank, or the disk failed): what `use` made
  // of this call's bytes must then be thrown away, and later calls fail too.
  using Use = std::function<void(const char* bytes, std::size_t size)>;
  [[nodiscard]] bool Take(std::size_t size, const Use& use);
  // errno of the failure that stopped Take (EIO when the mapped bytes could not be read); 0 while
  // none did.
  int error() const { return error_; }
  // Maps the window after the one Take reads, so Take finds it ready instead of stopping to map it,
  // and unmaps the window Take left behind: called on a thread that would otherwise wait, it takes
  // that work off the reading thread. Does nothing when there is nothing to do.
  void MapAhead();
  void Close();

 private:
  struct Window {
    char* data = nullptr;
    std::size_t size = 0;
    std::uint64_t start = 0;
    int guard = -1;  // the slot that tells a fault in this window from any other
    std::uint64_t end() const { return start + size; }
  };
  // Maps the window at `offset`; empty with `*error` set when it cannot.
  Window MapWindowAt(std::uint64_t offset, int* error) const;
  static void Unmap(Window& window);
  // Moves Take on to the window at position_: the one mapped ahead when it is that one.
  bool MoveWindow();

  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  Window window_;  // Take's
  int error_ = 0;
  std::mutex handOver_;        // guards the three below
  Window ahead_;               // mapped by MapAhead, not yet reached by Take
  Window behind_;              // left by Take, not yet unmapped by MapAhead
  std::uint64_t reached_ = 0;  // the end of the window Take reads
  int aheadError_ = 0;         // errno of the window MapAhead could not map, at aheadFailedAt_
  std::uint64_t aheadFailedAt_ = 0;
};
