#pragma once
// Whether a workbook written by the workbook library came out whole. The
// library writes each worksheet through temporary files and does not report
// a write to them that failed (a full disk): the workbook then closes as if
// written, with members cut short or missing rows. So a written workbook is
// read back before it takes the place of a file: a complete zip whose every
// member reads whole, whose XML members are whole documents, and whose
// worksheets hold their rows and cells in order, each cell in its row.

#include <QString>

bool xlsxIsWhole(const QString &path);
