#!/usr/bin/env bash
# Makes the workbooks of the import tests from their sources (.fods) here
# and in tests/engine/document/files: LibreOffice writes each one as .xlsx and
# as .xls. The files are kept in the repository; run this only to change
# them. Needs (Debian): libreoffice-calc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
for source in "$here"/import_*.fods "$here"/../../engine/document/files/import_*.fods; do
  dir=$(dirname "$source")
  soffice --headless --convert-to xlsx --outdir "$dir" "$source" >/dev/null
  soffice --headless --convert-to xls --outdir "$dir" "$source" >/dev/null
done
