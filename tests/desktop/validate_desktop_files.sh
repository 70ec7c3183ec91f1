#!/usr/bin/env bash
# The desktop entry, the software-centre description and the backup file types, read by the
# desktop's own tools, and the names that tie them to each other and to the icon.
# usage: validate_desktop_files.sh DESKTOP_DIR APP_ID
set -euo pipefail
dir=$1
id=$2
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# Hints pass (the entry sits in two main categories on purpose); warnings and errors do not.
if ! out=$(desktop-file-validate "$dir/$id.desktop" 2>&1) || grep -Eq ': (warning|error):' <<<"$out"; then
  fail "desktop-file-validate: $out"
fi
if ! out=$(appstreamcli validate --no-net "$dir/$id.metainfo.xml" 2>&1); then
  fail "appstreamcli validate: $out"
fi

# The MIME package as the desktop's database builds it: each extension maps to its type.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/mime/packages"
cp "$dir/$id.mime.xml" "$tmp/mime/packages/$id.xml"
# It reports a file it cannot parse but still exits 0, so anything it says is a failure.
if ! out=$(XDG_DATA_DIRS=$tmp update-mime-database "$tmp/mime" 2>&1) || [ -n "$out" ]; then
  fail "update-mime-database: $out"
fi
for pair in "application/x-kavelin-backup *.ybf" "application/x-kavelin-folder-backup *.ybfs"; do
  read -r type glob <<<"$pair"
  awk -F: -v type="$type" -v glob="$glob" '$2 == type && $3 == glob { found = 1 } END { exit !found }' \
    "$tmp/mime/globs2" || fail "no glob $glob for $type in the MIME database"
done

# The entry opens plain text and every declared backup type; the metainfo names the same types.
entry_value() { sed -n "s/^$1=//p" "$dir/$id.desktop"; }
declared=$(grep -o 'mime-type type="[^"]*"' "$dir/$id.mime.xml" | cut -d'"' -f2)
for type in text/plain $declared; do
  tr ';' '\n' <<<"$(entry_value MimeType)" | grep -qx "$type" || fail "MimeType lacks $type"
done
for type in $declared; do
  grep -q "<mediatype>$type</mediatype>" "$dir/$id.metainfo.xml" || fail "metainfo lacks mediatype $type"
done

# One id names the entry, the icon and the metainfo, and the entry starts the program with files.
[ "$(entry_value Icon)" = "$id" ] || fail "Icon is '$(entry_value Icon)', not $id"
[ -f "$dir/$id.svg" ] || fail "no drawing $id.svg for the icon"
[ "$(entry_value Exec)" = "kavelin %F" ] || fail "Exec is '$(entry_value Exec)'"
grep -q "<id>$id</id>" "$dir/$id.metainfo.xml" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml" ||
  fail "metainfo does not launch $id.desktop"

# Every screenshot the metainfo publishes is kept in the tree.
while read -r url; do
  [ -f "$dir/screenshots/${url##*/}" ] || fail "screenshot ${url##*/} is not in $dir/screenshots"
done < <(grep -o '<image[^>]*>[^<]*</image>' "$dir/$id.metainfo.xml" | sed 's/<[^>]*>//g')
grep -q '<image' "$dir/$id.metainfo.xml" || fail "metainfo has no screenshot"

exit $failed
