#pragma once
// Goods lines of a document read from a workbook and written as the
// operator's draft lines (the purchase receipt's "单据导入").
//
// The sheet's first four columns are read by position: goods code, goods
// name, quantity, note (the header row only names them). Every row is
// checked and shown with its status; the rows of status 0 and 1 become
// draft lines at unit price 0, all of them in one transaction that claims
// the number they go under. The rows live in this object, so the preview is
// the operator's own and the rows written are the rows shown.

#include <QList>
#include <QString>
#include <functional>

#include "decimal.h"
#include "documentkind.h"
#include "importsheet.h"
#include "workprogress.h"
#include "kindrules.h"

enum class DocImportStatus {
    Ready = 0,    // "表示数据正确"
    Warning = 1,  // "表示数据存在问题，但可导入"
    Refused = 2,  // "表示不可导入"
};

struct DocImportRow {
    int sheetRow = 0;
    QString code;      // as read, trimmed
    QString nameCell;  // the name cell, trimmed
    QString qtyCell;   // the quantity cell, trimmed
    QString note;      // the note cell, trimmed
    // The goods item of the code (empty when there is none).
    QString goodsName;
    QString unit;
    QString spec;
    Decimal qty;
    DocImportStatus status = DocImportStatus::Ready;
    QString message;
    bool importable() const { return status != DocImportStatus::Refused; }
};

using DocImportResult = ImportRunResult;

// The write both document imports share. Without rows (total 0) nothing is
// written and the message is kImportNoDataText. Otherwise, when rows are to
// be written, one transaction claims the number for the target's draft (as
// the operator's) and calls write(row, number) for each of them (false: the
// row was left out after all and counts as failed), with progress after
// each; a stop undoes everything (kImportCancelledText, stopped). The
// message then is "导入完毕…" with the counts, followed by summaryTail.
ImportRunResult runDraftImport(const DocumentKind &k, const QString &operatorName, const DocTarget &target, int total,
                               const QList<int> &rowsToWrite,
                               const std::function<bool(int row, const QString &number)> &write,
                               const WorkProgress &progress, const QString &summaryTail = {});

class DocImport {
public:
    DocImport(const DocumentKind &kind, QString operatorName, QString noteColumn = QStringLiteral("t_ph"));

    // Reads and checks the rows of the sheet (replacing earlier ones). A
    // sheet whose captions stand below a title row is refused whole: the
    // refusal is returned and no row is read.
    Outcome setSheet(const ImportSheet &sheet);
    const QList<DocImportRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    int failCount() const;
    void clear() { m_rows.clear(); }

    // Writes the importable rows as draft lines of the operator under the
    // number claimed from the target's, in one transaction, and forgets the
    // rows; progress hears of every row and may stop the run, which then
    // writes nothing and keeps the rows. Without rows nothing is written and
    // the message is kImportNoDataText.
    DocImportResult run(const DocTarget &target, const WorkProgress &progress = {});

private:
    const DocumentKind *m_kind;
    QString m_operator;
    QString m_noteColumn;
    QList<DocImportRow> m_rows;
};
