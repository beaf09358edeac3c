#!/usr/bin/env bash
# Every caption, button and message the help page quotes (“...”) is one the
# program has, so that the help never sends a user looking for a button
# that does not exist.
set -uo pipefail
export LC_ALL=C.UTF-8
root="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep -o '“[^”]*”' "$root/resources/readme.htm" | sed -e 's/^“//' -e 's/”$//' -e 's/&amp;/\&/g' |
  sort -u >"$work/quoted"
find "$root/src/" \( -name '*.cpp' -o -name '*.h' \) -exec grep -ohF -f "$work/quoted" {} + |
  sort -u >"$work/found"
missing=$(comm -23 "$work/quoted" "$work/found")
if [ -n "$missing" ]; then
  while IFS= read -r caption; do
    echo "the help names “$caption”, which the program does not have"
  done <<<"$missing"
  exit 1
fi
echo "$(wc -l <"$work/quoted") captions, all in the program"
