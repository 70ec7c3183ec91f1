#!/usr/bin/env bash
# `kavelin regex -g` against `grep -oP` on the same 10 MB input with 1,000,000 matches: best wall
# time of three runs each, and the ratio.
# Usage: bench/regex_command_compare.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
python3 - "$kavelin" <<'PY'
import os, subprocess, sys, tempfile, time

kavelin = sys.argv[1]
with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "input.txt")
    with open(path, "w") as f:
        for i in range(1_000_000):
            f.write("id%06d;\n" % (i % 100000))

    def best(command):
        times, lines = [], 0
        for _ in range(3):
            start = time.perf_counter()
            out = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout
            times.append(time.perf_counter() - start)
            lines = out.count(b"\n")
        return min(times), lines

    ours, matches = best([kavelin, "regex", "-g", r"id(\d+)", path])
    theirs, _ = best(["grep", "-oP", r"id(\d+)", path])
    print(f"kavelin regex -g: {ours:.3f} s ({matches} matches)")
    print(f"grep -oP:         {theirs:.3f} s")
    print(f"ratio:            {ours / theirs:.2f}")
PY
