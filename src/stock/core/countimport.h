#pragma once
// Counted quantities read from a workbook ("盘点数据导入") and written as the
// operator's draft lines of the stocktaking on the entry tab.
//
// The sheet's first two columns are read by position: counted quantity and
// goods code (the header row only names them). Every row is checked and
// shown with its status and note; the rows of status 0 become lines with
// the book quantity and unit cost of the warehouse, all of them in one
// transaction that claims the number they go under. The rows live in this
// object, so the preview is the operator's own and the rows written are the
// rows shown. A goods item already on the document, or on an earlier row,
// is refused: a stocktaking holds one line per goods item.

#include <QList>
#include <QString>

#include "decimal.h"
#include "importsheet.h"
#include "kindrules.h"

struct CountImportRow {
    QString qtyCell;  // as read, trimmed
    QString code;
    QString goodsName;
    QString unit;
    QString spec;
    QString colour;
    Decimal qty;
    Decimal book;    // kc_sl of the warehouse, 0 without a stock row
    Decimal cost;    // kc_cbj of the warehouse, 0 without a stock row
    int status = 0;  // 0 can be imported, 2 cannot
    QString message;
    bool importable() const { return status == 0; }
};

class CountImport {
public:
    explicit CountImport(QString operatorName);

    // Reads and checks the rows of the sheet for the warehouse and the
    // document (replacing earlier rows). A sheet whose captions stand below
    // a title row is refused whole.
    Outcome setSheet(const ImportSheet &sheet, const QString &warehouse, const QString &number);
    const QList<CountImportRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    int failCount() const;

    // Writes the rows of status 0 under the number claimed from the
    // target's, in one transaction, and forgets the rows. A goods item put
    // on the document since the reading is left out and counted as failed.
    ImportRunResult run(const DocTarget &target, const WorkProgress &progress = {});

private:
    QString m_operator;
    QList<CountImportRow> m_rows;
};
