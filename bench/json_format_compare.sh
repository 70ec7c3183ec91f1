#!/usr/bin/env bash
# `kavelin format-json` beside `jq .` (and python's json.tool and node on the large document) on
# generated JSON documents like an API answer, runs interleaved: 1 MB, where start-up counts, and a
# large one. Prints median wall times, their ratio to jq, peak RSS and the output's size, with the
# load average before and after.
# Usage: bench/json_format_compare.sh [BUILD_DIR] [MEGABYTES] [OTHER_KAVELIN]
# MEGABYTES is the size of the large document (default 20). OTHER_KAVELIN, when given, is a second
# build of the program (for example an older one) measured in the same rounds.
set -euo pipefail
build=${1:-build}
megabytes=${2:-20}
other=${3:-}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Peak RSS is read by a small C program starting the command (bench/peak_rss.c).
cc -O2 -o "$work/peak" "$(dirname "$0")/peak_rss.c"

python3 - "$work" "$megabytes" <<'PY'
import json, os, random, sys

work, megabytes = sys.argv[1], int(sys.argv[2])

def write_document(path, megabytes):
    # Records like an API answer: numbers, texts with escapes and non-ASCII characters, nesting.
    random.seed(7)
    words = ["alpha", "beta", "gamma", "\u4e2d\u6587", "na\u00efve", "tab\there", "quote\"d", "emoji \U0001F600",
             "line\nbreak", "\u00e9t\u00e9"]
    parts, size, i = [], 0, 0
    while size < megabytes * 1_000_000:
        item = {
            "id": i,
            "name": "%s %d" % (random.choice(words), random.randint(0, 10**6)),
            "price": round(random.uniform(0, 1000), 2),
            "ratio": random.random(),
            "active": random.random() < 0.5,
            "tags": [random.choice(words) for _ in range(random.randint(0, 4))],
            "owner": {"login": "user%d" % random.randint(0, 99999), "score": random.randint(-1000, 1000),
                      "note": None},
            "matrix": [[random.randint(0, 9) for _ in range(3)] for _ in range(2)],
        }
        text = json.dumps(item, ensure_ascii=False, separators=(",", ":"))
        parts.append(text)
        size += len(text.encode()) + 1
        i += 1
    with open(path, "w", encoding="utf-8") as f:
        f.write("[" + ",".join(parts) + "]")

# Made by a process of its own, so the measuring process stays small.
write_document(os.path.join(work, "doc1.json"), 1)
write_document(os.path.join(work, "large.json"), megabytes)
PY

python3 - "$kavelin" "$work" "$other" <<'PY'
import os, shutil, statistics, subprocess, sys, time

kavelin, work, other = sys.argv[1], sys.argv[2], sys.argv[3]

def wall(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def peak_mib(command):
    out = subprocess.run([os.path.join(work, "peak")] + command, stdout=subprocess.PIPE, check=True).stdout
    return int(out) / 1024

def output_bytes(command):
    p = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    n = sum(len(block) for block in iter(lambda: p.stdout.read(1 << 20), b""))
    p.wait()
    return n

node_script = ("const fs=require('fs');"
               "process.stdout.write(JSON.stringify(JSON.parse(fs.readFileSync(process.argv[1],'utf8')),null,4))")

def tools(path, slow_peers):
    commands = {"kavelin": [kavelin, "format-json", path]}
    if other:
        commands["other kavelin"] = [other, "format-json", path]
    if shutil.which("jq"):
        commands["jq ."] = ["jq", ".", path]
    if slow_peers:
        commands["python3 json.tool"] = [sys.executable, "-m", "json.tool", path]
        if shutil.which("node"):
            commands["node JSON.stringify"] = ["node", "-e", node_script, path]
    return commands

print("load before:", " ".join(open("/proc/loadavg").read().split()[:3]))
rows = [("1 MB", os.path.join(work, "doc1.json"), 41, False),
        ("large", os.path.join(work, "large.json"), 9, True)]
for title, path, runs, slow_peers in rows:
    commands = tools(path, slow_peers)
    for command in commands.values():  # warm the page cache
        wall(command)
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            times[name].append(wall(command))
    size = os.path.getsize(path)
    print(f"\n{title} document ({size / 1e6:.1f} MB, {runs} interleaved runs)")
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, command in commands.items():
        seconds = medians[name]
        print(f"  {name:20} median {seconds * 1000:8.1f} ms {size / seconds / 1e6:8.0f} MB/s"
              f"   peak RSS {peak_mib(command):7.1f} MiB   output {output_bytes(command) / 1e6:6.1f} MB")
    if "jq ." in medians:
        for name in ("kavelin", "other kavelin"):
            if name in medians:
                print(f"  ratio {name} / jq .: {medians[name] / medians['jq .']:.3f}")
print("\nload after:", " ".join(open("/proc/loadavg").read().split()[:3]))
PY
