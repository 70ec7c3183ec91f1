#!/usr/bin/env bash
# Runs every benchmark program that the build produced.
set -euo pipefail
build=${1:-build}
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2
done
# Start-up once more as on a desktop: on X11, where the window system's own costs weigh in.
if command -v xvfb-run >/dev/null && [ -x "$build/bench/startup_bench" ]; then
  echo "== startup_bench (X11 under Xvfb)"
  xvfb-run -a -s "-screen 0 1280x800x24" env KAVELIN_BENCH_PLATFORM=xcb "$build/bench/startup_bench"
fi
for script in "$(dirname "$0")"/../bench/*.sh; do
  [ -x "$script" ] || continue
  echo "== $(basename "$script")"
  "$script" "$build"
done
