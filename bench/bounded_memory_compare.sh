#!/usr/bin/env bash
# Peak memory of the commands on inputs that used to grow without bound:
# - `kavelin request` of a large answer (1 GiB by default) from a local server, beside `curl -s`;
#   the answer is streamed to standard output, so the peak stays the same whatever its size;
# - `kavelin format-json` of '[' x N then ']' x N (N = 1,000,000 by default), whose indents make
#   the output grow with the square of the depth: the first GiB of it is read, then the pipe closes.
# Prints the bytes written, the time and the peak RSS (GNU time) of each run.
# Usage: bench/bounded_memory_compare.sh [BUILD_DIR] [ANSWER_MIB] [DEPTH]
set -euo pipefail
build=${1:-build}
mib=${2:-1024}
depth=${3:-1000000}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# A server answering every GET with MIB mebibytes of letters, sent as fast as the reader takes them.
cat > "$work/server.py" <<'PY'
import http.server, socketserver, sys
size = int(sys.argv[1]) << 20
block = b"k" * (1 << 20)
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        left = size
        try:
            while left:
                n = min(left, len(block))
                self.wfile.write(block[:n])
                left -= n
        except (BrokenPipeError, ConnectionResetError):
            pass
    def log_message(self, *args):
        pass
with socketserver.TCPServer(("127.0.0.1", 0), Handler) as httpd:
    print(httpd.server_address[1], flush=True)
    httpd.serve_forever()
PY
python3 "$work/server.py" "$mib" > "$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$work/port")/"

measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" | wc -c > "$work/bytes" || true
  read -r seconds kib < "$work/time"
  printf '%-34s %12s bytes %8s s %10s KiB peak RSS\n' "$label" "$(cat "$work/bytes")" "$seconds" "$kib"
}

echo "request of a ${mib} MiB answer:"
measure "kavelin request" "$kavelin" request "$url"
command -v curl > /dev/null && measure "curl -s" curl -s "$url"

echo "format-json of ${depth} nested arrays (first GiB of output):"
python3 -c "import sys; sys.stdout.write('[' * $depth + ']' * $depth)" > "$work/deep.json"
/usr/bin/time -f "%e %M" -o "$work/time" "$kavelin" format-json "$work/deep.json" 2>/dev/null | head -c 1073741824 | wc -c > "$work/bytes" || true
read -r seconds kib < <(tail -1 "$work/time")
printf '%-34s %12s bytes %8s s %10s KiB peak RSS\n' "kavelin format-json" "$(cat "$work/bytes")" "$seconds" "$kib"
