#!/usr/bin/env bash
# The widget guard itself, on probes in a temporary folder:
#  1. the check finds each way of naming a widget in a widget-free folder,
#     and nothing in code that uses QtCore, QtGui and QtSql only;
#  2. it finds a widget class in a library's symbols and a widget library
#     loaded by a program;
#  3. the compiler, called exactly as for a source of a widget-free library,
#     refuses <QtWidgets/QMessageBox> with the guard's message and still
#     compiles an include of QtCore.
# usage: check-widget-free-test.sh CHECK QT_INCLUDE BUILD_DIR SOURCE
# (SOURCE: a source of a widget-free library, whose compile command is used)
set -euo pipefail
check=$1 qt=$2 build=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# 1. Sources, all probes in one tree: folder | file | line | found?
probes='src/stock/core|probe.cpp|#include <QtWidgets/QMessageBox>|yes
src/engine|probe.h|#include <QWidget>|yes
src/data|probe.cpp|#  include "QtWidgets/qcombobox.h"|yes
src/masterdata/core|probe.cpp|#include <qmessagebox.h>|yes
src/engine/document|probe.cpp|#include <QtPrintSupport/QPrinter>|yes
src/engine|probe.cpp|#include <QtWidgets>|yes
tests/engine|probe_test.cpp|class QDialog;|yes
src/stock/core|probe.h|QT_FORWARD_DECLARE_CLASS(QLineEdit)|yes
src/engine|probe.cpp|#include <QtCore/QString>|no
src/engine|probe.cpp|#include <QSqlQuery>|no
src/masterdata/core|probe.cpp|#include <QtGui/QImage>|no
src/engine|probe.h|#include <qaction.h>|no
src/engine|probe.h|class QString;|no'
n=0
while IFS='|' read -r folder file line expected; do
  n=$((n + 1))
  mkdir -p "$work/tree/$folder"
  printf '%s\n' "$line" >"$work/tree/$folder/$n-$file"
done <<<"$probes"
status=0
out=$(bash "$check" --qt-include "$qt" --sources "$work/tree/src" "$work/tree/tests" 2>&1) || status=$?
[ $status -eq 1 ] || fail "the check ended with $status on the probes"
n=0
while IFS='|' read -r folder file line expected; do
  n=$((n + 1))
  if [[ "$out" == *"/$folder/$n-$file:1:"* ]]; then got=yes; else got=no; fi
  [ "$got" = "$expected" ] || fail "$folder/$file: '$line' found=$got, expected $expected"
done <<<"$probes"
[ $failures -eq 0 ] || echo "$out"
mkdir -p "$work/clean/src/engine"
printf '#include <QtCore/QString>\n' >"$work/clean/src/engine/clean.cpp"
bash "$check" --qt-include "$qt" --sources "$work/clean" >"$work/out" || fail "a clean tree was refused: $(cat "$work/out")"

# 2. Objects and programs.
cat >"$work/widget.cpp" <<'EOF'
class QWidget;
void showOn(QWidget *) {}
int main() {}
EOF
c++ -c "$work/widget.cpp" -o "$work/widget.o"
ar rc "$work/libprobe.a" "$work/widget.o"
bash "$check" --qt-include "$qt" --archives "$work/libprobe.a" >"$work/out" && fail "a QWidget symbol passed"
grep -q 'showOn(QWidget' "$work/out" || fail "the symbol is not named: $(cat "$work/out")"
c++ "$work/widget.o" -o "$work/probe" -Wl,--no-as-needed -lQt6Widgets
bash "$check" --qt-include "$qt" --programs "$work/probe" >"$work/out" && fail "a program loading QtWidgets passed"
c++ "$work/widget.o" -o "$work/plain"
bash "$check" --qt-include "$qt" --programs "$work/plain" >"$work/out" || fail "a program without QtWidgets was refused"

# 3. The compile command of the library's source, on probes.
command=$(grep -F "\"command\": " "$build/compile_commands.json" | grep -F -- "-c $source\"" | head -n 1 |
  sed -e 's/^ *"command": "//' -e 's/",\?$//' -e 's/\\"/"/g' -e 's/\\\\/\\/g' || true)
[ -n "$command" ] || { echo "FAILED: no compile command for $source"; exit 1; }
eval "set -- $command"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -o) shift ;;
    -c) shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
compile() {
  printf '%s\n' "$1" >"$work/probe.cpp"
  (cd "$build" && "${args[@]}" -fsyntax-only "$work/probe.cpp") >"$work/out" 2>&1
}
compile '#include <QtWidgets/QMessageBox>' && fail "<QtWidgets/QMessageBox> compiled as a widget-free source"
grep -q 'is Qt Widgets, which data/, engine/ and <subsystem>/core/ never use' "$work/out" ||
  fail "the compiler did not give the guard's message: $(head -n 5 "$work/out")"
compile $'#include <QtCore/QString>\n#include <QString>\nQString probe() { return QString(); }' ||
  fail "QtCore did not compile as a widget-free source: $(head -n 5 "$work/out")"

[ $failures -eq 0 ] && echo "the widget guard holds"
exit $((failures > 0))
