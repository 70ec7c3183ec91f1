#pragma once

#include "platform/file_stamp.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file read from start to end a piece at a time, for files too large to hold at once (a
// file being packed into a backup, a backup being restored). Only a regular file is opened: a pipe or
// a device would block or never end, and a link to a folder is not followed into it. Interrupted
// reads are retried. Path in the file system's own encoding.
class FileReader {
 public:
  enum class Refusal { None, CannotOpen, Folder, NotRegularFile };

  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // False when the file cannot be read; refusal() and error() say why.
  [[nodiscard]] bool Open(const std::string& path);
  Refusal refusal() const { return refusal_; }
  // errno of the failed open or read; 0 while none failed.
  int error() const { return error_; }
  std::uint64_t size() const { return size_; }
  // The file's stamp when it was opened.
  FileStamp stamp() const { return stamp_; }

  // Reads up to `size` bytes into `into`: how many were read, 0 at the end or after a failed read
  // (error() tells them apart).
  std::size_t Read(char* into, std::size_t size);
  void Close();

 private:
  int fd_ = -1;
  Refusal refusal_ = Refusal::None;
  int error_ = 0;
  std::uint64_t size_ = 0;
  FileStamp stamp_;
};
