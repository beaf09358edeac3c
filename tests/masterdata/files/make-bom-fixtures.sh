#!/usr/bin/env bash
# Makes the bill-of-materials import workbooks from bom_import.fods with
# LibreOffice (Debian: libreoffice-calc). The files are kept in the
# repository; run this only to change them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work
soffice --headless --convert-to xlsx --outdir "$here" "$here/bom_import.fods" >/dev/null
soffice --headless --convert-to xls --outdir "$here" "$here/bom_import.fods" >/dev/null
