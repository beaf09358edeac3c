#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds and starts the program
# ./build.sh test  installs what is missing, builds and runs the tests
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-run}

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

case "$what" in
  run)
    # The program and its folder only, not the tests.
    cmake --build build --target program_folder
    # Without a display the program runs on a virtual one; the script
    # says how to look at it and how to stop it.
    exec scripts/run-program.sh build/program/jxc
    ;;
  test)
    cmake --build build
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
