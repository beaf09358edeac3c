/*
 * Turns the rows of a sheet into checked import rows and writes the importable ones as draft
 * lines. setSheet() puts each row through its tests in turn, and a later finding replaces an
 * earlier one, so the order of the tests is also their precedence. Prices, rates and costs are
 * settled there and kept in m_rows; run() writes from them without reading the sheet or looking up
 * costs again. setSheet() therefore comes first, with the same warehouse and date in its target as
 * the later run().
 */
#include "saleimport.h"

#include <QSet>
#include <QSqlQuery>

#include "datamodule.h"
#include "linewrites.h"
#include "numberrange.h"
#include "prices.h"
#include "spxs_rules.h"

namespace {
// Column positions counted from 0, in the order of saleImportCaptions(); a change in one needs the
// same change in the other. Columns 2 to 4 are skipped: unit and specification come from the goods
// table instead.
constexpr int kCode = 0;
constexpr int kName = 1;
constexpr int kPrice = 5;
constexpr int kRate = 6;
constexpr int kQty = 7;
}  // namespace

QStringList saleImportCaptions()
{
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
            QStringLiteral("规格型号"), QStringLiteral("颜色"),     QStringLiteral("单价"),
            QStringLiteral("打折率"),   QStringLiteral("数量")};
}

SaleImport::SaleImport(QString operatorName) : m_operator(std::move(operatorName)) {}

Outcome SaleImport::setSheet(const ImportSheet &sheet, const DocTarget &target)
{
    // Cleared before the layout is checked, so a refused sheet leaves no rows of an earlier one to
    // be imported.
    clear();
    if (Outcome layout = documentSheetCheck(sheet, saleImportCaptions()); !layout.ok())
        return layout;
    QSet<QString> seen;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        SaleImportRow s;
        DocImportRow &row = s.line;
        row.sheetRow = r;
        row.code = sheet.cell(r, kCode).trimmed();
        row.nameCell = sheet.cell(r, kName).trimmed();
        row.qtyCell = sheet.cell(r, kQty).trimmed();
        s.priceCell = sheet.cell(r, kPrice).trimmed();
        const QString rateCell = sheet.cell(r, kRate).trimmed();
        QSqlQuery &goods = openCachedSelect(QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?"),
                                            {row.code});
        const bool found = goods.next();
        if (found) {
            row.goodsName = db::valueText(goods.value(0));
            row.unit = db::valueText(goods.value(1));
            row.spec = db::valueText(goods.value(2));
        }
        // The statement is held by reference and reused for the next row, so its values are copied
        // out before it is finished.
        goods.finish();

        // The tests in order; a later finding replaces an earlier one.
        auto set = [&row](DocImportStatus status, const QString &message) {
            row.status = status;
            row.message = message;
        };
        set(DocImportStatus::Ready, QStringLiteral("可顺利导入"));
        // A differing name only warns, because the goods are found by code and the line is written
        // with the code alone.
        if (found && row.goodsName != row.nameCell)
            set(DocImportStatus::Warning, QStringLiteral("商品名称和编号不一致"));
        // The discount item is no goods to sell from a sheet.
        if (!found || row.code == QLatin1String("00000000"))
            set(DocImportStatus::Refused, QStringLiteral("商品不存在"));
        // A number cell: its value, or the refusal when it is empty, no
        // number, beyond what the database keeps, or not above zero.
        auto positive = [&set](const QString &cell, const QString &field, Decimal &value) {
            if (cell.isEmpty()) {
                set(DocImportStatus::Refused, field + QStringLiteral("不能为空"));
                return;
            }
            const db::FieldNumber n = db::fieldNumber(field, cell);
            if (!n.ok()) {
                set(DocImportStatus::Refused, n.outOfRange ? n.refusal : field + QStringLiteral("必须是数字"));
                return;
            }
            // Reached only by a number within range; after an empty or unreadable cell the value
            // keeps its default.
            value = n.value;
            if (!(value > Decimal()))
                set(DocImportStatus::Refused, field + QStringLiteral("不能为零或负数"));
        };
        // Quantity goes before price, so when both cells are bad the message names the price.
        positive(row.qtyCell, QStringLiteral("数量"), row.qty);
        positive(s.priceCell, QStringLiteral("单价"), s.price);
        // Every row read counts, refused or not: the code's second row is refused.
        if (!row.code.isEmpty() && seen.contains(row.code))
            set(DocImportStatus::Refused, QStringLiteral("该商品已存在"));
        // Added after the duplicate test, or each row would count as its own duplicate.
        seen.insert(row.code);
        // An empty or unreadable rate becomes 1, the undiscounted price. The status is lowered
        // only from Ready: setting Warning regardless would make a refused row importable again.
        s.rate = Decimal::parse(rateCell).value_or(Decimal::fromString(QStringLiteral("1")));
        if (!Decimal::parse(rateCell)) {
            // Counted as 1; the row stays importable but is flagged.
            if (row.status == DocImportStatus::Ready)
                row.status = DocImportStatus::Warning;
        } else if (!(s.rate > Decimal())) {
            set(DocImportStatus::Refused, QStringLiteral("打折率错误"));
        }
        // The line amount is tested only for rows still importable, whose numbers are known to be
        // usable: quantity 3, price 10 and rate 0.8 are tested as 3 times 8.
        if (row.importable()) {
            if (const db::FieldNumber amount = checkedLineAmount(row.qty, s.price * s.rate); !amount.ok())
                set(DocImportStatus::Refused, amount.refusal);
        }
        // The last of the tests, so its message stands even where the cell's text has already
        // failed another one. Only the five columns that are read matter here.
        if (const QString cell = sheet.uncomputedCell(r, {kCode, kName, kPrice, kRate, kQty}); !cell.isEmpty())
            set(DocImportStatus::Refused, uncomputedCellText(cell));
        // The cost is looked up once the status is final, which spares the query for refused rows.
        if (row.importable())
            s.cost = getCostPrice(row.code, target.warehouse, target.date);
        m_rows.append(s);
    }
    return Outcome::success();
}

