/*
 * Maintains the component rows of a product in jxc_plxx, one row per owner and component. Single
 * adds and the workbook import share componentRefusal() and insertComponent(), so both apply the
 * same checks right before writing. An import runs in two passes: previewBomImport() marks each
 * sheet row without writing, then importBomRows() takes that list, checks the unrefused rows again
 * and writes them in one transaction. The second pass edits the caller's list, and restores it
 * whenever the run as a whole comes to nothing.
 */
#include "bomops.h"

#include <QSet>

#include "datamodule.h"
#include "dberror.h"
#include "transaction.h"

namespace {

bool goodsExists(const QString &code)
{
    return recordExists(QStringLiteral("select 1 from jxc_goods where g_sn=?"), {code});
}

bool ownerHas(const QString &owner, const QString &component)
{
    return recordExists(QStringLiteral("select 1 from jxc_plxx where g_sn=? and pl_gsn=?"), {owner, component});
}

// Why the component cannot be added to the owner now, or empty. The texts
// are the line dialog's or the import's.
struct Refusals {
    QString self;
    QString noGoods;
    QString repeat;
};

// Stops at the first reason that applies, so the order decides which text is shown: a component
// equal to its owner gets the self text even when no goods row has that code. The caller supplies
// the texts, and an empty result means the component may be added.
QString componentRefusal(const QString &owner, const QString &component, const Refusals &texts)
{
    if (component == owner)
        return texts.self;
    if (!goodsExists(component))
        return texts.noGoods;
    if (ownerHas(owner, component))
        return texts.repeat;
    return {};
}

void insertComponent(const QString &owner, const QString &component, const Decimal &qty, const QString &operatorName)
{
    execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,?,?,?)"),
            {owner, component, qty.toVariant(), operatorName});
}

}  // namespace

std::optional<BomComponentInfo> readBomComponent(const QString &code)
{
    // Should several goods rows share the code, the one with the lowest id is shown;
    // previewBomImport() picks its row the same way.
    QSqlQuery q = openSelectQuery(QStringLiteral("select g_sn,g_name,gg_name,dw_name,g_sccs,color_name,g_bz,g_kc "
                                                 "from jxc_goods where g_sn=? order by id limit 1"),
                                  {code});
    if (!q.next())
        return std::nullopt;
    BomComponentInfo c;
    c.code = q.value(0).toString();
    c.name = q.value(1).toString();
    c.spec = q.value(2).toString();
    c.unit = q.value(3).toString();
    c.origin = q.value(4).toString();
    c.colour = q.value(5).toString();
    c.note = q.value(6).toString();
    c.stock = Decimal::fromVariant(q.value(7));
    return c;
}

QSqlQuery openBomCandidates(const QString &owner)
{
    // The null test in the subquery matters: a single null pl_gsn would make "not in" unknown for
    // goods not in the list, and the candidates would come out empty. The owner is bound twice,
    // once to exclude itself and once to find its components.
    return openSelectQuery(QStringLiteral(
                               "select * from jxc_goods where g_sn<>'00000000' and coalesce(g_jy,0)=0 and g_sn<>? and "
                               "g_sn not in (select pl_gsn from jxc_plxx where g_sn=? and pl_gsn is not null) "
                               "order by g_sn"),
                           {owner, owner});
}

QSqlQuery openBomSources(const QString &owner)
{
    return openSelectQuery(QStringLiteral(
                               "select * from jxc_goods where g_sn<>'00000000' and coalesce(g_jy,0)=0 and g_tssp<>0 "
                               "and g_sn<>? order by g_sn"),
                           {owner});
}

Outcome addBomComponent(const QString &owner, const QString &component, const Decimal &qty, const QString &operatorName)
{
    // Decimal() is zero, so 0 and negative quantities are refused before a transaction is opened.
    if (qty <= Decimal())
        return Outcome::refused(kBomQtyNotPositiveText);
    // The check and the insert share one transaction; a refusal returns before anything is
    // written.
    Transaction tx;
    if (const QString refusal = componentRefusal(owner, component, {kBomSelfText, kBomNoGoodsText, kBomRepeatText});
        !refusal.isEmpty())
        return Outcome::refused(refusal);
    insertComponent(owner, component, qty, operatorName);
    tx.commit();
    return Outcome::success();
}

Outcome changeBomQuantity(qint64 id, const Decimal &qty)
{
    if (qty <= Decimal())
        return Outcome::refused(kBomQtyNotPositiveText);
    Transaction tx;
    // The row count is the existence test: if another user has deleted the row, no row matches the
    // id and the change is refused.
    if (execSql(QStringLiteral("update jxc_plxx set pl_sl=? where id=?"), {qty.toVariant(), id}) != 1)
        return Outcome::refused(kBomRowGoneText);
    tx.commit();
    return Outcome::success();
}

void deleteBomComponent(qint64 id) { execSql(QStringLiteral("delete from jxc_plxx where id=?"), {id}); }

int copyBomComponents(const QString &owner, const QString &source, const QString &operatorName)
{
    Transaction tx;
    // Example: the owner P has A, and the source has A, B and P. Only B is copied: A is in the
    // subquery and P is excluded by pl_gsn<>?. Source rows with a null component fail that
    // comparison too. Quantity and note are taken over, while the operator is the one copying.
    const int copied =
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,pl_note,a_name) select ?,pl_gsn,pl_sl,pl_note,? "
                               "from jxc_plxx where g_sn=? and pl_gsn<>? and pl_gsn not in "
                               "(select pl_gsn from jxc_plxx where g_sn=? and pl_gsn is not null) order by id"),
                {owner, operatorName, source, owner, owner});
    tx.commit();
    return copied;
}

