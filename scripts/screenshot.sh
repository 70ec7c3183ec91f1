#!/usr/bin/env bash
# Starts the program under Xvfb with a temporary home, waits for the main window, saves a PNG.
# usage: scripts/screenshot.sh [path/to/kavelin] [out.png] [seconds to wait after the window shows]
set -euo pipefail
exe=$(realpath "${1:-build/kavelin}")
out=$(realpath -m "${2:-kavelin.png}")
settle=${3:-2}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

run_inside() {
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" LANG=C.UTF-8 KAVELIN_NO_UPDATE_CHECK=1
  export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
  "$exe" & pid=$!
  for _ in $(seq 1 100); do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  sleep "$settle"
  import -window root "$out"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
export -f run_inside
export exe out settle home
xvfb-run -a -s "-screen 0 1280x800x24" bash -c run_inside
echo "$out"
