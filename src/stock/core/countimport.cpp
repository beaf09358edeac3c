/*
 * Works in two passes over rows kept in m_rows. setSheet gives each row a status and a note
 * without writing anything; run hands the indices of the accepted rows to runDraftImport, whose
 * callback fetches them from m_rows again. The list must therefore stay unchanged while run is
 * working. Book quantity and cost are those found at the reading, and run writes them as they were
 * shown.
 */
#include "countimport.h"

#include <QSet>
#include <QSqlQuery>

#include "datamodule.h"
#include "docimport.h"
#include "kcpd_rules.h"
#include "numberrange.h"

namespace {
const QString kRepeated = QStringLiteral("该商品已添加");

// The value of an imported difference: two decimals, whatever cs_zjews says.
Decimal importedValue(const CountImportRow &r)
{
    // Negative for a shortage: 8 counted against a book quantity of 10 at a cost of 2.50 gives
    // -5.00.
    return db::fieldProduct(QStringLiteral("盈亏金额"), r.qty - r.book, r.cost, 2).value;
}
}  // namespace

CountImport::CountImport(QString operatorName) : m_operator(std::move(operatorName)) {}

Outcome CountImport::setSheet(const ImportSheet &sheet, const QString &warehouse, const QString &number)
{
    // Cleared before the layout check, so a refused sheet leaves no earlier rows behind for run to
    // write.
    m_rows.clear();
    if (Outcome layout = documentSheetCheck(sheet, {QStringLiteral("数量"), QStringLiteral("商品编号")}); !layout.ok())
        return layout;
    // Holds only codes of accepted rows: a row refused for its quantity does not block a later
    // correct row of the same goods.
    QSet<QString> staged;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        CountImportRow row;
        row.qtyCell = sheet.cell(r, 0).trimmed();
        row.code = sheet.cell(r, 1).trimmed();
        auto refuse = [&row](const QString &message) {
            row.status = 2;
            row.message = message;
        };
        row.message = QStringLiteral("可顺利导入");
        // Each failing check overwrites the note: a goods item counted
        // already says so only when nothing else is wrong with its row.
        if (staged.contains(row.code) || goodsOnStocktaking(number, row.code))
            refuse(kRepeated);
        if (row.qtyCell.isEmpty()) {
            refuse(QStringLiteral("数量不能为空"));
        } else if (const db::FieldNumber qty = db::fieldNumber(QStringLiteral("数量"), row.qtyCell); !qty.ok()) {
            refuse(qty.outOfRange ? qty.refusal : QStringLiteral("数量不正确"));
        } else {
            // A count of 0 passes, since finding none of an item is a valid result.
            row.qty = qty.value;
            if (row.qty.isNegative())
                refuse(QStringLiteral("数量不能为负数"));
        }
        // The warehouse stands in the join condition, not in the where clause: goods without a
        // stock row there still come back with their name, and b.g_sn is null for them.
        QSqlQuery goods = openSelectQuery(
            QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,b.kc_sl,b.kc_cbj,b.g_sn from jxc_goods a "
                           "left join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? where a.g_sn=?"),
            {warehouse, row.code});
        if (!goods.next() || row.code.isEmpty()) {
            refuse(QStringLiteral("商品编号不正确"));
        } else {
            row.goodsName = goods.value(0).toString();
            row.unit = goods.value(1).toString();
            row.spec = goods.value(2).toString();
            row.colour = goods.value(3).toString();
            row.book = Decimal::fromVariant(goods.value(4));
            row.cost = Decimal::fromVariant(goods.value(5));
            if (goods.value(6).isNull())
                refuse(QStringLiteral("当前仓库中不存在该商品"));
        }
        goods.finish();
        // Checked last, so this text replaces whatever note the cell's content led to above.
        if (const QString cell = sheet.uncomputedCell(r, {0, 1}); !cell.isEmpty())
            refuse(uncomputedCellText(cell));
        if (row.importable())
            staged.insert(row.code);
        m_rows.append(row);
    }
    return Outcome::success();
}

int CountImport::failCount() const
{
    int n = 0;
    for (const CountImportRow &r : m_rows)
        if (!r.importable())
            ++n;
    return n;
}

ImportRunResult CountImport::run(const DocTarget &target, const WorkProgress &progress)
{
    QList<int> toWrite;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].importable())
            toWrite << i;
    const ImportRunResult result = runDraftImport(
        documentKind(QStringLiteral("PD")), m_operator, target, rowCount(), toWrite,
        [this](int i, const QString &number) {
            // Asked again under the number handed in here, which need not be the one the sheet was
            // checked against.
            const CountImportRow &r = m_rows[i];
            // Put on the document since the reading: one line per goods item.
            if (goodsOnStocktaking(number, r.code))
                return false;
            execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name,pd_dj,pd_zje) "
                                   "values (?,?,?,?,?,?,?)"),
                    {number, r.code, r.qty.toVariant(), r.book.toVariant(), m_operator, r.cost.toVariant(),
                     importedValue(r).toVariant()});
            return true;
        },
        progress);
    // A stopped run keeps the rows, so it can be started again without reading the sheet anew.
    if (!result.stopped)
        m_rows.clear();
    return result;
}
