#!/usr/bin/env bash
# Builds the libFuzzer target for the JSON formatter's native path with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs it. Needs clang and libclang-rt-14-dev.
# Usage: scripts/fuzz-json.sh [SECONDS] [BUILD_DIR]      (default: 60 seconds, build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${2:-$root/build-fuzz}
mkdir -p "$build/corpus"
cd "$root"

# The engine path is built in directly (the program reaches it through the script engine module).
sources=(src/objects/strict_json_*.cpp src/objects/json_escapes.cpp
         src/objects/json_formatter.cpp src/objects/json_encoder.cpp src/objects/script_engine_service.cpp
         src/platform/optional_module.cpp src/platform/module_folders.cpp src/platform/file_system.cpp
         src/objects/script/json_engine_format.cpp
         src/objects/script/json_object.cpp src/objects/script/script_engine.cpp
         src/objects/script/json_engine_encoder.cpp src/text/*.cpp)
/usr/lib/qt6/libexec/moc -I src src/objects/script/json_engine_encoder.cpp -o "$build/json_engine_encoder.moc"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fPIC
       -I src -I "$build" $(pkg-config --cflags Qt6Core Qt6Qml))
clang++ "${flags[@]}" tests/fuzz/json_native_fuzz.cpp "${sources[@]}" -o "$build/json_native_fuzz" \
  $(pkg-config --libs Qt6Core Qt6Qml)

# A few seeds that reach the interesting corners: escapes, reordered members, repeats, deep nesting.
printf '%s' '{"b":1,"2":[true,false,null],"a":{"x":"\u00e9\n\ud83d\ude00"},"1":-0.5e+3}' > "$build/corpus/seed1"
printf '%s' '[{"k":1,"k":{"k":[]}},"\u2028\u00ad\ufeff",{"10":{},"9":[]}]' > "$build/corpus/seed2"
printf '%s' '[[[[[[[["deep"]]]]]]]]' > "$build/corpus/seed3"
printf '%s' '{"\u0061":"a","a":"b","__proto__":{"c":"d"}}' > "$build/corpus/seed4"

export ASAN_OPTIONS=detect_leaks=0
"$build/json_native_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=20 "$build/corpus"