// ---- import ------------------------------------------------------------------

QList<BomImportRow> previewBomImport(const QString &owner, const ImportSheet &sheet)
{
    QList<BomImportRow> rows;
    QSet<QString> staged;  // codes of the importable rows so far
    for (int row = 0; row < sheet.rowCount(); ++row) {
        BomImportRow r;
        r.code = sheet.cell(row, 0).trimmed();
        r.qtyText = sheet.cell(row, 1).trimmed();
        QSqlQuery &q = openCachedSelect(QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=? "
                                                       "order by id limit 1"),
                                        {r.code});
        const bool exists = q.next();
        if (exists) {
            r.name = q.value(0).toString();
            r.unit = q.value(1).toString();
            r.spec = q.value(2).toString();
        }
        // The values needed are copied out above, so the cached query can be released before the
        // next row uses it again.
        q.finish();
        const std::optional<Decimal> qty = Decimal::parse(r.qtyText);
        if (qty)
            r.qty = *qty;

        // Each later finding replaces an earlier one.
        r.note = kBomImportReadyText;
        const auto refuse = [&r](const QString &why) {
            r.status = BomRowStatus::Refused;
            r.note = why;
        };
        // These tests are deliberately not chained. A row that names the owner itself with
        // quantity 0 is refused twice and ends with the quantity text, so moving a test changes
        // the reason shown.
        if (ownerHas(owner, r.code))
            refuse(kBomImportExistsText);
        if (staged.contains(r.code))
            refuse(kBomImportRepeatText);
        if (r.code == owner)
            refuse(kBomImportSelfText);
        if (!exists)
            refuse(kBomImportNoGoodsText);
        // The quantity gives at most one finding. The !qty branch must come before the comparison,
        // which reads the parsed value.
        if (r.qtyText.isEmpty())
            refuse(kBomImportQtyEmptyText);
        else if (!qty)
            refuse(kBomImportQtyNotNumberText);
        else if (*qty <= Decimal())
            refuse(kBomImportQtyNotPositiveText);
        // Comes last so that a cell without a computed value is named as the cause, in place of
        // the findings it may have led to above.
        if (const QString cell = sheet.uncomputedCell(row, {0, 1}); !cell.isEmpty())
            refuse(uncomputedCellText(cell));

        // Refused rows are not remembered. If the first row for a code has the quantity "abc" and
        // the second has 2, the second is still importable; with two good rows, the later one is
        // refused as a repeat.
        if (r.status != BomRowStatus::Refused)
            staged.insert(r.code);
        rows.append(r);
    }
    return rows;
}

QString BomImportResult::summary() const
{
    if (stopped)
        return kImportCancelledText;
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条").arg(total).arg(imported).arg(failed);
}

QString bomSheetRefusal(const ImportSheet &sheet)
{
    // The row limit is tested first, so a sheet that breaks both rules is refused for its size.
    if (const QString tooMany = tooManyRowsText(sheet, kMaxBomImportRows, QStringLiteral("一个商品最多只能导入%1行配料"),
                                                QStringLiteral("请只把这个商品的配料放在工作表中，再导入。"));
        !tooMany.isEmpty())
        return tooMany;
    return displacedCaptionsText(sheet, {QStringLiteral("商品编号"), QStringLiteral("数量")});
}

BomImportResult importBomRows(const QString &owner, QList<BomImportRow> &rows, const QString &operatorName,
                              const WorkProgress &progress)
{
    BomImportResult result;
    result.total = int(rows.size());
    // The progress total leaves out rows the preview refused: 10 rows with 3 refused report 1 of 7
    // up to 7 of 7.
    int toWrite = 0;
    for (const BomImportRow &r : rows)
        if (r.status != BomRowStatus::Refused)
            ++toWrite;
    // Keeps the preview as it was, because the loop writes refusals into rows that must be taken
    // back if nothing is committed.
    const QList<BomImportRow> before = rows;
    Transaction tx;
    int done = 0;
    for (BomImportRow &r : rows) {
        if (r.status == BomRowStatus::Refused) {
            ++result.failed;
            continue;
        }
        QString refusal;
        try {
            // Limits a failure to this row. It is released only after the insert; leaving the
            // block by a refusal or an exception skips the release, and earlier rows stay in the
            // transaction.
            Savepoint part;
            refusal = componentRefusal(owner, r.code, {kBomImportSelfText, kBomImportNoGoodsText, kBomImportExistsText});
            if (refusal.isEmpty()) {
                insertComponent(owner, r.code, r.qty, operatorName);
                part.release();
            }
        } catch (const ConnectionLostError &) {
            rows = before;
            throw;  // no later row could be written either
        } catch (const DbError &e) {
            // This row is not written; the others go on.
            refusal = e.message();
        }
        if (refusal.isEmpty()) {
            ++result.imported;
        } else {
            r.status = BomRowStatus::Refused;
            r.note = refusal;
            ++result.failed;
        }
        // Counts written rows and those refused just now. A stop returns without the commit and
        // with a fresh result, so the counts gathered so far are not reported as imported.
        if (progress && !progress(++done, toWrite)) {
            rows = before;
            BomImportResult stopped;
            stopped.stopped = true;
            return stopped;
        }
    }
    try {
        tx.commit();
    } catch (const DbError &) {
        // Rows refused during the loop would otherwise keep those marks although the import failed
        // as a whole.
        rows = before;
        throw;
    }
    return result;
}
