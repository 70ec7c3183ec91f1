#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR (as a packager would: stripped, prefix /usr) and runs
# the installed program from there.
# usage: install_test.sh BUILD_DIR SOURCE_DIR [paths-kept]
#   paths-kept: the build keeps source paths in its code (Debug, sanitizers): do not look for them.
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
. "$(dirname "$0")/installed_tree_checks.sh"

destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
if ! DESTDIR="$destdir" cmake --install "$build" --prefix /usr --strip >"$destdir.log" 2>&1; then
  cat "$destdir.log" >&2
  rm -f "$destdir.log"
  echo "FAIL: cmake --install" >&2
  exit 1
fi
rm -f "$destdir.log"

if [ "${3:-}" = paths-kept ]; then
  check_installed_tree "$destdir"
else
  check_installed_tree "$destdir" "$source" "$build"
fi
[ "$failures" -eq 0 ] || exit 1
echo "installed tree passes"
