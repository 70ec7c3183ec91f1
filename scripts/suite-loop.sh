#!/usr/bin/env bash
# Runs the whole test suite again and again and stops at the first failure: the way to show that
# no test fails now and then. Start it while the machine is busy (a parallel build, say): races
# show up under load.
# usage: scripts/suite-loop.sh [build folder] [runs]   (defaults: build, 30)
set -uo pipefail
build=${1:-build}
runs=${2:-30}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for i in $(seq 1 "$runs"); do
  start=$(date +%s)
  if ! ctest --test-dir "$build" -j2 --output-on-failure >"$log" 2>&1; then
    echo "run $i of $runs FAILED (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
    grep -E 'Failed|\*\*\*|FAIL!' "$log" | head -n 20
    exit 1
  fi
  echo "run $i of $runs passed in $(($(date +%s) - start)) s (load: $(cut -d' ' -f1-3 /proc/loadavg))"
done
echo "all $runs runs passed"
