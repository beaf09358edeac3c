#!/usr/bin/env bash
# `cmake --install BUILD --prefix X` puts everything under X (the program
# folder, the link in X/bin, the desktop entry and the icons) and nothing
# elsewhere; the desktop entry's command starts the installed program,
# which makes the user's account set from the templates it installed.
set -uo pipefail
build="$1"
work=$(mktemp -d)
child=""
trap '[ -n "$child" ] && kill "$child" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A prefix with a space: the desktop entry must quote the command.
prefix="$work/my prefix"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAILED: cmake --install"
  exit 1
fi

program="$prefix/lib/jxc/jxc"
[ -x "$program" ] || fail "no program at $program"
[ -L "$prefix/bin/jxc" ] || fail "no link $prefix/bin/jxc"
[ "$(readlink -f "$prefix/bin/jxc")" = "$(readlink -f "$program")" ] ||
  fail "$prefix/bin/jxc leads to '$(readlink -f "$prefix/bin/jxc")'"
[ -f "$prefix/lib/jxc/data/template/jxc.db" ] || fail "no template set"
for f in "$prefix"/lib/jxc/data/template/*; do
  case "$f" in
    *-shm|*-wal|*-journal) fail "a working file of the template set is installed: $f" ;;
  esac
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/jxc.svg" ] || fail "no icon"

# Everything the install wrote lies under the prefix.
while IFS= read -r f; do
  case "$f" in
    "$prefix"/*) ;;
    *) fail "installed outside the prefix: $f" ;;
  esac
done <"$build/install_manifest.txt"
grep -q "$prefix/bin/jxc" "$build/install_manifest.txt" || fail "the link is not in the install manifest"

entry="$prefix/share/applications/jxc.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "\"$program\"" ] || fail "the desktop entry's command is '$exec_line'"

# Start the program as the desktop would, in a data folder of its own; it
# is up once it has made the user's set from the installed template.
command=${exec_line#\"}
command=${command%\"}
data="$work/data"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
JXC_DATA_DIR="$data" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  "$command" >"$work/program.log" 2>&1 &
child=$!
started=0
for _ in $(seq 300); do
  if [ -f "$data/data/jxc.db" ]; then started=1; break; fi
  kill -0 "$child" 2>/dev/null || break
  sleep 0.1
done
[ "$started" = 1 ] || { fail "the installed program made no account set"; cat "$work/program.log"; }
kill -0 "$child" 2>/dev/null || fail "the installed program ended: $(cat "$work/program.log")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "installed into and started from $prefix"
