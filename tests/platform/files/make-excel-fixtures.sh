#!/usr/bin/env bash
# Makes the workbooks of the Excel reader's tests from their sources here.
# The files are kept in the repository; run this only to change them.
# Needs (Debian): libreoffice-calc python3-uno gnumeric
#                 libspreadsheet-writeexcel-perl python3-cryptography
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill "${office:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME"
cd "$work"

# LibreOffice: .xlsx and .xls of the same table (excel_goods.* were made the same way).
for source in excel_cells; do
  soffice --headless --convert-to xlsx --outdir "$work" "$here/$source.fods" >/dev/null
  soffice --headless --convert-to xls --outdir "$work" "$here/$source.fods" >/dev/null
  cp "$source.xlsx" "$source.xls" "$here/"
done
# Gnumeric writes a partly bold cell as a rich-text record.
ssconvert "$here/excel_cells.xlsx" "$here/excel_cells_gnumeric.xls"

# An Excel 5.0/95 workbook (a "Book" stream), written record by record.
/usr/bin/python3 "$here/biff5-book.py" "$here/excel_biff5.xls"

# A chart sheet in front of the worksheet.
perl "$here/chart-first.pl" "$here/excel_chart_first.xls"

# Password "jxc123": the .xls encrypted by LibreOffice, the .xlsx package
# encrypted into a compound file.
port=28417
soffice --headless --invisible --norestore "--accept=socket,host=localhost,port=$port;urp;" >/dev/null 2>&1 &
office=$!
cat > save.py <<PY
import sys, time, uno
from com.sun.star.beans import PropertyValue
def prop(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
for attempt in range(120):
    try:
        ctx = resolver.resolve("uno:socket,host=localhost,port=$port;urp;StarOffice.ComponentContext")
        break
    except Exception:
        time.sleep(0.5)
desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(sys.argv[1]), "_blank", 0, (prop("Hidden", True),))
doc.storeToURL(uno.systemPathToFileUrl(sys.argv[2]), (prop("FilterName", "MS Excel 97"), prop("Password", "jxc123")))
doc.close(True)
desktop.terminate()
PY
/usr/bin/python3 save.py "$here/excel_protected.fods" "$here/excel_protected.xls" || true
wait "$office" || true
soffice --headless --convert-to xlsx --outdir "$work" "$here/excel_protected.fods" >/dev/null
/usr/bin/python3 "$here/encrypt-xlsx.py" jxc123 excel_protected.xlsx "$here/excel_protected.xlsx"