int SaleImport::failCount() const
{
    int n = 0;
    for (const SaleImportRow &r : m_rows)
        if (!r.line.importable())
            ++n;
    return n;
}

DocImportResult SaleImport::run(const DocTarget &target, const WorkProgress &progress)
{
    const SpxsRules rules;
    // Holds indexes into m_rows, not sheet rows or copies, so m_rows must stay unchanged until the
    // run is over.
    QList<int> toWrite;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].line.importable())
            toWrite << i;
    // The callback writes one line per index. On the last index it also calls completeLines, when
    // all the lines are in place, so the whole document is completed in the same run. The total
    // cost written per row is unrounded, and completeLines brings it to the cs_zjews rounding.
    const DocImportResult result = runDraftImport(
        rules.kind(), m_operator, target, int(m_rows.size()), toWrite,
        [&](int i, const QString &number) {
            const SaleImportRow &r = m_rows[i];
            // The line keeps the undiscounted price and the rate apart and takes its amounts from
            // their product: price 10 at rate 0.85 counts as 8.5, so 3 pieces give 25.5.
            const Decimal price = r.price * r.rate;
            // ls_zhje keeps the amount before the line amount rounding.
            execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,a_name,t_zp,"
                                   "ls_cbj,ls_zcb,t_ph) values (?,?,?,?,?,?,?,?,'',?,?,'')"),
                    {number, r.line.code, r.price.toVariant(), r.line.qty.toVariant(),
                     lineAmount(r.line.qty, price).toVariant(), r.rate.toVariant(), (r.line.qty * price).toVariant(),
                     m_operator, r.cost.toVariant(), (r.cost * r.line.qty).toVariant()});
            // The sale's own columns of the lines as every line writer leaves them.
            if (i == toWrite.last())
                rules.completeLines(number, DocTarget{number, target.date, target.warehouse, target.partner});
            return true;
        },
        progress, QStringLiteral("\r\n\r\n重复的商品不能导入！"));
    // A stopped run keeps the rows, so it can be started again without reading the sheet anew.
    if (!result.stopped)
        m_rows.clear();
    return result;
}
