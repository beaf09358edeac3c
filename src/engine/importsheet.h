#pragma once
// The cells of a workbook's first worksheet as the imports work with them:
// the header row's captions and the data rows below, every cell as text.
// The screens read the workbook (platform/excel) and hand this over, so that
// the import logic stays free of files and widgets and runs the same from a
// test.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "outcome.h"
#include "textrow.h"
#include "workprogress.h"

// A sheet without data rows to import.
inline const QString kImportNoDataText = QStringLiteral("模板中没有数据，不能进行导入操作！");
// An import stopped by the user: nothing of it was kept.
inline const QString kImportCancelledText = QStringLiteral("导入已取消，没有导入任何数据。");

struct ImportSheet {
    ImportSheet() = default;
    ImportSheet(QStringList captions, const QList<QStringList> &texts) : captions(std::move(captions))
    {
        rows.reserve(texts.size());
        for (const QStringList &row : texts)
            rows.append(row);
    }

    QStringList captions;
    // Each row holds only its cells with a text, so that a sheet costs the
    // memory of what it holds whatever its width.
    QList<TextRow> rows;
    // Where the captions and each data row stand in the workbook, counted
    // from 1; without them the rows follow the captions one by one.
    int captionRow = 1;
    QList<int> rowNumbers;
    // (data row, column) -> reference ("D5") of a formula cell the file
    // keeps no result of; the cell reads empty.
    QHash<QPair<int, int>, QString> uncomputed;
    // The reading stopped at the import's row limit: the sheet holds more
    // data rows than that. declaredLastRow: the last row the file declares
    // (counted from 1) when that was known before a row was read (no rows
    // are then held), else 0.
    bool beyondRowLimit = false;
    int declaredLastRow = 0;

    int columnCount() const { return int(captions.size()); }
    int rowCount() const { return int(rows.size()); }
    // Empty for a column that no field maps to (-1) or beyond the row.
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= rows.size() || column < 0)
            return {};
        return rows[row].value(column);
    }
    int rowNumber(int row) const { return rowNumbers.value(row, captionRow + row + 1); }
    // The first of the columns (in the order given) whose cell in the row is
    // a formula without its result: its reference, empty when none is.
    QString uncomputedCell(int row, const QList<int> &columns) const;
};

// The most lines one document takes from a workbook. A sheet with more data
// rows is refused whole by every document import before a row is checked
// or written (the reader may stop after kMaxDocumentLines + 1 rows).
inline constexpr int kMaxDocumentLines = 10000;
// The refusal of such a sheet, naming the limit; empty when the sheet fits.
QString tooManyLinesText(const ImportSheet &sheet);

// The refusal of a sheet with more data rows than an import takes from one
// workbook: "工作表中的数据超过了<limit>行，" + rule (its "%1" the limit)
// + "，不能导入！", then what to do (advice); when the file
// declared the rows, that it did and how to drop empty rows. Empty when the
// sheet fits.
QString tooManyRowsText(const ImportSheet &sheet, int limit, const QString &rule, const QString &advice);

// The refusal of a row whose cell holds a formula without its result.
QString uncomputedCellText(const QString &reference);

// The refusal of a sheet whose caption row lacks a caption that the import
// needs: the caption and the row are named, and when a row further down
// carries the caption (a title above the captions, often cells merged
// across the table), that row too. Empty when the caption row has it.
QString missingCaptionText(const ImportSheet &sheet, const QString &caption);

// For the imports that read their columns by position whatever the captions
// say: the refusal of a sheet whose captions stand lower than its first
// used row, found by one of the template's captions in a row further down.
// Empty for any other sheet.
QString displacedCaptionsText(const ImportSheet &sheet, const QStringList &templateCaptions);

// A document import's sheet as a whole: refused with too many lines, then
// with its captions displaced; before any row is read.
Outcome documentSheetCheck(const ImportSheet &sheet, const QStringList &templateCaptions);

// What a run of a document import (goods lines into a draft) gives.
struct ImportRunResult {
    QString number;   // the number the lines went under (the shown one when none was written)
    QString message;  // kImportNoDataText, the summary "导入完毕..." or kImportCancelledText
    int imported = 0;
    bool stopped = false;  // stopped by the user: nothing written, the rows kept
};
