/*
 * Builds the SELECT statements of the goods list and the price tags, and runs the small updates
 * that work on rows of jxc_goods. The statement builders append each condition to the text and its
 * values to params in the same step, since the placeholders are matched by position alone. Column
 * names cannot be bound, so those that vary are taken from the schema or built from range-checked
 * numbers. Updates of several items run inside one Transaction, committed after the last row.
 */
#include "goodslistops.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dialect.h"
#include "goodsclassops.h"
#include "schema_decl.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// The sort column as the statement names it; empty when the list has no
// such column (the sort is then by code).
QString sortExpression(const QString &field)
{
    // The class name comes from the joined class table, so it needs the other alias and would not
    // be found among the goods columns below.
    if (field == QLatin1String("gc_name"))
        return QStringLiteral("b.gc_name");
    // The field goes into the statement as plain text, so only a name declared in the schema is
    // let through.
    if (const schema::Table *t = schema::findTable(QStringLiteral("jxc_goods")))
        for (const schema::Column &c : t->columns)
            if (field == QLatin1String(c.name))
                return QStringLiteral("a.") + field;
    return {};
}

QString codeOfId(qint64 id) { return getSqlValue(QStringLiteral("select g_sn from jxc_goods where id=?"), {id}); }

}  // namespace

QString goodsListSql(const GoodsListQuery &query, QVariantList *params)
{
    QString sql = QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn");
    // A database search leaves out disabled goods even when showDisabled is set. Without a search,
    // showDisabled adds no condition at all.
    if (query.databaseSearch || !query.showDisabled)
        sql += QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000'");
    if (query.databaseSearch && !query.searchKey.isEmpty())
        sql += QStringLiteral(" and ") + anyFieldContains({QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"),
                                                           QStringLiteral("a.g_jm"), QStringLiteral("a.g_sptm"),
                                                           QStringLiteral("a.gg_name"), QStringLiteral("a.color_name")},
                                                          query.searchKey, params);
    const QString sort = sortExpression(query.sortField);
    sql += QStringLiteral(" order by ") + (sort.isEmpty() ? QStringLiteral("a.g_sn") : sort);
    // The fallback order by code ignores the descending flag.
    if (!sort.isEmpty() && query.descending)
        sql += QStringLiteral(" desc");
    return sql;
}

