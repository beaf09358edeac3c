#!/usr/bin/env bash
# scripts/run-program.sh COMMAND [ARG...]
# Starts the program (COMMAND) on this machine's display. Where there is
# none, it starts a virtual display for it and says how to look at the
# program there and how to stop it, so that a start on a server does not
# look like a hang.
set -euo pipefail

if [ "${JXC_ON_VIRTUAL_DISPLAY:-}" = 1 ]; then
  # Inside xvfb-run: DISPLAY and XAUTHORITY name the virtual display.
  unset JXC_ON_VIRTUAL_DISPLAY
  # The note comes once the program still runs a moment after its start
  # (it replaces this script and keeps its process number). A program that
  # ends at once, because a copy of it already runs, says so itself, and
  # the note would claim that it runs.
  (
    sleep 2
    kill -0 $$ 2>/dev/null || exit 0
    cat <<NOTE
The program runs on a virtual display ($DISPLAY): nothing of it appears on this screen.
  Look at it: DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root shot.png
              (a screenshot of the virtual display saved as shot.png)
  Stop it:    press Ctrl+C here, or from another terminal: kill $$
NOTE
  ) &
  exec "$@"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$@"
fi

echo "No display found: starting a virtual display (Xvfb) for the program."
JXC_ON_VIRTUAL_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1440x900x24" "$0" "$@"
