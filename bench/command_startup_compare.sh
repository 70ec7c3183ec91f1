#!/usr/bin/env bash
# Start-up of the command line: `kavelin --version` against a plain C++ program printing one line,
# `kavelin format-json` of a small document against `jq .`, `kavelin request` of a local page
# against `curl -s`. Runs are interleaved; prints medians, peak RSS and the libraries each process
# loads (the dynamic loader's own count), with the load average before and after.
# Usage: bench/command_startup_compare.sh [BUILD_DIR] [RUNS] [OTHER_KAVELIN]
# OTHER_KAVELIN, when given, is a second build of the program (for example an older one) measured
# in the same rounds.
set -euo pipefail
build=${1:-build}
runs=${2:-200}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
other=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <cstdio>\nint main() { std::puts("Kavelin 0.7x"); }\n' > "$work/plain.cpp"
c++ -O2 -o "$work/plain" "$work/plain.cpp"
# Peak RSS is read by a small C program starting the command (bench/peak_rss.c).
cc -O2 -DDISCARD_STDERR -o "$work/peak" "$(dirname "$0")/peak_rss.c"
python3 - "$kavelin" "$work" "$runs" "$other" <<'PY'
import http.server, os, shutil, statistics, subprocess, sys, threading, time

kavelin, work, runs, other = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
plain = os.path.join(work, "plain")

class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"hello\n"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = f"http://127.0.0.1:{server.server_address[1]}/"
small_json = b'{"name": "Kavelin", "list": [1, 2, 3], "nested": {"a": true, "b": null}}'

def run(command, stdin=b""):
    """Wall time of one process in ms."""
    start = time.perf_counter()
    subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000

def peak_rss(command, stdin=b""):
    """Peak RSS of one process in MiB."""
    out = subprocess.run([os.path.join(work, "peak")] + command, input=stdin,
                         stdout=subprocess.PIPE).stdout
    return int(out) / 1024

def libraries(command, stdin=b""):
    """How many shared objects the dynamic loader loads for the command."""
    env = dict(os.environ, LD_DEBUG="files")
    err = subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         env=env).stderr.decode(errors="replace")
    return sum(1 for line in err.splitlines() if "file=" in line and "[0];  needed by" in line
               or "file=" in line and "dynamically loaded by" in line)

programs = [("kavelin", kavelin)] + ([("other", other)] if other else [])
rows = []  # (label, command, stdin)
for name, exe in programs:
    rows.append((f"{name} --version", [exe, "--version"], b""))
rows.append(("plain C++ line", [plain], b""))
for name, exe in programs:
    rows.append((f"{name} format-json (small)", [exe, "format-json"], small_json))
if shutil.which("jq"):
    rows.append(("jq . (small)", ["jq", "."], small_json))
for name, exe in programs:
    rows.append((f"{name} request", [exe, "request", url], b""))
if shutil.which("curl"):
    rows.append(("curl -s", ["curl", "-s", url], b""))

print(f"load average before: {' '.join(f'{x:.2f}' for x in os.getloadavg())}; {runs} rounds")
times = {label: [] for label, _, _ in rows}
for _ in range(3):  # warm the page cache
    for label, command, stdin in rows:
        run(command, stdin)
for _ in range(runs):
    for label, command, stdin in rows:
        times[label].append(run(command, stdin))
print(f"{'':32} {'median ms':>9} {'peak RSS MiB':>12} {'libraries':>9}")
medians = {}
for label, command, stdin in rows:
    medians[label] = statistics.median(times[label])
    print(f"{label:32} {medians[label]:9.2f} {peak_rss(command, stdin):12.1f} {libraries(command, stdin):9d}")
print(f"ratio kavelin --version / plain C++: {medians['kavelin --version'] / medians['plain C++ line']:.2f}")
if other:
    print(f"ratio other --version / plain C++:   {medians['other --version'] / medians['plain C++ line']:.2f}")
if "jq . (small)" in medians:
    print(f"ratio kavelin format-json / jq:      {medians['kavelin format-json (small)'] / medians['jq . (small)']:.2f}")
if "curl -s" in medians:
    print(f"ratio kavelin request / curl -s:     {medians['kavelin request'] / medians['curl -s']:.2f}")
print(f"load average after: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
server.shutdown()
PY
