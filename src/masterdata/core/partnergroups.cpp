/*
 * Maintains the lists that partners are grouped and priced by, and the price quotes given to
 * customers. Supplier types and regions share one set of functions: partnerGroupTable supplies the
 * table, columns and messages, and the others build their SQL from that description. Typed text is
 * cleaned and checked before a transaction starts, while checks against stored rows run inside it,
 * next to the write they protect. A refusal comes back as an Outcome, and commit is reached only
 * after the last write.
 */
#include "partnergroups.h"

#include <QSqlQuery>

#include "codes.h"
#include "datamodule.h"
#include "pinyin.h"
#include "textsafety.h"
#include "transaction.h"

const PartnerGroupTable &partnerGroupTable(PartnerGroup group)
{
    // The fields are filled by position, so their order must follow PartnerGroupTable. The empty
    // pinyin column tells savePartnerGroup that this table has none.
    static const PartnerGroupTable types{QStringLiteral("jxc_ghstype"),
                                         QStringLiteral("gt_sn"),
                                         QStringLiteral("gt_name"),
                                         QStringLiteral("gt_default"),
                                         {},
                                         32,
                                         QStringLiteral("供货商类型名称必须填写！"),
                                         QStringLiteral("该类型供货商在使用，不能删除！"),
                                         QStringLiteral("您确定要删除当前类型吗！")};
    static const PartnerGroupTable regions{QStringLiteral("jxc_zone"),
                                           QStringLiteral("z_sn"),
                                           QStringLiteral("z_name"),
                                           QStringLiteral("z_default"),
                                           QStringLiteral("z_jm"),
                                           16,
                                           QStringLiteral("地区名称必须填写！"),
                                           QStringLiteral("该地区供货商在使用，不能删除！"),
                                           QStringLiteral("您确定要删除当前地区吗！")};
    return group == PartnerGroup::SupplierType ? types : regions;
}

QString partnerGroupListSql(PartnerGroup group)
{
    return QStringLiteral("select * from %1 order by id").arg(partnerGroupTable(group).table);
}

