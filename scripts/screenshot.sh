#!/usr/bin/env bash
# Starts the program under Xvfb with a temporary home, waits for the main window, saves a PNG.
# usage: scripts/screenshot.sh [path/to/kavelin] [out.png] [seconds to wait after the window shows]
# SCREENSHOT_SETUP, when set, is a shell command run first with HOME pointing at the temporary home
# (for example to put a few notes into "$HOME/Documents/morvek/soft/Kavelin/本地笔记/").
# SCREENSHOT_LANG is the program's locale (C.UTF-8 unless given; en_US.UTF-8 shows the English
# interface). SCREENSHOT_ACTION, when set, is a shell command run once the window shows, before the
# grab (for example `xdotool key ctrl+r` to open a tool window); the grab waits the settle time after it.
# SCREENSHOT_WM=1 runs openbox, so windows get frames and are placed apart as on a desktop.
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  # Runs under xvfb-run: start, wait for a visible window, grab the screen, end the program.
  unset LC_ALL LC_MESSAGES
  export LANG=${SCREENSHOT_LANG:-C.UTF-8} KAVELIN_NO_UPDATE_CHECK=1 QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
  if [ "${SCREENSHOT_WM:-}" = 1 ]; then
    openbox & wm=$!
    trap 'kill "$wm" 2>/dev/null || true' EXIT
    sleep 0.5
  fi
  "$exe" & pid=$!
  for _ in $(seq 1 100); do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  sleep "$settle"
  if [ -n "${SCREENSHOT_ACTION:-}" ]; then
    bash -c "$SCREENSHOT_ACTION"
    sleep "$settle"
  fi
  import -window root "$out"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit 0
fi

exe=$(realpath "${1:-build/kavelin}")
out=$(realpath -m "${2:-kavelin.png}")
settle=${3:-2}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export exe out settle HOME="$home" XDG_CONFIG_HOME="$home/.config"
if [ -n "${SCREENSHOT_SETUP:-}" ]; then (cd "$home" && bash -c "$SCREENSHOT_SETUP"); fi
xvfb-run -a -s "-screen 0 1280x800x24" bash "$(realpath "$0")" --inside
echo "$out"