// Each field adds one condition and one copy of the pattern, so three fields append three equal
// values. The brackets keep the OR group whole beside the "and" terms around it. The list of
// fields must not be empty, or "()" would be left in the statement.
QString anyFieldContains(const QStringList &fields, const QString &key, QVariantList *params)
{
    QStringList any;
    for (const QString &field : fields) {
        any << db::likeMatch(field);
        params->append(likePattern(key));
    }
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString priceTagSql(const PriceTagQuery &query, QVariantList *params)
{
    QString sql = QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn");
    // A given id returns before the other filters, so a single tag can also be had for a disabled
    // item or the discount item.
    if (query.id != 0) {
        params->append(query.id);
        return sql + QStringLiteral(" and a.id=?");
    }
    sql += QStringLiteral(" and a.g_sn<>'00000000'");
    if (!query.searchKey.isEmpty()) {
        sql += QStringLiteral(" and ") + anyFieldContains({QStringLiteral("a.g_name"), QStringLiteral("a.g_sn"),
                                                           QStringLiteral("a.g_jm"), QStringLiteral("a.gg_name")},
                                                          query.searchKey, params);
    } else if (!query.classSn.isEmpty()) {
        // Reached only without a search key: a typed key searches across all classes. The
        // comparison is exact, so subclasses stay out.
        sql += QStringLiteral(" and a.gc_sn=?");
        params->append(query.classSn);
    }
    if (!query.showDisabled)
        sql += QStringLiteral(" and a.g_jy=0");
    return sql + QStringLiteral(" order by a.g_sn");
}

const QStringList &goodsFilterFields()
{
    static const QStringList fields{QStringLiteral("g_jm"),    QStringLiteral("g_name"), QStringLiteral("g_sn"),
                                    QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("color_name")};
    return fields;
}

Decimal goodsStockTotal(const QString &searchKey, const QString &classCode)
{
    QString sql = QStringLiteral("select sum(g_kc) from jxc_goods where g_jy=0");
    QVariantList params;
    if (!searchKey.isEmpty())
        sql += QStringLiteral(" and ") + anyFieldContains({QStringLiteral("g_jm"), QStringLiteral("g_name"),
                                                           QStringLiteral("g_sn"), QStringLiteral("gg_name")},
                                                          searchKey, &params);
    if (!classCode.isEmpty()) {
        // Matches by prefix, unlike the price tags: class code "01" also takes in goods under
        // "0102". Its value follows the key's patterns in params, as its condition does in the
        // text.
        sql += QStringLiteral(" and ") + db::likeMatch(QStringLiteral("gc_sn"));
        params << likePrefixPattern(classCode);
    }
    return Decimal::fromString(getSqlValue(sql, params));
}

// True means that the item was not the discount one; the number of rows updated is not looked at.
bool setGoodsDisabled(qint64 id, bool disabled)
{
    if (codeOfId(id) == kDiscountGoodsSn)
        return false;
    execSql(QStringLiteral("update jxc_goods set g_jy=? where id=?"), {disabled ? 1 : 0, id});
    return true;
}

void toggleGoodsDisabled(const QList<qint64> &ids)
{
    Transaction tx;
    // An id that stands twice in the list is turned over twice and ends as it began.
    for (const qint64 id : ids)
        execSql(QStringLiteral("update jxc_goods set g_jy=case when g_jy=1 then 0 else 1 end "
                               "where id=? and g_sn<>'00000000'"),
                {id});
    tx.commit();
}

void reclassGoods(const QList<qint64> &ids, const QString &classSn)
{
    Transaction tx;
    // The class number is stored beside the class code, so both are written together. If several
    // classes share the code, the one with the lowest gc_key supplies the number; if none is
    // found, null is stored.
    const QString cid = getSqlValue(
        QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=? order by gc_key limit 1"), {classSn});
    for (const qint64 id : ids)
        execSql(QStringLiteral("update jxc_goods set gc_sn=?,gc_cid=? where id=?"),
                {classSn, cid.isEmpty() ? QVariant() : QVariant(cid.toInt()), id});
    tx.commit();
}

void setGoodsPinyinCode(qint64 id, const QString &text)
{
    execSql(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {safeText2(text.trimmed().toUpper()), id});
}

const QStringList &levelPriceTexts()
{
    static const QStringList texts{QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
                                   QStringLiteral("三级批发价"), QStringLiteral("四级批发价"),
                                   QStringLiteral("五级批发价")};
    return texts;
}

const QStringList &levelPriceBaseTexts()
{
    // The position in this list equals the base argument of applyLevelPrices: 0 is the preset
    // price, 1 to 5 the levels.
    static const QStringList texts = QStringList{QStringLiteral("预设售价")} + levelPriceTexts();
    return texts;
}

// With level 2, base 0 and factor 0.8, g_sj is read and g_sj2 written, so a price of 50 gives 40.
// Both refusals come before the transaction starts.
Outcome applyLevelPrices(int level, int base, const QString &factorText, const QString &classSn, bool allGoods)
{
    bool ok = false;
    const Decimal factor = Decimal::fromString(factorText.trimmed(), &ok);
    if (!ok || factorText.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("批发价系数必须是数字！"));
    // These bounds also limit the column names built below to g_sj and g_sj1 to g_sj5.
    if (level < 1 || level > 5 || base < 0 || base > 5)
        return Outcome::refused(QStringLiteral("请选择批发价级别！"));
    const QString target = QStringLiteral("g_sj") + QString::number(level);
    const QString source = base == 0 ? QStringLiteral("g_sj") : QStringLiteral("g_sj") + QString::number(base);
    QString sql = QStringLiteral("select id,%1 from jxc_goods").arg(source);
    QVariantList params;
    // With allGoods set, classSn is ignored.
    if (!allGoods) {
        sql += QStringLiteral(" where gc_sn=?");
        params << classSn;
    }
    Transaction tx;
    // The products are exact decimals: the rows are read first, then each
    // price is written.
    QList<QPair<qint64, Decimal>> prices;
    QSqlQuery q = openSelectQuery(sql, params);
    while (q.next())
        prices.append({q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)) * factor});
    // Ends the SELECT before the updates start on the same table.
    q.finish();
    for (const auto &[id, price] : prices)
        execSql(QStringLiteral("update jxc_goods set %1=? where id=?").arg(target), {price.toVariant(), id});
    tx.commit();
    return Outcome::success();
}