Outcome savePartnerGroup(PartnerGroup group, qint64 id, const QString &typedName, bool isDefault)
{
    const PartnerGroupTable &t = partnerGroupTable(group);
    const QString name = safeText2(typedName.trimmed());
    // Tested after safeText2, so the text that would be stored is what must not be empty.
    if (name.isEmpty())
        return Outcome::refused(t.emptyNameText);
    Transaction tx;
    // Clears the flag on every row, the edited one included, so it must run before the insert or
    // update that sets it to 1 again.
    if (isDefault)
        execSql(QStringLiteral("update %1 set %2=0").arg(t.table, t.defaultColumn));
    QStringList columns{t.nameColumn, t.defaultColumn};
    QVariantList values{name, isDefault ? 1 : 0};
    if (!t.pinyinColumn.isEmpty()) {
        columns << t.pinyinColumn;
        values << getPyjm(name);
    }
    // The code is drawn only for a new entry; an edit leaves the code column out and keeps the old
    // one.
    if (id == 0) {
        columns << t.codeColumn;
        values << getNextSn(t.table, t.codeColumn);
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(t.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
    } else {
        // The id is bound last because its mark comes last. For a region the text becomes "update
        // jxc_zone set z_name=?,z_default=?,z_jm=? where id=?", with four values in that order.
        values << id;
        execSql(QStringLiteral("update %1 set %2=? where id=?").arg(t.table, columns.join(QStringLiteral("=?,"))),
                values);
    }
    tx.commit();
    return Outcome::success();
}

QString partnerGroupDeleteRefusal(PartnerGroup group, const QString &name)
{
    const PartnerGroupTable &t = partnerGroupTable(group);
    bool used = recordExists(QStringLiteral("select gt_name from jxc_ghsxx where %1=? limit 1")
                                 .arg(group == PartnerGroup::SupplierType ? QStringLiteral("gt_name")
                                                                          : QStringLiteral("z_name")),
                             {name});
    // Customers carry a region but no supplier type, so the second table is asked for regions
    // only, and only when no supplier has matched.
    if (!used && group == PartnerGroup::Region)
        used = recordExists(QStringLiteral("select z_name from jxc_khxx where z_name=? limit 1"), {name});
    return used ? t.inUseText : QString();
}

Outcome deletePartnerGroup(PartnerGroup group, qint64 id)
{
    const PartnerGroupTable &t = partnerGroupTable(group);
    Transaction tx;
    // Partners refer to the entry by name, so the name stored under the id is read first and used
    // for the check.
    const QString name = getSqlValue(QStringLiteral("select %1 from %2 where id=?").arg(t.nameColumn, t.table), {id});
    const QString refusal = partnerGroupDeleteRefusal(group, name);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    execSql(QStringLiteral("delete from %1 where id=?").arg(t.table), {id});
    tx.commit();
    return Outcome::success();
}

// The same code as kBuiltInPartnerSn in partnerops.h; the two must stay equal.
bool customerLevelFixed(const QString &customerSn) { return customerSn == QLatin1String("100001"); }

Outcome renameCustomerLevel(const QString &levelSn, const QString &typedName)
{
    const QString name = safeText(typedName.trimmed());
    if (name.isEmpty())
        return Outcome::refused(QStringLiteral("级别名称必须填写！"));
    Transaction tx;
    execSql(QStringLiteral("update jxc_khtype set kt_name=? where kt_sn=?"), {name, levelSn});
    // Customers hold a copy of the level name, and the group search of partnerListSql reads that
    // copy, so both tables must change together.
    execSql(QStringLiteral("update jxc_khxx set kt_name=? where kt_sn=?"), {name, levelSn});
    tx.commit();
    return Outcome::success();
}

QString customerQuotesSql()
{
    // A quote shows only while its goods row exists, since the join drops the others.
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name from jxc_khbj a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.kh_sn=? order by a.id");
}

QString quotableGoodsSql()
{
    return QStringLiteral("select * from jxc_goods where g_sn<>'00000000' and g_jy=0 order by g_sn");
}

QuotedGoods readQuotedGoods(const QString &goodsSn)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select * from jxc_goods where g_sn=?"), {goodsSn});
    const bool found = q.next();
    // Without a row each text is empty, so the same initialiser also builds the empty result.
    auto text = [&](const char *column) { return found ? db::columnText(q, QLatin1String(column)) : QString(); };
    // Filled by position: swapping two texts here or in QuotedGoods would still compile.
    QuotedGoods g{text("g_sn"),
                  text("g_name"),
                  text("gg_name"),
                  text("dw_name"),
                  text("g_sccs"),
                  text("color_name"),
                  text("g_bz"),
                  Decimal::fromString(text("g_kc")),
                  Decimal::fromString(text("g_jj"))};
    q.finish();
    return g;
}

Outcome saveQuote(const QuoteInput &input, const Actor &actor)
{
    // Zero is refused as well as negative prices: 0 and -1 fail, 0.01 passes.
    if (input.price <= Decimal())
        return Outcome::refused(QStringLiteral("商品价格必须大于0，重新输入！"));
    const QString note = safeText(input.note.trimmed());
    Transaction tx;
    if (input.id == 0) {
        // A customer has at most one quote per item through this path; a second one is refused
        // rather than merged.
        if (recordExists(QStringLiteral("select g_sn from jxc_khbj where g_sn=? and kh_sn=?"),
                         {input.goods, input.customer}))
            return Outcome::refused(QStringLiteral("商品报价信息已存在，不能加入！"));
        execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,a_name,kb_note,kb_date) values (?,?,?,?,?,?)"),
                {input.goods, input.customer, input.price.toVariant(), actor.name, note, actor.date});
    } else {
        // An edit changes price, note and date; goods, customer and a_name keep the values from
        // the insert.
        execSql(QStringLiteral("update jxc_khbj set kb_dj=?,kb_note=?,kb_date=? where id=?"),
                {input.price.toVariant(), note, actor.date, input.id});
    }
    tx.commit();
    return Outcome::success();
}

void deleteQuote(qint64 id) { execSql(QStringLiteral("delete from jxc_khbj where id=?"), {id}); }
