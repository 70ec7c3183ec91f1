#!/usr/bin/env bash
# Checks an installed tree the way a user meets it: ROOT holds usr/bin/kavelin and the rest of the
# install under usr/. Runs the program from there with a temporary home and no module folder from
# the environment, so it can only find what was installed. Sourced by install_test.sh and
# package_test.sh, which call check_installed_tree ROOT [FORBIDDEN_PATH...]: no installed file may
# name one of the forbidden paths (the source and build folders). An empty FORBIDDEN list skips
# that check (a Debug or sanitizer build keeps source paths in its code).

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs the installed program in a clean environment: temporary home, no display, no outside service.
run_installed() {
  env -u KAVELIN_MODULE_DIR -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen KAVELIN_NO_UPDATE_CHECK=1 \
    KAVELIN_CLOUD_URL=http://127.0.0.1:9 KAVELIN_SHARE_URL=http://127.0.0.1:9 \
    "$program" "$@"
}

expect_missing_module_message() {  # module-file stderr-file
  grep -qF "$1" "$2" && grep -qF "$module_folder" "$2" ||
    fail "a missing $1 is not named with the folder it was looked for in: $(cat "$2")"
  ! grep -q "invalid JSON" "$2" || fail "a missing $1 is blamed on the input: $(cat "$2")"
}

check_installed_tree() {
  local root=$1
  shift
  program="$root/usr/bin/kavelin"
  home=$(mktemp -d)
  local out="$home/out" err="$home/err"
  [ -x "$program" ] || { fail "no executable at usr/bin/kavelin"; return; }
  module_folder=$(dirname "$(find "$root/usr/lib" -name kavelin_window.so -print -quit)")
  [ -n "$module_folder" ] && [ "$module_folder" != . ] || { fail "no modules under usr/lib"; return; }
  echo "modules installed in ${module_folder#"$root"}"

  # Only the program, its modules and shared data are installed; no note that names a build folder.
  local stray
  stray=$(cd "$root" && find . -type f ! -path './usr/bin/kavelin' ! -path "./${module_folder#"$root/"}/*" \
    ! -path './usr/share/*')
  [ -z "$stray" ] || fail "unexpected installed files: $stray"

  for forbidden in "$@"; do
    local naming
    naming=$(grep -rlaF "$forbidden" "$root" || true)
    [ -z "$naming" ] || fail "installed files name $forbidden: $naming"
  done
  [ $# -gt 0 ] || echo "note: build paths not checked (a Debug or sanitizer build keeps them)"

  [ "$(run_installed --version)" = "Kavelin 0.7x" ] || fail "--version printed: $(run_installed --version)"

  # Not strict JSON: formatted by the script engine module.
  printf '{a:1}' | run_installed format-json >"$out" 2>"$err" || fail "format-json {a:1} failed: $(cat "$err")"
  [ "$(cat "$out")" = $'{\n    "a": 1\n}' ] || fail "format-json {a:1} printed: $(cat "$out")"

  # The window starts, runs its start-up (which makes the data folder) and closes.
  if ! KAVELIN_QUIT_WHEN_IDLE=1 run_installed >"$out" 2>"$err"; then
    fail "the window did not start and close cleanly: $(cat "$err")"
  fi
  [ -d "$home/Documents/morvek/soft/Kavelin" ] || fail "the window's start-up did not make the data folder"

  # A missing module is named, with where it was looked for; the input is not blamed.
  local module
  for case in "script_engine:format-json" "format_json_engine:format-json" "format_json_command:format-json" "window:"; do
    module=kavelin_${case%%:*}.so
    mv "$module_folder/$module" "$home/$module"
    # shellcheck disable=SC2086  # the window case has no command word
    if printf '{a:1}' | run_installed ${case#*:} >"$out" 2>"$err"; then
      fail "runs without $module"
    fi
    expect_missing_module_message "$module" "$err"
    mv "$home/$module" "$module_folder/$module"
  done

  # The desktop entry and the metainfo, once the tree installs them.
  local entries metainfo
  entries=$(find "$root/usr/share/applications" -name '*.desktop' 2>/dev/null)
  metainfo=$(find "$root/usr/share/metainfo" -name '*.xml' 2>/dev/null)
  if [ -z "$entries" ]; then
    echo "note: no desktop entry installed yet: desktop-file-validate not run"
  fi
  for entry in $entries; do
    desktop-file-validate "$entry" || fail "desktop-file-validate ${entry#"$root"}"
  done
  if [ -z "$metainfo" ]; then
    echo "note: no AppStream metainfo installed yet: appstreamcli validate not run"
  fi
  for file in $metainfo; do
    appstreamcli validate --no-net "$file" || fail "appstreamcli validate ${file#"$root"}"
  done

  rm -rf "$home"
}
