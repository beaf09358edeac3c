/*
 * Turns the rows of a goods sheet into draft transfer lines in two steps. setSheet judges each row
 * against the goods table, the draft and the stock of the issuing warehouse, and keeps it with a
 * status and a message. run then goes by those statuses alone, so it must follow a setSheet for
 * the same target. The kept rows and the two counters are the only state passed between them, and
 * run empties them once it has finished.
 */
#include "transferimport.h"

#include <QHash>
#include <QSqlQuery>

#include "datamodule.h"
#include "drafts.h"
#include "kcdb_rules.h"
#include "numberrange.h"
#include "prices.h"
#include "stockshortage.h"
#include "transaction.h"

QStringList transferImportCaptions()
{
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
            QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("数量")};
}

TransferImport::TransferImport(QString operatorName) : m_operator(std::move(operatorName)) {}

void TransferImport::clear()
{
    m_rows.clear();
    m_read = 0;
    m_skipped = 0;
}

Outcome TransferImport::setSheet(const ImportSheet &sheet, const DocTarget &target)
{
    // Emptied before the caption check, so a refused sheet leaves no rows of an earlier one for
    // run to write.
    clear();
    if (Outcome layout = documentSheetCheck(sheet, transferImportCaptions()); !layout.ok())
        return layout;
    // Counts skipped rows too, so that read = imported + failed + skipped in the closing message.
    m_read = sheet.rowCount();
    // What the draft and the rows before hold of each goods item: a row that
    // would take more than the issuing warehouse has is met as the picker
    // meets it.
    QHash<QString, Decimal> wanted;
    // Starts the running totals from the lines already in the draft. With 10 in stock and 4 in the
    // draft, a row of 5 passes (9), and a following row of 3 makes 12 and is short.
    QSqlQuery drafts = openSelectQuery(
        QStringLiteral("select g_sn,sum(db_sl) from jxc_dbsp where gl_djh=? group by g_sn"), {target.number});
    while (drafts.next())
        wanted.insert(drafts.value(0).toString(), Decimal::fromVariant(drafts.value(1)));
    drafts.finish();
    const bool negativeAllowed = negativeStockAllowed();

    for (int r = 0; r < sheet.rowCount(); ++r) {
        DocImportRow row;
        row.sheetRow = r;
        row.code = sheet.cell(r, 0).trimmed();
        row.nameCell = sheet.cell(r, 1).trimmed();
        const QString unitCell = sheet.cell(r, 2).trimmed();
        const QString specCell = sheet.cell(r, 3).trimmed();
        row.qtyCell = sheet.cell(r, 5).trimmed();
        // A row without code or name is passed over, unless the cell is a
        // formula without its result: that row is refused with its note.
        if ((row.code.isEmpty() || row.nameCell.isEmpty()) && sheet.uncomputedCell(r, {0, 1}).isEmpty()) {
            ++m_skipped;
            continue;
        }
        QSqlQuery &goods = openCachedSelect(
            QStringLiteral("select g_name,dw_name,gg_name,g_jy from jxc_goods where g_sn=?"), {row.code});
        const bool found = goods.next();
        bool disabled = false;
        if (found) {
            row.goodsName = db::valueText(goods.value(0));
            row.unit = db::valueText(goods.value(1));
            row.spec = db::valueText(goods.value(2));
            disabled = goods.value(3).toInt() != 0;
        }
        // The query is a cached one held by reference, so its result is closed before the next row
        // uses it again.
        goods.finish();

        // The tests in order; a later finding replaces an earlier one.
        auto set = [&row](DocImportStatus status, const QString &message) {
            // Each call overwrites the last, so the warnings must come before the refusals; a
            // warning set after a refusal would make the row importable again.
            row.status = status;
            row.message = message;
        };
        set(DocImportStatus::Ready, QStringLiteral("可顺利导入"));
        if (found && unitCell != row.unit)
            set(DocImportStatus::Warning, QStringLiteral("单位不一致"));
        if (found && specCell != row.spec)
            set(DocImportStatus::Warning, QStringLiteral("规格型号位不一致"));
        // An unknown code leaves goodsName empty and so lands here too, but the refusal below
        // replaces this warning.
        if (row.goodsName != row.nameCell)
            set(DocImportStatus::Warning, QStringLiteral("商品名称和编号不一致"));
        if (!found || row.code == QLatin1String("00000000"))
            set(DocImportStatus::Refused, QStringLiteral("商品不存在"));
        else if (disabled)
            set(DocImportStatus::Refused, QStringLiteral("商品已停用，不能调拨"));
        if (row.qtyCell.isEmpty()) {
            set(DocImportStatus::Refused, QStringLiteral("数量不能为空"));
        } else if (const db::FieldNumber qty = db::fieldNumber(QStringLiteral("数量"), row.qtyCell); !qty.ok()) {
            set(DocImportStatus::Refused, qty.outOfRange ? qty.refusal : QStringLiteral("数量必须是数字"));
        } else {
            row.qty = qty.value;
            if (qty.value.isNegative() || qty.value.isZero())
                set(DocImportStatus::Refused, QStringLiteral("数量不能为零或负数"));
        }
        // Column 4, the colour, is left out because no check reads it.
        if (const QString cell = sheet.uncomputedCell(r, {0, 1, 2, 3, 5}); !cell.isEmpty())
            set(DocImportStatus::Refused, uncomputedCellText(cell));
        // Only rows still importable reach the stock test, since its warning would otherwise
        // replace an earlier refusal.
        if (row.importable()) {
            const Decimal total = wanted.value(row.code) + row.qty;
            // Taking exactly what is in stock is allowed; only more than that is short.
            if (total > getStockQty(target.warehouse, row.code)) {
                if (negativeAllowed)
                    set(DocImportStatus::Warning, QStringLiteral("库存不足，调拨后将产生负库存"));
                else
                    set(DocImportStatus::Refused, QStringLiteral("调拨数量不能大于库存数量"));
            }
            // Asked again because the stock test may just have refused the row. A refused quantity
            // is not added, so a smaller later row of the same goods can still fit.
            if (row.importable())
                wanted.insert(row.code, total);
        }
        m_rows.append(row);
    }
    return Outcome::success();
}

