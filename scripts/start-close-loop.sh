#!/usr/bin/env bash
# Starts and closes the program many times in a row and counts the exit codes: every run must end
# with 0. The update check and the cloud notes service point at a stand-in server on 127.0.0.1 that
# answers after a random pause, so runs end while requests are under way. Half the runs start in
# cloud mode (the first list refresh starts at once). Each run is closed either as soon as start-up
# is done (KAVELIN_QUIT_WHEN_IDLE) or by SIGTERM at a random moment.
# usage: scripts/start-close-loop.sh [path/to/kavelin] [runs per mode, default 100]
set -uo pipefail

exe=$(realpath "${1:-build/kavelin}")
runs=${2:-100}
work=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# The stand-in: the shared update note (same version, no tip: no box) for POST, an empty note list
# page for GET; each answer after 0 to 0.4 s.
python3 - "$work/port" <<'PY' &
import http.server, random, sys, time
class Answer(http.server.BaseHTTPRequestHandler):
    def answer(self, body):
        time.sleep(random.uniform(0, 0.4))
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.answer("<html><body>no notes</body></html>")
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.answer("软件名:Kavelin 版本号:0.7x== 更新内容:none== 下载地址:none== 结束")
    def log_message(self, *args):
        pass
class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a request the program cut short on its way out
server = Server(("127.0.0.1", 0), Answer)
open(sys.argv[1], "w").write(str(server.server_address[1]))
server.serve_forever()
PY
server=$!
for _ in $(seq 1 100); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

export LANG=C.UTF-8 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QTWEBENGINE_DISABLE_SANDBOX=1
export KAVELIN_SHARE_URL=$base KAVELIN_CLOUD_URL=$base
unset KAVELIN_NO_UPDATE_CHECK

declare -A codes
total=0
failed=0
for mode in local cloud; do
  for run in $(seq 1 "$runs"); do
    home="$work/home-$mode-$run"
    mkdir -p "$home"
    if [ "$mode" = cloud ]; then
      # The settings file (GBK): cloud mode with a complete session, so the refresh starts at start-up.
      python3 - "$home/Documents/morvek/soft/Kavelin/Kavelin.ini" <<'PY'
import os, sys
os.makedirs(os.path.dirname(sys.argv[1]), exist_ok=True)
open(sys.argv[1], "wb").write("[morvek]\r\n笔记模式=1\r\nsid=standin\r\ncookie=a=b\r\n".encode("gbk"))
PY
    fi
    if (( run % 2 )); then
      HOME="$home" XDG_CONFIG_HOME="$home/.config" KAVELIN_QUIT_WHEN_IDLE=1 "$exe" >"$home/log" 2>&1
      code=$?
    else
      HOME="$home" XDG_CONFIG_HOME="$home/.config" "$exe" >"$home/log" 2>&1 &
      pid=$!
      sleep "0.$(( RANDOM % 9 + 2 ))"
      kill -TERM "$pid" 2>/dev/null
      wait "$pid"
      code=$?
    fi
    total=$((total + 1))
    codes[$code]=$(( ${codes[$code]:-0} + 1 ))
    if [ "$code" != 0 ]; then
      failed=$((failed + 1))
      echo "run $mode $run: exit code $code"
      tail -5 "$home/log"
    fi
    rm -rf "$home"
  done
done
for code in "${!codes[@]}"; do echo "exit code $code: ${codes[$code]} runs"; done
echo "$total runs, $failed not 0"
[ "$failed" = 0 ]
