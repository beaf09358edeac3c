#!/usr/bin/env bash
# A program folder laid out by an older build, which kept no record of the
# files it shipped: a file there that differs from the shipped one is the
# user's (the notepad, an edited report template) and stays; a file equal
# to the shipped one or missing is laid out, and from then on the record
# lets a later shipped change through to the files the user left alone.
#
#   lay_out_without_record_test.sh SOURCE_DIR
set -uo pipefail
src=$1
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/resources/report" "$work/program/report"
echo "便签 1" >"$work/resources/note.rtf"
echo "报表 1" >"$work/resources/report/a.html"
echo "报表 B" >"$work/resources/report/b.html"
echo "报表 C" >"$work/resources/report/c.html"
# What the older build left, with the user's changes.
echo "用户的便签" >"$work/program/note.rtf"
echo "用户设计的报表" >"$work/program/report/a.html"
echo "报表 B" >"$work/program/report/b.html"

lay_out() {
  cmake -DSOURCE="$work/resources" -DDEST="$work/program" -DSHIPPED="$work/shipped" \
    -P "$src/cmake/lay_out_resources.cmake" >"$work/out.log" 2>&1 || fail "the layout step failed: $(cat "$work/out.log")"
}
lay_out
[ "$(cat "$work/program/note.rtf")" = "用户的便签" ] || fail "the notepad was written over"
[ "$(cat "$work/program/report/a.html")" = "用户设计的报表" ] || fail "the edited template was written over"
[ "$(cat "$work/program/report/b.html")" = "报表 B" ] || fail "an unchanged template changed"
[ "$(cat "$work/program/report/c.html")" = "报表 C" ] || fail "a missing template was not laid out"
grep -q "Kept .*note.rtf" "$work/out.log" || fail "the kept file was not reported: $(cat "$work/out.log")"

echo "报表 B2" >"$work/resources/report/b.html"
echo "报表 1b" >"$work/resources/report/a.html"
lay_out
[ "$(cat "$work/program/report/b.html")" = "报表 B2" ] || fail "a template the user left alone did not take the shipped change"
[ "$(cat "$work/program/report/a.html")" = "用户设计的报表" ] || fail "the edited template was written over later"

if [ "$failures" -eq 0 ]; then echo "layout without a record keeps the user's files: passed"; fi
exit "$failures"
