// The cloud note listing pattern over a 2 MB note-list page of 2,000 note blocks, one per line:
// through RegexObject (GBK in, GBK groups out), beside pcre2grep -o on the same page and beside
// std::wregex (in a child process, since it can crash on long input; a crash is reported as the
// result). Prints each time and the ratios at the end.
//
// Times are CPU times (ours from the process clock, the peers' from their rusage), so that a busy
// machine does not blur the ratios the way wall-clock times would.

#include "text/qt_codecs.h"
#include "objects/regex_object.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// "#引号" stands for a double quote, as the listing writes its pattern.
const std::string kQuote = "#\xD2\xFD\xBA\xC5";

std::string ListingPattern(const std::string& quote) {
  return "id=" + quote + "star_(.*?)" + quote + ".*?<b class=" + quote + "black normal" + quote +
         ">(.*?)</b>  <span class=" + quote + "graytext" + quote + ">- (.*?)</span>&nbsp;</td><td width=" + quote +
         "10" + quote + "></td><td width=" + quote + "90" + quote + "><span>(.*?)</span>";
}

// One note block per line, about 1 KB each, with Chinese titles and digests in GBK.
const std::string& Page() {
  static const std::string page = [] {
    const std::string title = Utf8ToGbk("会议记录与待办事项");
    const std::string digest = Utf8ToGbk("今天讨论了项目进度，下周继续跟进。");
    std::string filler;
    while (filler.size() < 760) filler += "<td class=\"cell\" style=\"padding:0 4px\"><a href=\"#\">x</a></td>";
    std::string out;
    for (int i = 0; i < 2000; ++i) {
      out += "<tr><td><input type=\"checkbox\" id=\"star_" + std::to_string(100000 + i) + "\" value=\"1\"/></td>" +
             filler + "<td><b class=\"black normal\">" + title + std::to_string(i) +
             "</b>  <span class=\"graytext\">- " + digest +
             "</span>&nbsp;</td><td width=\"10\"></td><td width=\"90\"><span>12:" + std::to_string(10 + i % 50) +
             "</span></td></tr>\n";
    }
    return out;
  }();
  return page;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Waits for a child; returns its CPU seconds and its wait status.
double WaitForChild(pid_t pid, int& status) {
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

const std::string& PageFile() {
  static const std::string path = [] {
    std::string p = "/tmp/kavelin_regex_bench_page_" + std::to_string(getpid()) + ".html";
    std::ofstream(p, std::ios::binary) << Page();
    return p;
  }();
  return path;
}

void BM_RegexObjectListing(benchmark::State& state) {
  const std::string pattern = ListingPattern(kQuote);
  size_t bytes = 0;
  for (auto _ : state) {
    const double begin = ProcessCpuSeconds();
    RegexObject re;
    re.Search(pattern, Page(), false, false, true, true);
    for (int i = 1; i <= re.MatchCount(); ++i)
      for (int k = 1; k <= 4; ++k) bytes += re.GroupText(i, k).size();
    state.SetIterationTime(ProcessCpuSeconds() - begin);
    if (re.MatchCount() != 2000) state.SkipWithError("the listing pattern did not find 2000 notes");
  }
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
}
BENCHMARK(BM_RegexObjectListing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

// The regex tester's road: a Qt text of a million words, every match and group read as a view.
void BM_RegexSearchMillionMatches(benchmark::State& state) {
  QString text;
  text.reserve(8'000'000);
  for (int i = 0; i < 1'000'000; ++i) text += QStringLiteral("w%1 ").arg(i % 1000);
  const QString pattern = QStringLiteral("(\\w)(\\d+)");
  qsizetype total = 0;
  for (auto _ : state) {
    const double begin = ProcessCpuSeconds();
    auto matches = RegexSearch(pattern, text);
    if (!matches || matches->MatchCount() != 1'000'000) state.SkipWithError("expected a million matches");
    if (!matches) break;
    for (int i = 1; i <= matches->MatchCount(); ++i) total += matches->GroupView(i, 2).size();
    state.SetIterationTime(ProcessCpuSeconds() - begin);
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_RegexSearchMillionMatches)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

// Runs a program with its output thrown away; returns its exit status, or -signal, and its CPU time.
int RunQuietly(const std::vector<std::string>& args, double& cpuSeconds) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return 127;
  int status = 0;
  cpuSeconds = WaitForChild(pid, status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

void BM_Pcre2grep(benchmark::State& state) {
  const std::vector<std::string> args = {"pcre2grep", "-o", "-i", "--", ListingPattern("\""), PageFile()};
  for (auto _ : state) {
    double cpu = 0;
    int rc = RunQuietly(args, cpu);
    state.SetIterationTime(cpu);
    if (rc != 0) {
      state.SkipWithError(rc == 127 ? "pcre2grep is not installed (Debian: pcre2-utils)" : "pcre2grep failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
}
BENCHMARK(BM_Pcre2grep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();

// The same search with std::wregex, in a child so that its stack overflow cannot take us down.
void BM_StdWregex(benchmark::State& state) {
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      const std::wstring subject = GbkToQString(Page()).toStdWString();
      const std::wstring pattern = QString::fromUtf8(ListingPattern("\"")).toStdWString();
      std::wregex re(pattern, std::regex::ECMAScript | std::regex::icase);
      int count = 0;
      for (std::wsregex_iterator it(subject.begin(), subject.end(), re), end; it != end; ++it) ++count;
      _exit(count == 2000 ? 0 : 1);
    }
    int status = 0;
    state.SetIterationTime(WaitForChild(pid, status));
    if (WIFSIGNALED(status)) {
      state.SkipWithError(("std::wregex crashed with signal " + std::to_string(WTERMSIG(status))).c_str());
      break;
    }
    if (WEXITSTATUS(status) != 0) {
      state.SkipWithError("std::wregex did not find 2000 notes");
      break;
    }
  }
}
BENCHMARK(BM_StdWregex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Collects the time per iteration of each benchmark to print the ratios after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failures_[run.benchmark_name()] = run.error_message;
      } else if (run.iterations > 0) {
        times_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
  }
  void PrintRatios() const {
    auto find = [&](const std::string& stem) -> double {
      for (const auto& [name, seconds] : times_)
        if (name.rfind(stem, 0) == 0) return seconds;
      return -1;
    };
    const double ours = find("BM_RegexObjectListing");
    const double grep = find("BM_Pcre2grep");
    const double wregex = find("BM_StdWregex");
    std::printf("\nListing pattern over a %.1f MB page of 2000 notes (CPU time per search):\n",
                Page().size() / 1048576.0);
    if (ours > 0) std::printf("  RegexObject   %8.2f ms\n", ours * 1e3);
    if (grep > 0)
      std::printf("  pcre2grep -o  %8.2f ms   RegexObject / pcre2grep = %.2f (target <= 2)\n", grep * 1e3, ours / grep);
    if (wregex > 0)
      std::printf("  std::wregex   %8.2f ms   std::wregex / RegexObject = %.1f\n", wregex * 1e3, wregex / ours);
    for (const auto& [name, message] : failures_) std::printf("  %s: %s\n", name.c_str(), message.c_str());
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, std::string> failures_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  std::remove(PageFile().c_str());
  benchmark::Shutdown();
  return 0;
}
