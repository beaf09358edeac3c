#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds and starts the program
# ./build.sh test  installs what is missing, builds and runs the tests
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

case "$what" in
  run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: starting the program on a virtual display (xvfb-run)."
      exec xvfb-run -a -s "-screen 0 1440x900x24" build/program/jxc
    fi
    exec build/program/jxc
    ;;
  test)
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
