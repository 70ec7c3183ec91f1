#!/usr/bin/env bash
# The manual page documents exactly the command words `kavelin --help` lists, and every option
# the help names, and renders without warnings.
# usage: man_page_matches_help.sh KAVELIN MAN_PAGE
set -euo pipefail
kavelin=$1
page=$2
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

help=$("$kavelin" --help)
# "usage: kavelin WORD ..." and "       kavelin WORD ...": the word after the name, and both sides
# of "A | B". The window's line ("kavelin [FILE...]", arguments in brackets) gives none.
help_words=$(sed -n 's/^\(usage:\)\{0,1\} *kavelin \([^ ].*\)$/\2/p' <<<"$help" | sed 's/  .*//' |
  tr '|' '\n' | awk 'NF && $1 !~ /^\[/ { print $1 }' | sort -u)
[ -n "$help_words" ] || fail "no command words in --help:
$help"
# The page with troff's hyphen escapes read as hyphens; each command word has a ".SS" heading.
text=$(sed 's/\\-/-/g' "$page")
page_words=$(sed -n 's/^\.SS "kavelin \([^ "]*\).*/\1/p' <<<"$text" | sort -u)
if [ "$help_words" != "$page_words" ]; then
  fail "command words differ (< --help, > manual page):
$(diff <(echo "$help_words") <(echo "$page_words") || true)"
fi

for option in $(grep -oE '(^|[ [])--?[a-z][a-z-]*' <<<"$help" | tr -d ' [' | sort -u); do
  grep -Eq -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || fail "option $option is not in the manual page"
done

if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "man reports: $warnings"
fi

exit $failed
