#pragma once
// Sale lines read from a workbook into the entry tab's draft. The first
// sheet's columns are read by position below its caption row: goods code,
// goods name, three template columns that are not read, unit price,
// discount rate, quantity. Every row is checked and shown with its status;
// the rows of status 0 and 1 become the operator's draft lines, costed at
// the draft's warehouse and date, all in one transaction that claims the
// number they go under. The rows live in this object, so the preview is
// the operator's own and the rows written are the rows shown.

#include <QList>

#include "docimport.h"

// The captions of the template, in the order of its columns.
QStringList saleImportCaptions();

struct SaleImportRow {
    DocImportRow line;  // code, name, quantity, goods item, status, message
    QString priceCell;  // as read, trimmed
    Decimal price;
    Decimal rate;  // 1 when the cell is empty or no number
    Decimal cost;  // at the draft's warehouse and date; 0 for a refused row
};

class SaleImport {
public:
    explicit SaleImport(QString operatorName = {});

    // Reads and checks the rows of the sheet for the draft (its warehouse
    // and date give the unit cost), replacing earlier ones. A sheet whose
    // captions stand below a title row is refused whole.
    Outcome setSheet(const ImportSheet &sheet, const DocTarget &target);
    const QList<SaleImportRow> &rows() const { return m_rows; }
    int failCount() const;
    void clear() { m_rows.clear(); }

    // Writes the rows of status 0 and 1 as the operator's draft lines under
    // the number claimed from the target's, in one transaction, and forgets
    // the rows; progress hears of every row and may stop the run, which then
    // writes nothing and keeps the rows. Without rows nothing is written and
    // the message is kImportNoDataText.
    DocImportResult run(const DocTarget &target, const WorkProgress &progress = {});

private:
    QString m_operator;
    QList<SaleImportRow> m_rows;
};
