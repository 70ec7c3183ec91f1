#include "platform/file_reader.h"

#include "platform/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr off_t kAdviseFromBytes = 256 * 1024;

}  // namespace

FileReader::~FileReader() { Close(); }

bool FileReader::Open(const std::string& path) {
  Close();
  refusal_ = Refusal::None;
  error_ = 0;
  FileSystem& files = Files();
  // Not blocking on open: a FIFO without a writer would wait forever before fstat can tell.
  int fd = files.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    refusal_ = Refusal::CannotOpen;
    error_ = errno;
    return false;
  }
  struct stat info;
  if (files.Fstat(fd, &info) != 0) {
    refusal_ = Refusal::CannotOpen;
    error_ = errno;
  } else if (!S_ISREG(info.st_mode)) {
    refusal_ = S_ISDIR(info.st_mode) ? Refusal::Folder : Refusal::NotRegularFile;
  } else {
    // A small file is read whole by the kernel's own read-ahead: the hint would only cost a call.
    if (info.st_size > kAdviseFromBytes) files.AdviseSequential(fd);
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(info.st_size);
    stamp_ = StampOf(info);
    return true;
  }
  files.Close(fd);
  return false;
}

std::size_t FileReader::Read(char* into, std::size_t size) {
  if (fd_ < 0) return 0;
  for (;;) {
    ssize_t got = Files().Read(fd_, into, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    error_ = errno;
    return 0;
  }
}

void FileReader::Close() {
  // Nothing was written through this descriptor, so a failed close loses nothing.
  if (fd_ >= 0) Files().Close(fd_);
  fd_ = -1;
}
