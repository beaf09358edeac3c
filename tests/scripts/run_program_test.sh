#!/usr/bin/env bash
# The start script on a machine without a display: it says that the program
# runs on a virtual display, how to look at it (the screenshot command works)
# and how to stop it (both ways leave no virtual display behind), but not of
# a program that ended at once. With a display it starts the program as it
# is, without a word.
set -uo pipefail
set -m  # each started script gets a process group of its own, as in a terminal
script="$1/scripts/run-program.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Starts the script without a display, a long sleep standing in for the
# program; waits for its note. Sets pid (the script's process group) and out.
start_virtual() {
  out="$work/$1.out"
  env -u DISPLAY -u WAYLAND_DISPLAY "$script" sleep 120 >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    grep -q "Stop it:" "$out" && return 0
    sleep 0.2
  done
  fail "$1: no note within 60 s"; cat "$out"
  return 1
}

display_of() { sed -n 's/^The program runs on a virtual display (\(:[0-9]*\)).*/\1/p' "$1"; }

# Waits for the script to end and for its virtual display to go.
ends_clean() {
  local name=$1 display=$2
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null && [ ! -e "/tmp/.X${display#:}-lock" ]; then
      return 0
    fi
    sleep 0.2
  done
  fail "$name: still running or the virtual display $display is left"
  kill -- -"$pid" 2>/dev/null
}

# 1. The note, the screenshot, stopping with the kill command shown.
if start_virtual kill; then
  display=$(display_of "$out")
  [ -n "$display" ] || fail "the note does not name the display: $(cat "$out")"
  grep -q "nothing of it appears on this screen" "$out" || fail "the note does not say the program is invisible"
  look=$(sed -n 's/^  Look at it: //p' "$out")
  (cd "$work" && bash -c "$look") || fail "the screenshot command failed: $look"
  size=$(identify -format '%wx%h' "$work/shot.png" 2>/dev/null)
  [ "$size" = "1440x900" ] || fail "the screenshot is not the virtual screen: '$size'"
  stop=$(sed -n 's/.*from another terminal: //p' "$out")
  [[ "$stop" =~ ^kill\ [0-9]+$ ]] || fail "no kill command in the note: '$stop'"
  bash -c "$stop"
  ends_clean kill "$display"
fi

# 2. Ctrl+C in the terminal (SIGINT to the whole foreground group).
if start_virtual ctrl-c; then
  display=$(display_of "$out")
  kill -INT -- -"$pid"
  ends_clean ctrl-c "$display"
fi

# 3. A program that ends at once (a copy of it already runs) says why, and
# no note claims that it runs.
said=$(env -u DISPLAY -u WAYLAND_DISPLAY "$script" bash -c 'echo "程序已经在运行！" >&2' 2>&1)
case "$said" in
  *"程序已经在运行"*) ;;
  *) fail "the program's own words are lost: '$said'" ;;
esac
case "$said" in
  *"runs on a virtual display"*|*"Stop it:"*) fail "a note claims that the ended program runs: '$said'" ;;
esac

# 4. On a desktop the program starts as it is, and nothing is said.
said=$(DISPLAY=:4711 "$script" bash -c 'echo "display=$DISPLAY"' 2>&1)
[ "$said" = "display=:4711" ] || fail "with a display: '$said'"

if [ "$failures" -eq 0 ]; then echo "run-program: all passed"; fi
exit "$failures"
