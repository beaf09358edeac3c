#pragma once
// Transfer lines read from a workbook into the entry tab's draft. The
// sheet's columns are read by position below its caption row: goods code,
// goods name, unit, size, (ignored), quantity. Every row is checked and
// shown with its status; the rows of status 0 and 1 become the operator's
// draft lines, priced by the transfer's valuation rule as the picker prices
// them, all in one transaction that claims the number they go under. The
// rows live in this object, so the preview is the operator's own and the
// rows written are the rows shown.

#include <QList>

#include "docimport.h"

// The captions of the template, in the order the columns are read.
QStringList transferImportCaptions();

class TransferImport {
public:
    explicit TransferImport(QString operatorName = {});

    // Reads and checks the rows of the sheet for the draft (its number,
    // date and issuing warehouse), replacing earlier ones. A row without a
    // code or a name is skipped: neither shown nor counted as failed. A
    // sheet whose captions stand below a title row is refused whole.
    Outcome setSheet(const ImportSheet &sheet, const DocTarget &target);
    const QList<DocImportRow> &rows() const { return m_rows; }
    int readCount() const { return m_read; }
    int skippedCount() const { return m_skipped; }
    int failCount() const;
    void clear();

    // Writes the rows of status 0 and 1 as the operator's draft lines under
    // the number claimed from the target's, in one transaction, and forgets
    // the rows; progress hears of every row and may stop the run, which then
    // writes nothing and keeps the rows. Without rows nothing is written and
    // the message is kImportNoDataText.
    DocImportResult run(const DocTarget &target, const WorkProgress &progress = {});

private:
    QString m_operator;
    QList<DocImportRow> m_rows;
    int m_read = 0;
    int m_skipped = 0;
};
