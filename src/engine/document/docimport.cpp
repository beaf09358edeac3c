/*
 * Checks the rows of a goods sheet and turns those that pass into draft lines. setSheet fills
 * m_rows with one entry per sheet row, each with its status and message; run gathers the indexes
 * of the importable entries and hands them to runDraftImport with a callback that inserts a single
 * line. runDraftImport owns the transaction, the claimed number and the counts, and sees the rows
 * only as indexes. setSheet has to come before run, which forgets the rows unless it was stopped.
 */
#include "docimport.h"

#include <QSet>
#include <QSqlQuery>

#include "datamodule.h"
#include "drafts.h"
#include "numberrange.h"
#include "transaction.h"

DocImport::DocImport(const DocumentKind &kind, QString operatorName, QString noteColumn)
    : m_kind(&kind), m_operator(std::move(operatorName)), m_noteColumn(std::move(noteColumn))
{
}

Outcome DocImport::setSheet(const ImportSheet &sheet)
{
    // Emptied before the layout check, so that a refused sheet leaves no rows of an earlier one to
    // be imported.
    m_rows.clear();
    // The columns are read by position; the template names them so.
    if (Outcome layout = documentSheetCheck(sheet, {QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                                    QStringLiteral("数量"), QStringLiteral("备注")});
        !layout.ok())
        return layout;
    QSet<QString> staged;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        DocImportRow row;
        row.sheetRow = r;
        row.code = sheet.cell(r, 0).trimmed();
        row.nameCell = sheet.cell(r, 1).trimmed();
        row.qtyCell = sheet.cell(r, 2).trimmed();
        // A note beyond 64 QChars is cut here without a finding; the row's status does not tell of
        // it.
        row.note = sheet.cell(r, 3).trimmed().left(64);

        QSqlQuery &goods = openCachedSelect(QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?"),
                                            {row.code});
        // An empty code counts as not found without a look at the result, so the row ends up
        // refused.
        const bool found = !row.code.isEmpty() && goods.next();
        if (found) {
            row.goodsName = db::valueText(goods.value(0));
            row.unit = db::valueText(goods.value(1));
            row.spec = db::valueText(goods.value(2));
        }
        // The values are copied by now; the cached query lets go of its result before the next row
        // uses it.
        goods.finish();

        // The tests in order; a later finding replaces an earlier one.
        auto set = [&row](DocImportStatus status, const char *message) {
            row.status = status;
            row.message = QString::fromUtf8(message);
        };
        set(DocImportStatus::Ready, "可顺利导入");
        if (found && !row.nameCell.isEmpty() && row.nameCell != row.goodsName)
            set(DocImportStatus::Warning, "商品名称和编号不一致");
        if (!found)
            set(DocImportStatus::Refused, "商品不存在");
        if (row.qtyCell.isEmpty()) {
            set(DocImportStatus::Refused, "数量不能为空");
        } else if (const db::FieldNumber qty = db::fieldNumber(QStringLiteral("数量"), row.qtyCell); !qty.ok()) {
            // No number, or one beyond what the database keeps exactly.
            if (qty.outOfRange)
                set(DocImportStatus::Refused, qty.refusal.toUtf8().constData());
            else
                set(DocImportStatus::Refused, "数量必须是数字");
        } else {
            // Kept even when the sign test below refuses it, so the row still holds the number
            // that was read.
            row.qty = qty.value;
            if (qty.value.isNegative() || qty.value.isZero())
                set(DocImportStatus::Refused, "数量不能为零或负数");
        }
        if (staged.contains(row.code))
            set(DocImportStatus::Refused, "该商品已存在");
        // Stands last so that it outranks the other findings; it fills the fields directly because
        // its text is a QString, while set takes a UTF-8 literal.
        if (const QString cell = sheet.uncomputedCell(r, {0, 1, 2, 3}); !cell.isEmpty()) {
            row.status = DocImportStatus::Refused;
            row.message = uncomputedCellText(cell);
        }
        // Only accepted codes count as taken. With a code first at quantity 0 and again at 5, the
        // first row is refused and the second is still importable; a third one at 2 is then the
        // duplicate.
        if (row.importable())
            staged.insert(row.code);
        m_rows.append(row);
    }
    return Outcome::success();
}

