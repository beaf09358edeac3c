#!/usr/bin/env bash
# Lays out the project's C++ sources (src, tests, bench) as .clang-format
# at the top of the checkout describes them.
#
#   scripts/format.sh          rewrites the files that differ
#   scripts/format.sh --check  changes nothing; names the files that differ
#                              and fails when there are any
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac

tool=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ]; then
  echo "format: clang-format is not installed (run scripts/install-deps.sh)" >&2
  exit 1
fi

# The files git knows, so that build trees and scratch files stay out.
mapfile -d '' files < <(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
[ ${#files[@]} -gt 0 ] || exit 0

# Rewrites the files in place below the folder given.
lay_out() {
  (cd "$1" && printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$tool" -i --style=file)
}

if [ "$check" -eq 0 ]; then
  lay_out .
  exit 0
fi

# Laid out as copies in a scratch folder, then compared with the files.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp .clang-format "$scratch/"
cp --parents "${files[@]}" "$scratch/"
lay_out "$scratch"
differ=()
for f in "${files[@]}"; do
  cmp -s "$f" "$scratch/$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf '%s\n' "${differ[@]}"
  echo "format: ${#differ[@]} files differ from .clang-format (scripts/format.sh lays them out)" >&2
  exit 1
fi
