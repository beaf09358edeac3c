/*
 * Decides whether a goods item may be deleted and carries out the deletion. goodsReference returns
 * the first use of the code it finds, with a document number where the kind has one, and the text
 * functions turn that answer into a notice or a result line. deleteGoodsItem asks goodsReference
 * inside its own transaction and goes on to the deletes on None alone. deleteGoodsBatch calls it
 * item by item, so a refusal does not undo the items deleted before it.
 */
#include "goodsdeleteops.h"

#include "datamodule.h"
#include "goodseditops.h"
#include "goodslistops.h"
#include "goodspictures.h"
#include "schema_decl.h"
#include "transaction.h"

namespace {

// The match is exact and case-sensitive. goodsReference builds its queries from the declared
// columns, so it needs no list of tables of its own.
bool hasColumn(const schema::Table &t, const char *name)
{
    for (const schema::Column &c : t.columns)
        if (qstrcmp(c.name, name) == 0)
            return true;
    return false;
}

}  // namespace

GoodsReference goodsReference(const QString &code)
{
    // Refused before any query, whether or not the item was ever used.
    if (code == kDiscountGoodsSn)
        return {GoodsReference::BuiltIn, {}};
    // Lines of every document kind, purchase receipts first.
    for (const schema::Table &t : schema::documentTables()) {
        // The number query below selects gl_djh and would fail on a table without it.
        if (!hasColumn(t, "gl_djh"))
            continue;
        const bool goods = hasColumn(t, "g_sn");
        const bool component = hasColumn(t, "pl_gsn");
        if (!goods && !component)
            continue;
        // A table with both columns gets "g_sn=? or pl_gsn=?" and the code bound twice; with one
        // column there is one placeholder and one value.
        QString where = goods ? QStringLiteral("g_sn=?") : QString();
        QVariantList params;
        if (goods)
            params << code;
        if (component) {
            where += (goods ? QStringLiteral(" or ") : QString()) + QStringLiteral("pl_gsn=?");
            params << code;
        }
        const QString table = QLatin1String(t.name);
        // Existence is asked apart from the number, so a line whose number is empty still blocks
        // the delete.
        if (recordExists(QStringLiteral("select id from %1 where %2 limit 1").arg(table, where), params))
            return {GoodsReference::Document,
                    getSqlValue(QStringLiteral("select gl_djh from %1 where %2 order by id limit 1").arg(table, where),
                                params)};
    }
    // Every ledger row counts but the item's own opening rows.
    const QString ledgerCondition = QStringLiteral("g_sn=? and not (gl_flag='qc' and coalesce(ghs_name,'')=?)");
    // A null supplier is read as '' here. Without the coalesce the condition would be null for a
    // 'qc' row with no supplier, and that row would be passed over.
    if (recordExists(QStringLiteral("select id from jxc_goodslist where ") + ledgerCondition + QStringLiteral(" limit 1"),
                     {code, kOpeningStockSupplier}))
        return {GoodsReference::Ledger, getSqlValue(QStringLiteral("select gl_djh from jxc_goodslist where ") +
                                                        ledgerCondition + QStringLiteral(" order by id limit 1"),
                                                    {code, kOpeningStockSupplier})};
    if (recordExists(QStringLiteral("select id from jxc_khbj where g_sn=? limit 1"), {code}))
        return {GoodsReference::Quote, {}};
    if (recordExists(QStringLiteral("select id from jxc_tm where g_sn=? limit 1"), {code}))
        return {GoodsReference::LabelQueue, {}};
    return {};
}

namespace {
QString reason(const GoodsReference &r)
{
    switch (r.kind) {
    case GoodsReference::Document:
    case GoodsReference::Ledger:
        return QStringLiteral("已发生过业务，单据号：") + r.number + QStringLiteral(" 不能删除！");
    case GoodsReference::Quote:
        return QStringLiteral("已有客户报价，不能删除！");
    case GoodsReference::LabelQueue:
        return QStringLiteral("在条码打印队列中，不能删除！");
    case GoodsReference::BuiltIn:
        return QStringLiteral("为系统内置商品，不能删除！");
    // None gives an empty reason. The switch has no default, so a compiler can warn when a new
    // kind is not handled.
    case GoodsReference::None:
        break;
    }
    return {};
}
}  // namespace

QString singleDeleteRefusalText(const GoodsReference &reference)
{
    return QStringLiteral("该商品") + reason(reference);
}

QString batchDeleteRefusalLine(const QString &code, const QString &name, const GoodsReference &reference)
{
    return QStringLiteral("商品编号：") + code + QStringLiteral(" 商品名称：") + name + QStringLiteral("  ") +
           reason(reference);
}

GoodsReference deleteGoodsItem(const QString &code)
{
    Transaction tx;
    // Checked again here because the item may have come into use since the caller last asked. A
    // refusal returns before anything is written.
    const GoodsReference ref = goodsReference(code);
    if (ref.kind != GoodsReference::None)
        return ref;
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=? or pl_gsn=?"), {code, code});
    // No flag condition is needed: goodsReference refuses on other ledger rows, so what is left
    // for this code are its opening rows.
    execSql(QStringLiteral("delete from jxc_goodslist where g_sn=?"), {code});
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn=?"), {code});
    execSql(QStringLiteral("delete from jxc_goods where g_sn=?"), {code});
    tx.commit();
    // The file goes once the rows are gone for good.
    deleteGoodsPicture(code);
    return {};
}

// Refusal lines keep the order of the items. With three items of which the second is refused,
// deleted is 2 and lines holds one entry.
BatchDeleteResult deleteGoodsBatch(const QList<GoodsToDelete> &items)
{
    BatchDeleteResult result;
    for (const GoodsToDelete &item : items) {
        const GoodsReference ref = deleteGoodsItem(item.code);
        if (ref.kind == GoodsReference::None)
            ++result.deleted;
        else
            result.lines << batchDeleteRefusalLine(item.code, item.name, ref);
    }
    return result;
}

QString batchDeleteSummary(int deleted)
{
    return QStringLiteral("成功删除：") + QString::number(deleted) + QStringLiteral("  个商品信息。");
}
