#include "platform/mapped_file_reader.h"

#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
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
  guard_ = TakeGuard();
  if (guard_ < 0 || files.Fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    Close();
    return false;
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  guards[guard_].faulted = false;
  // The first window is mapped now, so a file system that cannot map is known before any byte.
  if (size_ > 0 && !MapWindowAt(0)) {
    Close();
    return false;
  }
  return true;
}

bool MappedFileReader::Take(std::size_t size, const Use& use) {
  while (size > 0 && error_ == 0) {
    if (position_ >= size_) {
      error_ = EIO;  // asked for more than the file held when it was opened
      break;
    }
    if (position_ >= windowStart_ + windowSize_ && !MapWindowAt(position_)) break;
    const std::size_t offset = static_cast<std::size_t>(position_ - windowStart_);
    const std::size_t piece = std::min(size, windowSize_ - offset);
    use(window_ + offset, piece);
    position_ += piece;
    size -= piece;
  }
  if (error_ == 0 && guard_ >= 0 && guards[guard_].faulted.load()) error_ = EIO;
  return error_ == 0;
}

bool MappedFileReader::MapWindowAt(std::uint64_t offset) {
  Unmap();
  FileSystem& files = Files();
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset));
  // Populated at once: one call maps every page already read from disk, where touching them one by
  // one would fault each.
  void* at = files.Mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, static_cast<off_t>(offset));
  if (at == MAP_FAILED) {
    error_ = errno;
    return false;
  }
  window_ = static_cast<char*>(at);
  windowSize_ = size;
  windowStart_ = offset;
  Guard& guard = guards[guard_];
  guard.begin = reinterpret_cast<std::uintptr_t>(window_);
  guard.end = reinterpret_cast<std::uintptr_t>(window_) + size;
  // The next window comes from disk while this one is read.
  const std::uint64_t next = offset + size;
  if (next < size_)
    files.AdviseWillNeed(fd_, static_cast<off_t>(next),
                         static_cast<off_t>(std::min<std::uint64_t>(kWindowSize, size_ - next)));
  return true;
}

void MappedFileReader::Unmap() {
  if (!window_) return;
  // The guard lets go first: the addresses may be handed to another mapping once unmapped.
  guards[guard_].begin = 0;
  guards[guard_].end = 0;
  Files().Munmap(window_, windowSize_);
  window_ = nullptr;
  windowSize_ = 0;
}

void MappedFileReader::Close() {
  if (guard_ >= 0) {
    Unmap();
    guards[guard_].taken = false;
    guard_ = -1;
  }
  // Nothing was written through this descriptor, so a failed close loses nothing.
  if (fd_ >= 0) Files().Close(fd_);
  fd_ = -1;
  size_ = position_ = windowStart_ = 0;
  windowSize_ = 0;
  error_ = 0;
}
