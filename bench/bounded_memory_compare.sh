#!/usr/bin/env bash
# Peak memory of the commands on inputs that used to grow without bound:
# - `kavelin request` of a large answer (1 GiB by default) from a local server, beside `curl -s`;
#   the answer is streamed to standard output, so the peak stays the same whatever its size;
# - the same for a mostly-Chinese UTF-8 page (32 MiB by default), whose text is converted as it streams;
# - `kavelin format-json` of '[' x N then ']' x N (N = 1,000,000 by default), whose indents make
#   the output grow with the square of the depth: the first GiB of it is read, then the pipe closes.
# Prints the bytes written, the time and the peak RSS (GNU time) of each run.
# Usage: bench/bounded_memory_compare.sh [BUILD_DIR] [ANSWER_MIB] [DEPTH] [CHINESE_MIB]
set -euo pipefail
build=${1:-build}
mib=${2:-1024}
depth=${3:-1000000}
chinese_mib=${4:-32}
kavelin=$(cd "$build" && pwd)/kavelin
[ -x "$kavelin" ] || { echo "no kavelin in $build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 1; }
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# A server answering GET / with MIB mebibytes of letters and GET /chinese with CHINESE_MIB mebibytes
# of a UTF-8 page of Chinese lines, sent as fast as the reader takes them.
cat > "$work/server.py" <<'PY'
import http.server, socketserver, sys
sizes = {"/": int(sys.argv[1]) << 20, "/chinese": int(sys.argv[2]) << 20}
line = "<p>中文的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志世金增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗完类八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际商非验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲快效斯院查江型眼王按格养易置派层片始却专状育厂京识适属圆包火住调满县局照参红细引听该铁价严，。\n".encode("utf-8")
head = b'<html><head><meta charset="utf-8"></head><body>\n'
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        chinese = self.path == "/chinese"
        size = sizes["/chinese" if chinese else "/"]
        block = line * ((1 << 20) // len(line) + 1) if chinese else b"k" * (1 << 20)
        self.send_response(200)
        self.send_header("Content-Type", "text/html" if chinese else "text/plain")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        left = size
        try:
            if chinese:
                self.wfile.write(head)
                left -= len(head)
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
python3 "$work/server.py" "$mib" "$chinese_mib" > "$work/port" &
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

echo "request of a ${chinese_mib} MiB mostly-Chinese UTF-8 page:"
measure "kavelin request" "$kavelin" request "${url}chinese"
command -v curl > /dev/null && measure "curl -s" curl -s "${url}chinese"

echo "format-json of ${depth} nested arrays (first GiB of output):"
python3 -c "import sys; sys.stdout.write('[' * $depth + ']' * $depth)" > "$work/deep.json"
/usr/bin/time -f "%e %M" -o "$work/time" "$kavelin" format-json "$work/deep.json" 2>/dev/null | head -c 1073741824 | wc -c > "$work/bytes" || true
read -r seconds kib < <(tail -1 "$work/time")
printf '%-34s %12s bytes %8s s %10s KiB peak RSS\n' "kavelin format-json" "$(cat "$work/bytes")" "$seconds" "$kib"
