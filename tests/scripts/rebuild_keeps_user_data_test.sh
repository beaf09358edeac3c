#!/usr/bin/env bash
# A rebuild never writes over what the user wrote in the program folder.
#  1. The account sets: a build tree of its own (only the shipped databases
#     and the program folder's files are built in it, with a copy of the
#     database tool the calling build made, so nothing is compiled again)
#     makes the templates and no set (the sets live in the user's data
#     folder). A set an older build left in the program folder gets a row,
#     then the database tool is made newer, as any change under src/data
#     makes it, and the build runs again: it makes new templates and the
#     row is still there.
#  2. The files beside the program: the notepad and a report template the
#     user changed stay through a rebuild; a file the user left as shipped
#     takes the newer shipped one.
#
#   rebuild_keeps_user_data_test.sh SOURCE_DIR TREE_DIR JXC_MKDB
set -uo pipefail
src=$1
tree=$2
built_tool=$3
tool="$tree/tool/jxc-mkdb"
data="$tree/program/data"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

build() {
  if ! cmake --build "$tree" --target shipped_databases program_resources -j 2 >"$tree/build.log" 2>&1; then
    cat "$tree/build.log"
    exit 1
  fi
}
rows() {
  sqlite3 "$data/jxc.db" "select count(*) from jxc_log where log_note='用户录入的单据'"
}

[ -x "$built_tool" ] || { echo "FAILED: no database tool at $built_tool (build the target jxc-mkdb first)"; exit 1; }
mkdir -p "$tree/tool"
cp "$built_tool" "$tool" || exit 1
# Configured once; the tree's own build runs cmake again when a CMakeLists
# changes.
if ! grep -qx "JXC_MKDB:FILEPATH=$tool" "$tree/CMakeCache.txt" 2>/dev/null || [ ! -f "$tree/build.ninja" ]; then
  cmake -S "$src" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJXC_BUILD_TESTS=OFF \
    -DJXC_MKDB="$tool" >/dev/null || exit 1
fi
# The tree is this test's own: its program folder starts empty.
rm -rf "$tree/program" "$tree/shipped-resources"
build
[ -f "$data/template/jxc.db" ] && [ -f "$data/template/codeinfo.db" ] || fail "the first build made no templates: $(ls -R "$tree/program")"
[ ! -e "$data/jxc.db" ] && [ ! -e "$data/codeinfo.db" ] || fail "the build made account sets in the program folder"
cmp -s "$src/resources/note.rtf" "$tree/program/note.rtf" || fail "the first build laid out no note.rtf"
cp "$data/template/jxc.db" "$data/jxc.db"  # as an older build left it

sqlite3 "$data/jxc.db" "insert into jxc_log (log_time,a_name,log_note) values ('2026-12-12 08:00:00','admin','用户录入的单据')"
[ "$(rows)" = 1 ] || fail "the row was not written"
echo "<p>用户的便签</p>" >"$tree/program/note.rtf"
echo "<p>用户设计的报表</p>" >"$tree/program/report/cgjh.html"

touch -d '+2 seconds' "$tool"  # newer than the templates, also on coarse clocks
build
grep -q "Building the shipped databases" "$tree/build.log" || fail "the rebuild did not build the databases again: $(cat "$tree/build.log")"
[ "$(rows)" = 1 ] || fail "the rebuild wrote over the account set"
grep -q "用户的便签" "$tree/program/note.rtf" || fail "the rebuild wrote over the notepad"
grep -q "用户设计的报表" "$tree/program/report/cgjh.html" || fail "the rebuild wrote over a report template"

# 2. The layout step itself, with shipped files that change.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/resources/report" "$work/resources/Layout"
echo "便签 1" >"$work/resources/note.rtf"
echo "报表 1" >"$work/resources/report/a.html"
touch "$work/resources/Layout/.keep"
lay_out() {
  cmake -DSOURCE="$work/resources" -DDEST="$work/program" -DSHIPPED="$work/shipped" \
    -P "$src/cmake/lay_out_resources.cmake" >/dev/null || fail "the layout step failed"
}
lay_out
[ "$(cat "$work/program/report/a.html")" = "报表 1" ] || fail "the template was not laid out"
[ -d "$work/program/Layout" ] && [ ! -e "$work/program/Layout/.keep" ] || fail "the empty folder is wrong"
echo "用户的便签" >"$work/program/note.rtf"
echo "便签 2" >"$work/resources/note.rtf"
echo "报表 2" >"$work/resources/report/a.html"
lay_out
[ "$(cat "$work/program/note.rtf")" = "用户的便签" ] || fail "the layout wrote over the user's note"
[ "$(cat "$work/program/report/a.html")" = "报表 2" ] || fail "an unchanged template did not take the shipped one"
rm "$work/program/report/a.html"
lay_out
[ "$(cat "$work/program/report/a.html")" = "报表 2" ] || fail "a removed template did not come back"

if [ "$failures" -eq 0 ]; then echo "rebuild keeps the user's data: passed"; fi
exit "$failures"
