// Throughput of the backup pieces, in process: the cipher, reading a deciphered stream into records,
// packing a tree into an enciphered stream, and restoring an image into files. The whole-tree
// comparison with tar and openssl, with peak memory, is bench/backup_compare.sh.
#include "backup/backup_format.h"
#include "backup/backup_walk.h"
#include "backup/backup_writer.h"
#include "backup/rc4.h"
#include "backup/restore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

namespace {

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  return bytes;
}

// The crypto library's RC4 (where it loads) and the loop of our own.
void BM_Rc4(benchmark::State& state) {
  std::string buffer = RandomBytes(64 << 10, 1);
  Rc4 cipher(kBackupKey, state.range(0) ? Rc4::Engine::kOwnLoop : Rc4::Engine::kFastest);
  state.SetLabel(cipher.usesLibrary() ? "crypto library" : "own loop");
  for (auto _ : state) {
    cipher.Apply(buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_Rc4)->Arg(0)->Arg(1);

class NullSink : public RestoreRecordSink {
 public:
  void Begin(std::string_view) override {}
  void Content(std::string_view bytes) override { benchmark::DoNotOptimize(bytes.data()); }
  void Finish(bool) override {}
};

// 64 MB of records of 64 KB random content, read in 64 KB chunks.
void BM_RecordReader(benchmark::State& state) {
  std::string stream;
  std::string content = RandomBytes(64 << 10, 2);
  for (int i = 0; stream.size() < (64u << 20); ++i)
    stream +=
        "/tmp/bench/file" + std::to_string(i) + std::string(kNameSeparator) + content + std::string(kRecordSeparator);
  for (auto _ : state) {
    NullSink sink;
    BackupRecordReader reader(sink);
    for (std::size_t at = 0; at < stream.size(); at += 64 << 10)
      reader.Feed(std::string_view(stream).substr(at, 64 << 10));
    reader.Finish();
    benchmark::DoNotOptimize(reader.kept());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_RecordReader)->Unit(benchmark::kMillisecond);

// A tree of 400 files of 128 KB (50 MB) in 20 folders.
struct Tree {
  QTemporaryDir dir;
  std::size_t bytes = 0;
  Tree() {
    for (int f = 0; f < 400; ++f) {
      QString folder = dir.filePath(QStringLiteral("folder%1").arg(f % 20));
      QDir().mkpath(folder);
      QFile file(folder + QStringLiteral("/file%1.bin").arg(f));
      file.open(QIODevice::WriteOnly);
      std::string content = RandomBytes(128 << 10, static_cast<unsigned>(f));
      file.write(content.data(), static_cast<qint64>(content.size()));
      bytes += content.size();
    }
  }
};

void BM_PackTree(benchmark::State& state) {
  Tree tree;
  for (auto _ : state) {
    BackupFileList files = ListBackupFiles(tree.dir.path());
    std::size_t total = 0;
    WriteBackupStream(files, {}, [&total](const char*, std::size_t size) {
      total += size;
      return true;
    });
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_PackTree)->Unit(benchmark::kMillisecond)->UseRealTime();  // the work runs on threads

void BM_RestoreTree(benchmark::State& state) {
  Tree tree;
  RuntimeBytes image = BuildBackup(tree.dir.path());
  for (auto _ : state) {
    RestoreReport report = RestoreBackup(image);
    if (report.written != 400) state.SkipWithError("not every file was restored");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.bytes));
}
BENCHMARK(BM_RestoreTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
