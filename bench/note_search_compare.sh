#!/usr/bin/env bash
# "全文搜索" beside `rg --count --fixed-strings` (ripgrep) on the same folder of 10,000 UTF-8 notes,
# about 100 MB, runs interleaved: a word in few notes, a Chinese word in most, an ASCII word in every
# note. Then the same notes in GBK, which no peer reads (our search alone). Prints median wall times,
# their ratio, peak RSS, and whether both found the same lines in the same notes, with the load
# average before and after. Every run is a fresh process over a warm file cache. Beside the wall time,
# the processor time of all of a run's threads (median): steadier than the wall time on a busy machine.
#
# What each side does:
#   rg --count        lists the folder, reads every file, counts the lines holding the word (no
#                     encoding decided: the bytes are searched as they are)
#   kavelin --count   the same count, and each note with a hit is also read as the note store reads
#                     it (UTF-8 checked, GBK decoded): the ratio is taken on this row
#   kavelin window    as the search window runs it: every line with matches built (text, column,
#                     match ranges), stopping after the window's 10,000 lines
#   kavelin all lines every line with matches built, without the window's limit
# Usage: bench/note_search_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
probe=$(cd "$build" && pwd)/bench/note_search_probe
[ -x "$probe" ] || { echo "no bench/note_search_probe in $build" >&2; exit 1; }
command -v rg >/dev/null || { echo "rg is missing (scripts/install-deps.sh extras)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/peak" "$(dirname "$0")/peak_rss.c"
python3 - "$probe" "$work" "$runs" <<'PY'
import os, random, resource, statistics, subprocess, sys, time

probe, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(7)
words = ("今天 讨论 项目 进度 下周 继续 跟进 会议 记录 待办 事项 客户 需求 文档 测试 发布 版本 问题 修复 "
         "计划 总结 学习 笔记 读书 电影 旅行 购物 清单 电话 邮件 报告 数据 分析 设计 方案 预算 时间 地点").split()
ascii_words = "alpha beta gamma delta release build deploy server client meeting notes todo review".split()

def line():
    return "".join(rng.choice(words) if rng.random() < 0.8 else " " + rng.choice(ascii_words) + " "
                   for _ in range(rng.randint(4, 14)))

# A pool of lines drawn from for every note; one line in 20,000 gets a rare word.
pool = [line() for _ in range(4000)]

def write_folder(folder, encoding, count=10000, size=10000):
    os.makedirs(folder)
    for i in range(count):
        lines, total = [], 0
        while total < size:
            text = rng.choice(pool)
            if rng.random() < 0.00005:
                text += "量子纠缠"
            lines.append(text)
            total += len(text.encode("utf-8")) + 2
        with open(os.path.join(folder, f"笔记{i:05d}.txt"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode(encoding))

utf8, gbk = os.path.join(work, "utf8"), os.path.join(work, "gbk")
write_folder(utf8, "utf-8")
rng.seed(7)
write_folder(gbk, "gbk")

def megabytes(folder):
    return sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder)) / 1e6

cpu_seconds = {}  # processor time (user + system, every thread) of each run, by command

def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime

def run(command, cwd, record=True):
    cpu = children_cpu()
    start = time.perf_counter()
    # No standard input: ripgrep given none of its own searches it instead of the folder. The
    # window's limit is reported on standard error, not wanted here.
    out = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=False).stdout
    seconds = time.perf_counter() - start
    if record:
        cpu_seconds.setdefault(tuple(command), []).append(children_cpu() - cpu)
    return seconds, out

def cpu_ms(command):
    return statistics.median(cpu_seconds[tuple(command)]) * 1000

def counts(out):
    return sorted(l for l in out.decode("utf-8").splitlines() if l)

def peak_mib(command, cwd):
    out = subprocess.run([os.path.join(work, "peak")] + command, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    return int(out) / 1024

print("load before:", open("/proc/loadavg").read().split()[:3])
print(f"UTF-8 folder: 10,000 notes, {megabytes(utf8):.0f} MB; GBK folder: 10,000 notes, {megabytes(gbk):.0f} MB")
for word, what in (("量子纠缠", "in few notes"), ("项目进度", "in most notes"), ("release", "in every note")):
    commands = {"kavelin --count": [probe, ".", word, "--count"],
                "rg --count": ["rg", "--count", "--fixed-strings", word],
                "kavelin window": [probe, ".", word, "--lines", "10000"],
                "kavelin all lines": [probe, ".", word]}
    times = {name: [] for name in commands}
    outputs = {}
    for name, command in commands.items():
        run(command, utf8, record=False)  # warm the cache
    for _ in range(runs):
        for name, command in commands.items():
            seconds, outputs[name] = run(command, utf8)
            times[name].append(seconds)
    medians = {name: statistics.median(t) for name, t in times.items()}
    same = counts(outputs["kavelin --count"]) == counts(outputs["rg --count"]) == counts(outputs["kavelin all lines"])
    print(f"\n{word} ({what}, {len(counts(outputs['rg --count']))} notes; {runs} interleaved runs)")
    for name, command in commands.items():
        print(f"  {name:17} median {medians[name] * 1000:7.1f} ms   processor {cpu_ms(command):7.1f} ms"
              f"   peak RSS {peak_mib(command, utf8):6.1f} MiB")
    print(f"  ratio kavelin --count / rg --count: {medians['kavelin --count'] / medians['rg --count']:.2f}"
          f"   same counts (and all lines): {same}")

print("\nGBK folder, our search alone (--count)")
for word in ("量子纠缠", "项目进度", "release"):
    command = [probe, ".", word, "--count"]
    run(command, gbk, record=False)
    samples = [run(command, gbk) for _ in range(runs)]
    notes = len(counts(samples[-1][1]))
    median = statistics.median(s for s, _ in samples)
    print(f"  {word:8} median {median * 1000:7.1f} ms   processor {cpu_ms(command):7.1f} ms"
          f"   peak RSS {peak_mib(command, gbk):6.1f} MiB"
          f"   {notes} notes")
print("\nload after:", open("/proc/loadavg").read().split()[:3])
PY
