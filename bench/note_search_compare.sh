#!/usr/bin/env bash
# "全文搜索" beside `rg --count --fixed-strings` (ripgrep) on the same folder of 10,000 UTF-8 notes,
# about 100 MB, runs interleaved: a word in few notes, a Chinese word in most, an ASCII word in every
# note. Then the same notes in GBK, which no peer reads (our search alone). Prints median wall times,
# their ratio, peak RSS, and whether both found the same lines in the same notes, with the load
# average before and after. Every run is a fresh process over a warm file cache.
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
import os, random, statistics, subprocess, sys, time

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

def run(command, cwd):
    start = time.perf_counter()
    # No standard input: ripgrep given none of its own searches it instead of the folder.
    out = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, check=False).stdout
    return time.perf_counter() - start, out

def counts(out):
    return sorted(l for l in out.decode("utf-8").splitlines() if l)

def peak_mib(command, cwd):
    out = subprocess.run([os.path.join(work, "peak")] + command, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, check=True).stdout
    return int(out) / 1024

print("load before:", open("/proc/loadavg").read().split()[:3])
print(f"UTF-8 folder: 10,000 notes, {megabytes(utf8):.0f} MB; GBK folder: 10,000 notes, {megabytes(gbk):.0f} MB")
for word, what in (("量子纠缠", "in few notes"), ("项目进度", "in most notes"), ("release", "in every note")):
    commands = {"kavelin": [probe, ".", word], "rg --count": ["rg", "--count", "--fixed-strings", word]}
    times = {name: [] for name in commands}
    outputs = {}
    for name, command in commands.items():
        run(command, utf8)  # warm the cache
    for _ in range(runs):
        for name, command in commands.items():
            seconds, outputs[name] = run(command, utf8)
            times[name].append(seconds)
    medians = {name: statistics.median(t) for name, t in times.items()}
    same = counts(outputs["kavelin"]) == counts(outputs["rg --count"])
    print(f"\n{word} ({what}, {len(counts(outputs['rg --count']))} notes; {runs} interleaved runs)")
    for name, command in commands.items():
        print(f"  {name:11} median {medians[name] * 1000:7.1f} ms   peak RSS {peak_mib(command, utf8):6.1f} MiB")
    print(f"  ratio kavelin / rg: {medians['kavelin'] / medians['rg --count']:.2f}   same counts: {same}")

print("\nGBK folder, our search alone")
for word in ("量子纠缠", "项目进度", "release"):
    run([probe, ".", word], gbk)
    samples = [run([probe, ".", word], gbk) for _ in range(runs)]
    notes = len(counts(samples[-1][1]))
    median = statistics.median(s for s, _ in samples)
    print(f"  {word:8} median {median * 1000:7.1f} ms   peak RSS {peak_mib([probe, '.', word], gbk):6.1f} MiB"
          f"   {notes} notes")
print("\nload after:", open("/proc/loadavg").read().split()[:3])
PY