int TransferImport::failCount() const
{
    int n = 0;
    for (const DocImportRow &r : m_rows)
        if (!r.importable())
            ++n;
    return n;
}

DocImportResult TransferImport::run(const DocTarget &target, const WorkProgress &progress)
{
    DocImportResult result;
    result.number = target.number;
    // A sheet whose rows were all refused is not empty here: it passes on to the closing message
    // with its failures counted.
    if (m_rows.isEmpty()) {
        result.message = kImportNoDataText;
        return result;
    }
    const int failed = failCount();
    const int toWrite = int(m_rows.size()) - failed;
    // With nothing to write, no number is claimed and the result keeps the target's.
    if (toWrite > 0) {
        const KcdbRules rules;
        Transaction tx;
        // The lines go under the number claim returns, which need not be the target's.
        const QString number = DraftLines(rules.kind(), m_operator).claim(target.number, target.date);
        int done = 0;
        // Priced once per goods item: a sheet may repeat one thousands of times.
        QHash<QString, QPair<Decimal, Decimal>> prices;
        for (const DocImportRow &r : m_rows) {
            if (!r.importable())
                continue;
            // Warehouse and date are the same for the whole run, so the code alone is enough as
            // the key.
            auto known = prices.constFind(r.code);
            if (known == prices.cend())
                known = prices.insert(
                    r.code, {transferUnitPrice(r.code, target.warehouse, target.date),
                             Decimal::fromString(
                                 getSqlValue(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {r.code}))});
            const Decimal price = known->first;
            const Decimal sale = known->second;
            execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values "
                                   "(?,?,?,?,?,?,?)"),
                    {number, r.code, r.qty.toVariant(), price.toVariant(), sale.toVariant(),
                     transferAmount(r.qty, price, sale).toVariant(), m_operator});
            ++done;
            // Asked after each insert, the last included, so a stop is still possible until the
            // commit.
            if (progress && !progress(done, toWrite)) {
                // The transaction is undone as the guard goes.
                result.message = kImportCancelledText;
                result.stopped = true;
                return result;
            }
        }
        tx.commit();
        // Set only after the commit, so a stopped run never reports the claimed number.
        result.number = number;
        result.imported = done;
    }
    result.message =
        QStringLiteral(
            "导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n跳过%4条（商品编号或名称为空）")
            .arg(m_read)
            .arg(result.imported)
            .arg(failed)
            .arg(m_skipped);
    // Must follow the message, which reads both counters. A second run without a new sheet then
    // finds no rows.
    clear();
    return result;
}
