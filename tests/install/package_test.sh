#!/usr/bin/env bash
# Unpacks the Debian package `make package` made (dpkg -x, nothing installed on the machine) and
# runs the unpacked program as the install test does; checks the package's listing, its Depends and
# its copyright file. Exits 77 (skipped) when no package has been built.
# usage: package_test.sh PACKAGE_DIR SOURCE_DIR
set -uo pipefail
package_dir=$1
source=$(realpath "$2")
. "$(dirname "$0")/installed_tree_checks.sh"

deb=$(ls -t "$package_dir"/kavelin_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  echo "skipped: no package in $package_dir (make package builds one)"
  exit 77
fi
echo "package: $deb ($(date -r "$deb" '+%F %T'))"
build=$(realpath "$(dirname "$deb")")

listing=$(dpkg-deb -c "$deb")
for forbidden in "$source" "$build"; do
  ! grep -qF "$forbidden" <<<"$listing" || fail "the package's listing names $forbidden"
done

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# libcurl and libcrypto are opened by name, the plugins are found at run time: none of them is
# seen by dpkg-shlibdeps, which adds the linked libraries (Qt's among them).
for needed in libcurl4 libssl3 qt6-qpa-plugins gstreamer1.0-plugins-good libqt6webenginecore6-bin qt6-translations-l10n \
  libqt6widgets6 libqt6webenginewidgets6 libpcre2-16-0 libc6; do
  grep -qE "(^|[ ,|])$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked" || fail "dpkg -x"
grep -q "^License: GPL-3.0-or-later" "$unpacked/usr/share/doc/kavelin/copyright" 2>/dev/null ||
  fail "no copyright file with License: GPL-3.0-or-later"

check_installed_tree "$unpacked" "$source" "$build"
[ "$failures" -eq 0 ] || exit 1
echo "package passes"