int DocImport::failCount() const
{
    // Rows with a warning are not failures; they are written like the ready ones.
    int n = 0;
    for (const DocImportRow &r : m_rows)
        if (!r.importable())
            ++n;
    return n;
}

ImportRunResult runDraftImport(const DocumentKind &k, const QString &operatorName, const DocTarget &target, int total,
                               const QList<int> &rowsToWrite,
                               const std::function<bool(int row, const QString &number)> &write,
                               const WorkProgress &progress, const QString &summaryTail)
{
    ImportRunResult result;
    result.number = target.number;
    if (total == 0) {
        result.message = kImportNoDataText;
        return result;
    }
    // When every row was refused, no number is claimed and the message still gives the counts: 5
    // rows, 0 imported, 5 failed.
    if (!rowsToWrite.isEmpty()) {
        Transaction tx;
        const QString number = DraftLines(k, operatorName).claim(target.number, target.date);
        const int toWrite = int(rowsToWrite.size());
        int done = 0;
        for (int row : rowsToWrite) {
            if (write(row, number))
                ++result.imported;
            // Asked after the row is written, so a stop at the last row (3 of 3) still undoes all
            // three. Rows that write left out advance the count too.
            if (progress && !progress(++done, toWrite)) {
                // The transaction is undone as the guard goes.
                result.message = kImportCancelledText;
                result.stopped = true;
                result.imported = 0;
                return result;
            }
        }
        // The claimed number is reported only after the commit; a stopped run gives back the
        // target's own number.
        tx.commit();
        result.number = number;
    }
    // Failures are the total less the imported, so refused rows and those write left out fall
    // together: of 10 rows with 2 refused and 1 left out, 7 are imported and 3 failed.
    result.message = QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条")
                         .arg(total)
                         .arg(result.imported)
                         .arg(total - result.imported) +
                     summaryTail;
    return result;
}

DocImportResult DocImport::run(const DocTarget &target, const WorkProgress &progress)
{
    const QString lines = QLatin1String(m_kind->storage.lines);
    // Seven columns for seven marks; the values bound in run's callback must keep this order, with
    // the shared flag, where the kind has one, as the eighth in all three.
    QString columns = QStringLiteral("gl_djh,g_sn,%1,%2,%3,a_name,%4")
                          .arg(QLatin1String(m_kind->storage.linePrice), QLatin1String(m_kind->storage.lineQty),
                               QLatin1String(m_kind->storage.lineAmount), m_noteColumn);
    QString marks = QStringLiteral("?,?,?,?,?,?,?");
    if (m_kind->storage.sharedFlag) {
        columns += QLatin1Char(',') + QLatin1String(m_kind->storage.sharedFlag);
        marks += QStringLiteral(",?");
    }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(lines, columns, marks);
    QList<int> toWrite;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].importable())
            toWrite << i;
    const DocImportResult result = runDraftImport(
        *m_kind, m_operator, target, rowCount(), toWrite,
        [&](int i, const QString &number) {
            const DocImportRow &r = m_rows[i];
            // The sheet has no price: the lines come at 0.
            QVariantList values{number, r.code, 0, r.qty.toVariant(), 0, m_operator, r.note};
            if (m_kind->storage.sharedFlag)
                values << m_kind->storage.sharedFlagValue;
            execSql(insert, values);
            return true;
        },
        progress, QStringLiteral("\r\n\r\n重复的商品不能导入！"));
    // Forgotten even when every row was refused; a second run then finds no data instead of
    // writing the same lines twice.
    if (!result.stopped)
        m_rows.clear();
    return result;
}
