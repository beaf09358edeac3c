#include "balances.h"

#include <QHash>
#include <QSqlQuery>
#include <string_view>
#include <vector>

#include "bulkupdate.h"
#include "datamodule.h"
#include "decimal.h"
#include "rowwalk.h"

Decimal getBalanceBefore(const QString &partner, const QString &type, const QString &row, const QString &date)
{
    const bool limited = !row.isEmpty() && row != QLatin1String("0");
    const QString sql = QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<=?") +
                        (limited ? QStringLiteral(" and id<?") : QString()) +
                        QStringLiteral(" order by k_rq desc,id desc limit 1");
    QVariantList params{type, partner, date};
    if (limited)
        params << row.toLongLong();
    return Decimal::fromString(getSqlValue(sql, params));
}

Decimal getLastBalance(const QString &partner, const QString &type)
{
    const QString v = getSqlValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc,id desc limit 1"),
        {type, partner});
    return Decimal::fromString(v).rounded(2);
}

namespace {
struct ChangedBalance {
    qint64 id;
    Decimal balance;
};

void writeBalances(const std::vector<ChangedBalance> &changed, const db::RowScope &scope)
{
    if (changed.empty())
        return;
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_ysyfk"), {QStringLiteral("k_ljje")},
                                    db::NumericColumnsUpdate::kServerChunk, scope);
    for (const ChangedBalance &c : changed)
        writer.add(c.id, &c.balance);
    writer.flush();
}
}  // namespace

void recalcBalances(const QString &partner, const QString &type, const QString &date)
{
    Decimal balance = Decimal::fromString(getSqlValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                       "order by k_rq desc,id desc limit 1"),
        {type, partner, date}));
    // One ordered walk computes every balance; only the rows whose stored
    // balance differs are written, all at once.
    std::vector<ChangedBalance> changed;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk "
                                "where k_type=? and k_ghskh=? and k_rq>=? order by k_rq,id"),
                 {type, partner, date}, [&](const db::RowCursor &row) {
                     balance += row.number(1) + row.number(2) - row.number(3);
                     if (row.isNull(4) || row.number(4) != balance)
                         changed.push_back({row.integer(0), balance});
                 });
    writeBalances(changed, {QStringLiteral("k_type=? and k_ghskh=? and k_rq>=?"), {type, partner, date}});
    if (type == QLatin1String("kh"))
        execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {balance.toVariant(), partner});
    else if (type == QLatin1String("ghs"))
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {balance.toVariant(), partner});
}

qint64 recalcAllBalances(const QString &type, const QString &date, const std::function<void(qint64, qint64)> &progress)
{
    const bool customers = type == QLatin1String("kh");
    const QString table = customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    const QString prefix = customers ? QStringLiteral("kh") : QStringLiteral("ghs");
    const qint64 total = getSqlValue(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();

    std::vector<ChangedBalance> changed;
    QHash<QByteArray, Decimal> last;
    const QByteArray from = date.toUtf8();
    QByteArray current;
    bool any = false;
    Decimal balance;
    qint64 done = 0;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select y.id,y.k_ghskh,y.k_rq,y.k_qcje,y.k_yfje,y.k_sfje,y.k_ljje from jxc_ysyfk y "
                                "join %1 p on p.%2_sn=y.k_ghskh where y.k_type=? order by y.k_ghskh,y.k_rq,y.id")
                     .arg(table, prefix),
                 {type}, [&](const db::RowCursor &row) {
                     const QByteArrayView code = row.text(1);
                     if (!any || std::string_view(current.data(), current.size()) !=
                                     std::string_view(code.data(), code.size())) {
                         if (any)
                             last.insert(current, balance);
                         any = true;
                         if (progress)
                             progress(++done, total);
                         current = code.toByteArray();
                         balance = Decimal();
                     }
                     const QByteArrayView rq = row.text(2);
                     if (std::string_view(rq.data(), rq.size()) < std::string_view(from.data(), from.size())) {
                         balance = row.number(6);
                         return;
                     }
                     balance += row.number(3) + row.number(4) - row.number(5);
                     if (row.isNull(6) || row.number(6) != balance)
                         changed.push_back({row.integer(0), balance});
                 });
    if (any)
        last.insert(current, balance);
    writeBalances(changed, {QStringLiteral("k_type=?"), {type}});

    // Every partner's balance is his last running balance, 0 without rows.
    struct Master {
        qint64 id;
        Decimal balance;
    };
    std::vector<Master> masters;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select id,%1_sn,%1_lwje from %2").arg(prefix, table), {},
                 [&](const db::RowCursor &row) {
                     const QByteArrayView code = row.text(1);
                     const Decimal b = last.value(code.toByteArray());
                     if (row.isNull(2) || row.number(2) != b)
                         masters.push_back({row.integer(0), b});
                 });
    if (!masters.empty()) {
        db::NumericColumnsUpdate writer(db::currentConnection(), table, {prefix + QStringLiteral("_lwje")});
        for (const Master &m : masters)
            writer.add(m.id, &m.balance);
        writer.flush();
    }
    if (progress)
        progress(total, total);
    return total;
}
