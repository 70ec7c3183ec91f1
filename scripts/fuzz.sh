#!/usr/bin/env bash
# Builds every libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for SECONDS: the text helpers and codecs, the backup stream reader, the JSON formatter.
# Usage: scripts/fuzz.sh [SECONDS]        (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
cd "$root"
"$root/scripts/install-deps.sh" extras

for target in text:tests/text/fuzz restore:tests/backup/fuzz; do
  name=${target%%:*} dir=${target#*:}
  build="$root/build-fuzz-$name"
  cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKAVELIN_FUZZ=ON >/dev/null
  cmake --build "$build"
  mkdir -p "$build/corpus"
  echo "== ${name}_fuzz for ${seconds}s"
  "$build/${name}_fuzz" -max_total_time="$seconds" -max_len=4096 "$build/corpus"
done
echo "== json_native_fuzz for ${seconds}s"
"$root/scripts/fuzz-json.sh" "$seconds" "$root/build-fuzz-json"
