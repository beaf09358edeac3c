#!/usr/bin/env bash
# Finds Qt Widgets in the widget-free layers (cmake/Layers.cmake says why):
#   --sources DIR...    an include of a widget module's header in any
#                       spelling, or a forward declaration of a widget class,
#                       in a C++ file under DIR;
#   --archives FILE...  a symbol of a static library that names a widget class;
#   --programs FILE...  a program that loads a widget module's library.
# --qt-include names the folder of Qt's module include folders, where the
# widget modules' headers and classes are read from. Prints every finding and
# exits 1 when there is one.
set -euo pipefail

modules=(QtWidgets QtPrintSupport QtMultimediaWidgets QtOpenGLWidgets)
qt="" sources=() archives=() programs=() mode=""
while [ $# -gt 0 ]; do
  case "$1" in
    --qt-include) qt=$2; shift 2; continue ;;
    --sources) mode=sources ;;
    --archives) mode=archives ;;
    --programs) mode=programs ;;
    *) case "$mode" in
         sources) sources+=("$1") ;;
         archives) archives+=("$1") ;;
         programs) programs+=("$1") ;;
         *) echo "usage: $0 --qt-include DIR [--sources DIR...] [--archives FILE...] [--programs FILE...]" >&2
            exit 2 ;;
       esac ;;
  esac
  shift
done
[ -d "$qt/QtWidgets" ] || { echo "no Qt Widgets headers under '$qt'" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Headers of the widget modules, and of the other modules: a bare name that
# another module has too (<qaction.h> is also QtGui's) is not a widget's.
for m in "${modules[@]}"; do
  [ -d "$qt/$m" ] && find "$qt/$m" -maxdepth 1 -type f -printf '%f\n'
done | sort -u >"$work/widget-headers"
for d in "$qt"/Qt*/; do
  m=$(basename "$d")
  [[ " ${modules[*]} " == *" $m "* ]] || find "$d" -maxdepth 1 -type f -printf '%f\n'
done | sort -u >"$work/other-headers"
comm -23 "$work/widget-headers" "$work/other-headers" >"$work/bare-headers"
# Widget classes: the headers named like a class.
grep -E '^Q[A-Z][A-Za-z0-9]*$' "$work/bare-headers" >"$work/classes"

found=0

if [ ${#sources[@]} -gt 0 ]; then
  mapfile -d '' files < <(find "${sources[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \
    -o -name '*.cc' -o -name '*.cxx' \) -print0)
  if [ ${#files[@]} -gt 0 ]; then
    awk -v modules="${modules[*]}" '
      BEGIN { n = split(modules, m, " "); for (i = 1; i <= n; i++) module[m[i]] = 1 }
      FILENAME == ARGV[1] { bare[$0] = 1; next }
      FILENAME == ARGV[2] { cls[$0] = 1; next }
      /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
        h = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", h)
        sub(/[>"].*$/, "", h)
        top = h; sub(/\/.*$/, "", top)
        if ((top in module) || (h in bare)) { print FILENAME ":" FNR ": " $0; bad = 1 }
        next
      }
      /^[ \t]*(class[ \t]+Q[A-Za-z0-9]+[ \t]*;|QT_FORWARD_DECLARE_CLASS\()/ {
        c = $0
        sub(/^[ \t]*(class[ \t]+|QT_FORWARD_DECLARE_CLASS\([ \t]*)/, "", c)
        sub(/[^A-Za-z0-9].*$/, "", c)
        if (c in cls) { print FILENAME ":" FNR ": " $0; bad = 1 }
      }
      END { exit bad }
    ' "$work/bare-headers" "$work/classes" "${files[@]}" >"$work/includes" || true
    if [ -s "$work/includes" ]; then
      echo "Qt Widgets in the sources of a widget-free layer (data/, engine/, <subsystem>/core/):"
      sed 's/^/  /' "$work/includes"
      found=1
    fi
  fi
fi

# Symbols are matched as whole words against the widget classes.
pattern=$(paste -sd'|' "$work/classes")
for a in "${archives[@]}"; do
  if nm -A -C "$a" 2>/dev/null | grep -wE "($pattern)" >"$work/symbols"; then
    echo "$(basename "$a") uses Qt Widgets, but it is a widget-free layer:"
    head -n 10 "$work/symbols" | sed 's/^/  /'
    found=1
  fi
done

for p in "${programs[@]}"; do
  if readelf -d "$p" | grep -E 'NEEDED.*libQt6(Widgets|PrintSupport|MultimediaWidgets|OpenGLWidgets)\.' >"$work/needed"; then
    echo "$(basename "$p") loads Qt Widgets, but it is a program of a widget-free layer:"
    sed 's/^/  /' "$work/needed"
    found=1
  fi
done

exit $found
