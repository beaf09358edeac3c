#pragma once
// The results of the formula cells of a binary (.xls) workbook. freexl
// reports a formula cell as empty; the workbook keeps the last computed
// value of every formula beside it, and that is what an import must read
// (an amount column computed as price times quantity, for example).

#include <QHash>
#include <QPair>
#include <QString>

namespace excel::detail {

// (row, column) -> the result as cell text, for the named sheet. Empty when
// the file is not a BIFF8 workbook or its structure is not understood; the
// caller has read the file with freexl already, so nothing fails here.
QHash<QPair<int, int>, QString> xlsFormulaResults(const QString &path, const QString &sheetName);

}  // namespace excel::detail
