#!/usr/bin/env bash
# `kavelin format-json` against jq, python's json.tool and node on one generated 20 MB JSON document:
# best wall time of three runs and peak memory of each, with ratios.
# Usage: bench/json_format_compare.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
build=${1:-build}
megabytes=${2:-20}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The document is made by a process of its own, so the measuring process stays small (a child's peak
# memory counts what it had before it started the tool).
python3 - "$work/doc.json" "$megabytes" <<'PY'
import json, random, sys

path, megabytes = sys.argv[1], int(sys.argv[2])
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
        "owner": {"login": "user%d" % random.randint(0, 99999), "score": random.randint(-1000, 1000), "note": None},
        "matrix": [[random.randint(0, 9) for _ in range(3)] for _ in range(2)],
    }
    text = json.dumps(item, ensure_ascii=False, separators=(",", ":"))
    parts.append(text)
    size += len(text.encode()) + 1
    i += 1
with open(path, "w", encoding="utf-8") as f:
    f.write("[" + ",".join(parts) + "]")
PY
echo '[]' > "$work/tiny.json"

python3 - "$kavelin" "$work" <<'PY'
import os, shutil, subprocess, sys, time

kavelin, work = sys.argv[1], sys.argv[2]
doc_path = os.path.join(work, "doc.json")
tiny_path = os.path.join(work, "tiny.json")

input_bytes = os.path.getsize(doc_path)

def measure(argv, runs=3):
    """Best wall time in seconds and the largest peak resident set in bytes over `runs` runs."""
    best, peak = None, 0
    for _ in range(runs):
        with open(os.devnull, "wb") as sink:
            start = time.perf_counter()
            process = subprocess.Popen(argv, stdout=sink, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            elapsed = time.perf_counter() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            return None, None
        best = elapsed if best is None else min(best, elapsed)
        peak = max(peak, usage.ru_maxrss * 1024)
    return best, peak

node_script = ("const fs=require('fs');"
               "process.stdout.write(JSON.stringify(JSON.parse(fs.readFileSync(process.argv[1],'utf8')),null,4))")
tools = [("kavelin format-json", [kavelin, "format-json", doc_path])]
if shutil.which("jq"):
    tools.append(("jq .", ["jq", ".", doc_path]))
tools.append(("python3 -m json.tool", [sys.executable, "-m", "json.tool", doc_path]))
if shutil.which("node"):
    tools.append(("node JSON.stringify", ["node", "-e", node_script, doc_path]))

print("input: %.1f MB" % (input_bytes / 1e6))
print("%-22s %9s %12s %10s %12s" % ("tool", "time (s)", "vs kavelin", "peak (MB)", "peak/input"))
results = {}
for name, argv in tools:
    seconds, peak = measure(argv)
    if seconds is None:
        print("%-22s failed" % name)
        continue
    results[name] = (seconds, peak)
    base = results["kavelin format-json"][0]
    print("%-22s %9.3f %11.2fx %10.1f %11.2fx" % (name, seconds, seconds / base, peak / 1e6, peak / input_bytes))

_, baseline = measure([kavelin, "format-json", tiny_path], runs=1)
k_time, k_peak = results["kavelin format-json"]
print("kavelin on an empty array: peak %.1f MB (libraries loaded by the executable)" % (baseline / 1e6))

checks = [("peak memory under 5x the input", k_peak < 5 * input_bytes)]
if "jq ." in results:
    checks.append(("at most a quarter of jq's time", k_time <= results["jq ."][0] / 4))
if "node JSON.stringify" in results:
    checks.append(("faster than node", k_time < results["node JSON.stringify"][0]))
for label, ok in checks:
    print("%-32s %s" % (label + ":", "yes" if ok else "NO"))
PY
