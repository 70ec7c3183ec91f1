#include "platform/mapped_file_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Bytes that differ from one position to the next, so a piece out of place or repeated shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131) ^ (i >> 13));
  return bytes;
}

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

// The window moves in 8 MB steps: steps that end inside a window, on its edge and across two
// windows give the whole file, in order, whatever the step; also while another thread keeps mapping
// the next window ahead and unmapping the one left behind.
TEST(MappedFileReader, GivesEveryByteInOrderWhateverTheStep) {
  QTemporaryDir dir;
  const std::string bytes = Pattern((33 << 20) + 12345);
  WriteFile(dir.filePath("backup"), bytes);
  for (bool mapAhead : {false, true}) {
    for (std::size_t step : {std::size_t{1} << 20, std::size_t{3 << 20} + 7, std::size_t{8} << 20, bytes.size()}) {
      MappedFileReader reader;
      ASSERT_TRUE(reader.Open(Native(dir.filePath("backup"))));
      ASSERT_EQ(reader.size(), bytes.size());
      std::atomic<bool> done{false};
      std::thread ahead;
      if (mapAhead)
        ahead = std::thread([&] {
          while (!done) reader.MapAhead();
        });
      std::string read;
      bool ok = true;
      for (std::size_t at = 0; at < bytes.size() && ok; at += step) {
        ok = reader.Take(std::min(step, bytes.size() - at),
                         [&read](const char* piece, std::size_t size) { read.append(piece, size); });
      }
      done = true;
      if (ahead.joinable()) ahead.join();
      EXPECT_TRUE(ok) << step << " " << mapAhead;
      EXPECT_TRUE(read == bytes) << step << " " << mapAhead;
      EXPECT_EQ(reader.error(), 0);
      // Nothing is left to take.
      EXPECT_FALSE(reader.Take(1, [](const char*, std::size_t) {}));
    }
  }

  WriteFile(dir.filePath("empty"), "");
  MappedFileReader empty;
  ASSERT_TRUE(empty.Open(Native(dir.filePath("empty"))));
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(empty.Take(0, [](const char*, std::size_t) {}));
}

// Another program cuts the file while it is mapped: touching the lost bytes would end the process
// with SIGBUS; instead they read as zeros and Take says they cannot be trusted. The cut lands in the
// window being read, or in the one mapped ahead of it.
TEST(MappedFileReader, AFileCutWhileMappedFailsInsteadOfEndingTheProcess) {
  QTemporaryDir dir;
  const QString path = dir.filePath("backup");
  const std::string bytes = Pattern(16 << 20);
  for (std::size_t cut : {std::size_t{512} << 10, std::size_t{12} << 20}) {
    WriteFile(path, bytes);
    MappedFileReader reader;
    ASSERT_TRUE(reader.Open(Native(path)));
    std::string read;
    auto keep = [&read](const char* piece, std::size_t size) { read.append(piece, size); };
    ASSERT_TRUE(reader.Take(1 << 20, keep));
    reader.MapAhead();  // the second window too is mapped before the cut
    ASSERT_EQ(::truncate(Native(path).c_str(), static_cast<off_t>(cut)), 0);
    EXPECT_FALSE(reader.Take(14 << 20, keep)) << cut;
    EXPECT_EQ(reader.error(), EIO) << cut;
    EXPECT_FALSE(reader.Take(1 << 20, keep));  // and beyond it
    EXPECT_TRUE(read.compare(0, std::min(cut, read.size()), bytes, 0, std::min(cut, read.size())) == 0) << cut;
    reader.Close();

    // The next file is read as usual.
    ASSERT_TRUE(reader.Open(Native(path)));
    EXPECT_EQ(reader.size(), cut);
    EXPECT_TRUE(reader.Take(cut, [](const char*, std::size_t) {}));
  }
}

TEST(MappedFileReader, OnlyRegularFilesAreOpened) {
  QTemporaryDir dir;
  ASSERT_EQ(::mkfifo(Native(dir.filePath("pipe")).c_str(), 0600), 0);
  for (const char* name : {"pipe", "missing", "."}) {
    MappedFileReader reader;
    EXPECT_FALSE(reader.Open(Native(dir.filePath(name)))) << name;
  }
}

}  // namespace
