#!/usr/bin/python3
"""Writes a workbook in the Excel 5.0/95 format (BIFF5, a "Book" stream): a
worksheet named 商品 (its name and texts in the code page 936) with a header
row and two goods rows.

usage: biff5-book.py OUT.xls
"""
import os, struct, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compoundfile import compound_file


def record(kind, data=b''):
    return struct.pack('<HH', kind, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack('<HHHH', 0x0500, kind, 0x0DBB, 0x07CC))


def label(row, column, text):
    data = text.encode('gbk')
    return record(0x0204, struct.pack('<HHHH', row, column, 15, len(data)) + data)


def number(row, column, value):
    return record(0x0203, struct.pack('<HHHd', row, column, 15, value))


def font():
    name = b'Arial'
    return record(0x0031, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + bytes([len(name)]) + name)


def xf(style):
    # Font 0, the general number format; sixteen style cells, then one cell XF.
    return record(0x00E0, struct.pack('<HHHHHHHH', 0, 0, 0xFFF5 if style else 0x0001, 0x20, 0x20C0, 0, 0, 0))


def main():
    rows = [['商品编号', '商品名称', '数量'], ['A-01', '螺丝', 5], ['A-02', '螺母', 7]]
    cells = []
    for r, values in enumerate(rows):
        for c, value in enumerate(values):
            cells.append(number(r, c, value) if isinstance(value, (int, float)) else label(r, c, value))
    sheet = (bof(0x0010) + record(0x0200, struct.pack('<HHHHH', 0, len(rows), 0, 3, 0))
             + b''.join(cells) + record(0x000A))
    name = '商品'.encode('gbk')

    def globals_(at):
        return (bof(0x0005) + record(0x0042, struct.pack('<H', 936)) + font() * 5
                + b''.join(xf(True) for _ in range(15)) + xf(False)
                + record(0x0085, struct.pack('<IBBB', at, 0, 0, len(name)) + name) + record(0x000A))
    head = globals_(0)
    book = globals_(len(head)) + sheet
    # Under 4096 bytes the stream stands in the compound file's mini stream,
    # as LibreOffice writes a small workbook.
    with open(sys.argv[1], 'wb') as out:
        out.write(compound_file([('Book', book), ('\x01CompObj', b'\0' * 64)]))

main()
