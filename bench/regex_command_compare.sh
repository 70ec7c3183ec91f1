#!/usr/bin/env bash
# `kavelin regex -g` beside `pcre2grep -o` on the same inputs, runs interleaved: a 4 MB note-list
# page with 2,000 matches of the listing pattern, 10 MB with 1,000,000 matches of `id(\d+)`, and
# 109 MB of the same. Prints median wall times, their ratio, peak RSS and the match counts, with
# the load average before and after.
# Usage: bench/regex_command_compare.sh [BUILD_DIR] [OTHER_KAVELIN]
# OTHER_KAVELIN, when given, is a second build of the program (for example an older one) measured
# in the same rounds.
set -euo pipefail
build=${1:-build}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
command -v pcre2grep >/dev/null || { echo "pcre2grep is missing (scripts/install-deps.sh)" >&2; exit 1; }
other=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Peak RSS is read by a small C program starting the command (bench/peak_rss.c).
cc -O2 -o "$work/peak" "$(dirname "$0")/peak_rss.c"
python3 - "$kavelin" "$work" "$other" <<'PY'
import os, statistics, subprocess, sys, time

kavelin, work, other = sys.argv[1], sys.argv[2], sys.argv[3]

def write_page(path):
    # One note block per line, about 2 KB each, Chinese titles and digests in UTF-8.
    filler = ""
    while len(filler) < 1700:
        filler += '<td class="cell" style="padding:0 4px"><a href="#">x</a></td>'
    with open(path, "w", encoding="utf-8") as f:
        for i in range(2000):
            f.write(f'<tr><td><input type="checkbox" id="star_{100000 + i}" value="1"/></td>{filler}'
                    f'<td><b class="black normal">会议记录与待办事项{i}</b>  <span class="graytext">- '
                    f'今天讨论了项目进度，下周继续跟进。</span>&nbsp;</td><td width="10"></td><td width="90">'
                    f'<span>12:{10 + i % 50}</span></td></tr>\n')

def write_ids(path, lines):
    chunk = "".join("id%06d;\n" % (i % 100000) for i in range(100000))
    with open(path, "w") as f:
        for _ in range(lines // 100000):
            f.write(chunk)

listing = ('id="star_(.*?)".*?<b class="black normal">(.*?)</b>  <span class="graytext">- (.*?)</span>'
           '&nbsp;</td><td width="10"></td><td width="90"><span>(.*?)</span>')
page, ids10, ids109 = (os.path.join(work, n) for n in ("page.html", "ids10.txt", "ids109.txt"))
write_page(page)
write_ids(ids10, 1_000_000)
write_ids(ids109, 10_900_000)

def wall(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def peak_mib(command):
    out = subprocess.run([os.path.join(work, "peak")] + command, stdout=subprocess.PIPE, check=True).stdout
    return int(out) / 1024

def count_lines(command):
    p = subprocess.Popen(command, stdout=subprocess.PIPE)
    n = sum(block.count(b"\n") for block in iter(lambda: p.stdout.read(1 << 20), b""))
    p.wait()
    return n

print("load before:", open("/proc/loadavg").read().split()[:3])
rows = [("4 MB list page, 2,000 matches", listing, page, 15),
        ("10 MB, 1M matches id(\\d+)", r"id(\d+)", ids10, 9),
        ("109 MB, 10.9M matches id(\\d+)", r"id(\d+)", ids109, 5)]
for title, pattern, path, runs in rows:
    commands = {"kavelin": [kavelin, "regex", "-g", pattern, path],
                "pcre2grep -o": ["pcre2grep", "-o", pattern, path]}
    if other:
        commands["other kavelin"] = [other, "regex", "-g", pattern, path]
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(wall(command))
    print(f"\n{title} ({os.path.getsize(path) / 1e6:.1f} MB, {runs} interleaved runs)")
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, command in commands.items():
        print(f"  {name:14} median {medians[name] * 1000:8.1f} ms   peak RSS {peak_mib(command):7.1f} MiB"
              f"   {count_lines(command):>9} lines")
    print(f"  ratio kavelin / pcre2grep -o: {medians['kavelin'] / medians['pcre2grep -o']:.2f}")
    if other:
        print(f"  ratio other kavelin / pcre2grep -o: {medians['other kavelin'] / medians['pcre2grep -o']:.2f}")
print("\nload after:", open("/proc/loadavg").read().split()[:3])
PY
