#!/usr/bin/env bash
# Opening a large note in the main window beside a bare QPlainTextEdit::setPlainText of the same file,
# runs interleaved, one process each: medians of the time to the first screen of text, the time until
# the whole note is in, the longest stall of the event loop, peak memory, and the time per key typed
# at the end afterwards. The load average is printed beside, as a busy machine stretches every figure.
# Peak RSS is the process's whole peak, the program's own start-up memory included ("RSS before" is
# that part), taken after the caret went to the end (Ctrl+End, timed) and the keys were typed; "peak
# in" is the peak when the last of the note was in, before any of that.
# SCINTILLA=1 adds a trial of QScintilla in the same runs (bench/scintilla_open_probe, built when its
# development package is installed): "qsci" fills it a read at a time between events, "qsci bare"
# sets the whole text at once; SCINTILLA_WRAP=none turns its line wrapping off.
# Usage: bench/note_open_compare.sh [BUILD_DIR] [MEGABYTES...]   (default: 20 50)
set -euo pipefail
build=${1:-build}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20 50)
probe=$(cd "$build" && pwd)/bench/note_open_probe
[ -x "$probe" ] || { echo "no bench/note_open_probe in $build" >&2; exit 1; }
scintilla=
if [ "${SCINTILLA:-0}" = 1 ]; then
  scintilla=$(cd "$build" && pwd)/bench/scintilla_open_probe
  [ -x "$scintilla" ] || { echo "no bench/scintilla_open_probe in $build (libqscintilla2-qt6-dev)" >&2; exit 1; }
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} KAVELIN_NO_UPDATE_CHECK=1

python3 - "$probe" "$scintilla" "$work" "${sizes[@]}" <<'PY'
import os, random, shutil, statistics, subprocess, sys, tempfile

probe, scintilla, work, sizes = sys.argv[1], sys.argv[2], sys.argv[3], [int(s) for s in sys.argv[4:]]
MODES = {"window": (probe, "window"), "bare": (probe, "bare")}
if scintilla:
    MODES["qsci"] = (scintilla, "pieces")
    MODES["qsci bare"] = (scintilla, "bare")
RUNS = int(os.environ.get("RUNS", "5"))

def make_note(path, megabytes):
    # Lines of mixed Chinese and ASCII words, UTF-8 with LF line breaks, as bare fromUtf8 reads it too.
    random.seed(3)
    words = ["note", "\u4e2d\u6587", "\u7b14\u8bb0", "line", "text", "\u6570\u636e", "alpha", "\U0001F600"]
    size = 0
    with open(path, "w", encoding="utf-8") as f:
        while size < megabytes * 1_000_000:
            line = " ".join(random.choice(words) for _ in range(random.randint(3, 14))) + "\n"
            f.write(line)
            size += len(line.encode())

def run(mode, path):
    program, argument = MODES[mode]
    # A fresh home each run: the window would otherwise start by opening the note the last run left open.
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share")
    try:
        out = subprocess.run([program, argument, path], capture_output=True, text=True, check=True, env=env).stdout
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return {k: float(v) for k, v in (pair.split("=") for pair in out.split())}

keys = ["first_screen_ms", "loaded_ms", "longest_stall_ms", "peak_rss_mb", "peak_loaded_mb", "rss_before_mb", "end_ms",
        "key_ms"]
for megabytes in sizes:
    path = os.path.join(work, "note%d.txt" % megabytes)
    make_note(path, megabytes)
    file_mb = os.path.getsize(path) / 2**20
    results = {mode: [] for mode in MODES}
    loads = []
    for _ in range(RUNS):
        for mode in MODES:
            results[mode].append(run(mode, path))
        loads.append(os.getloadavg()[0])
    print("%d MB note (%.1f MiB), %d runs each, load %.1f..%.1f" % (megabytes, file_mb, RUNS, min(loads), max(loads)))
    print("  %-9s %12s %10s %14s %10s %9s %10s %9s %11s %9s %8s" % (
        "", "first screen", "all in", "longest stall", "peak in", "in/file", "peak RSS", "RSS/file",
        "RSS before", "Ctrl+End", "per key"))
    med = {}
    for mode in MODES:
        med[mode] = {k: statistics.median(r[k] for r in results[mode]) for k in keys}
        m = med[mode]
        print("  %-9s %9.0f ms %7.0f ms %11.0f ms %6.0f MiB %8.2fx %6.0f MiB %8.2fx %7.0f MiB %6.0f ms %5.3f ms" % (
            mode, m["first_screen_ms"], m["loaded_ms"], m["longest_stall_ms"], m["peak_loaded_mb"],
            m["peak_loaded_mb"] / file_mb, m["peak_rss_mb"], m["peak_rss_mb"] / file_mb, m["rss_before_mb"],
            m["end_ms"], m["key_ms"]))
    print("  window/bare: all in %.2fx, first screen %.2fx, peak in %.2fx, peak RSS %.2fx" % (
        med["window"]["loaded_ms"] / med["bare"]["loaded_ms"],
        med["window"]["first_screen_ms"] / med["bare"]["first_screen_ms"],
        med["window"]["peak_loaded_mb"] / med["bare"]["peak_loaded_mb"],
        med["window"]["peak_rss_mb"] / med["bare"]["peak_rss_mb"]))
PY
