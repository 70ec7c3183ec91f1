#include "platform/mapped_file_reader.h"

#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <utility>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The window moves in steps of this size: a multiple of every page size, large enough that mapping
// costs nothing next to reading, small enough to stay out of the way of the memory the program holds.
constexpr std::size_t kWindowSize = 8 << 20;

// One mapped window that a bus error may hit. Written by the reading thread, read by the handler,
// which runs on the thread that touched the page: every field is a lock-free atomic.
struct Guard {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> faulted{false};
};

std::array<Guard, 16> guards;
struct sigaction previousBusError;
std::uintptr_t pageSize = 4096;
bool handlerInstalled = false;

// A page of a guarded window that cannot be read (the file shrank, the disk failed) is replaced by
// a page of zeros and the window marked; the interrupted instruction then goes on. mmap is not on
// the list of async-signal-safe calls, but on Linux it is one system call with no lock of the C
// library, as the other handlers that recover from a bad mapping rely on.
void OnBusError(int number, siginfo_t* info, void* context) {
  (void)context;
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0) {
    for (Guard& guard : guards) {
      if (at < guard.begin.load() || at >= guard.end.load()) continue;
      const int saved = errno;
      void* zeros = ::mmap(reinterpret_cast<void*>(at & ~(pageSize - 1)), pageSize, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      errno = saved;
      if (zeros == MAP_FAILED) break;
      guard.faulted = true;
      return;
    }
  }
  // Not a window of ours: whatever was in place before handles it. A fault comes back when the
  // instruction runs again; a signal that was sent is sent again.
  ::sigaction(number, &previousBusError, nullptr);
  if (info->si_code <= 0) ::raise(number);
}

bool InstallHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    handlerInstalled = ::sigaction(SIGBUS, &action, &previousBusError) == 0;
  });
  return handlerInstalled;
}

int TakeGuard() {
  for (std::size_t i = 0; i < guards.size(); ++i) {
    bool free = false;
    if (guards[i].taken.compare_exchange_strong(free, true)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

MappedFileReader::~MappedFileReader() { Close(); }

bool MappedFileReader::Open(const std::string& path) {
  Close();
  // Without the handler a shrinking file would end the process.
  if (!InstallHandler()) return false;
  FileSystem& files = Files();
  // Not blocking on open: a FIFO without a writer would wait forever before fstat can tell.
  fd_ = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) return false;
  struct stat info;
  if (files.Fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    Close();
    return false;
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  // The first window is mapped now, so a file system that cannot map is known before any byte.
  if (size_ > 0) {
    int error = 0;
    window_ = MapWindowAt(0, &error);
    if (!window_.data) {
      Close();
      return false;
    }
    reached_ = window_.end();
  }
  return true;
}

bool MappedFileReader::Take(std::size_t size, const Use& use) {
  while (size > 0 && error_ == 0) {
    if (position_ >= size_) {
      error_ = EIO;  // asked for more than the file held when it was opened
      break;
    }
    if (position_ >= window_.end() && !MoveWindow()) break;
    const std::size_t offset = static_cast<std::size_t>(position_ - window_.start);
    const std::size_t piece = std::min(size, window_.size - offset);
    use(window_.data + offset, piece);
    position_ += piece;
    size -= piece;
  }
  if (error_ == 0 && window_.guard >= 0 && guards[window_.guard].faulted.load()) error_ = EIO;
  return error_ == 0;
}

bool MappedFileReader::MoveWindow() {
  // A page of the window left behind that could not be read spoilt what was made of it.
  if (window_.guard >= 0 && guards[window_.guard].faulted.load()) {
    error_ = EIO;
    return false;
  }
  Window left = std::exchange(window_, Window{});
  {
    std::lock_guard lock(handOver_);
    if (ahead_.data && ahead_.start == position_) window_ = std::exchange(ahead_, Window{});
    // A window that could not be mapped ahead is not tried again: the failure stands as if met here.
    if (!window_.data && aheadError_ != 0 && aheadFailedAt_ == position_) error_ = aheadError_;
    // Windows lie at whole steps of the window size: MapAhead goes on with the one after this.
    reached_ = std::min<std::uint64_t>(position_ + kWindowSize, size_);
    // Unmapping is left to MapAhead's thread while it keeps up; else it is done here.
    if (!behind_.data) std::swap(behind_, left);
  }
  Unmap(left);
  if (window_.data) return true;
  if (error_ != 0) return false;
  window_ = MapWindowAt(position_, &error_);
  return window_.data != nullptr;
}

void MappedFileReader::MapAhead() {
  Window gone;
  std::uint64_t next = 0;
  {
    std::lock_guard lock(handOver_);
    gone = std::exchange(behind_, Window{});
    next = reached_;
    if (fd_ < 0 || ahead_.data || aheadError_ != 0 || next >= size_) next = size_;
  }
  Unmap(gone);
  if (next >= size_) return;
  int error = 0;
  Window mapped = MapWindowAt(next, &error);
  {
    std::lock_guard lock(handOver_);
    // Take may have moved to that window itself meanwhile; else it finds the window, or the failure.
    if (reached_ == next && !ahead_.data) {
      if (mapped.data) {
        std::swap(ahead_, mapped);
      } else {
        aheadError_ = error;
        aheadFailedAt_ = next;
      }
    }
  }
  Unmap(mapped);
}

MappedFileReader::Window MappedFileReader::MapWindowAt(std::uint64_t offset, int* error) const {
  Window window;
  window.guard = TakeGuard();
  if (window.guard < 0) {
    *error = EMFILE;  // as many windows as can be told apart are mapped already
    return Window{};
  }
  Guard& guard = guards[window.guard];
  guard.faulted = false;
  FileSystem& files = Files();
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset));
  // Populated at once: one call maps every page already read from disk, where touching them one by
  // one would fault each.
  void* at = files.Mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(offset));
  if (at == MAP_FAILED) {
    *error = errno;
    guard.taken = false;
    return Window{};
  }
  window.data = static_cast<char*>(at);
  window.size = size;
  window.start = offset;
  guard.begin = reinterpret_cast<std::uintptr_t>(window.data);
  guard.end = reinterpret_cast<std::uintptr_t>(window.data) + size;
  // The next window comes from disk while this one is read.
  const std::uint64_t next = offset + size;
  if (next < size_)
    files.AdviseWillNeed(fd_, static_cast<off_t>(next),
                         static_cast<off_t>(std::min<std::uint64_t>(kWindowSize, size_ - next)));
  return window;
}

void MappedFileReader::Unmap(Window& window) {
  if (window.guard < 0) return;
  Guard& guard = guards[window.guard];
  // The guard lets go first: the addresses may be handed to another mapping once unmapped.
  guard.begin = 0;
  guard.end = 0;
  if (window.data) Files().Munmap(window.data, window.size);
  guard.taken = false;
  window = Window{};
}

void MappedFileReader::Close() {
  Unmap(window_);
  {
    std::lock_guard lock(handOver_);
    Unmap(ahead_);
    Unmap(behind_);
    reached_ = 0;
    aheadError_ = 0;
    aheadFailedAt_ = 0;
  }
  // Nothing was written through this descriptor, so a failed close loses nothing.
  if (fd_ >= 0) Files().Close(fd_);
  fd_ = -1;
  size_ = position_ = 0;
  error_ = 0;
}
