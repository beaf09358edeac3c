#include "ledgercheck.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "datamodule.h"
#include "dberror.h"
#include "stockledger.h"
#include "testdb.h"

QStringList replayDifferences()
{
    const LedgerRounding rd = currentLedgerRounding();
    struct Flags {
        QStringList adding, subtracting, averaging, noFallback;
    } const f{{"cj", "ct", "sc", "st", "qc", "pd", "db", "jg", "bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"},
              {"xs", "xt", "ly", "lt", "dh"},
              {"cj", "ct", "sc", "st", "qc", "pd", "db", "jg"},
              {"qc"}};
    QStringList out;
    QMap<QString, QStringList> ends;  // pair -> quantity, average, whether a row set an average
    QSqlQuery q = openSelectQuery(
        "select g_sn,ck_sn,id,gl_flag,coalesce(ghs_name,''),gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje "
        "from jxc_goodslist where g_sn<>'00000000' order by g_sn,ck_sn,gl_kdrq,id");
    QString pair;
    Decimal qty, value, average;
    bool setsAverage = false;
    while (q.next()) {
        const auto n = [&q](int i) { return Decimal::fromVariant(q.value(i)); };
        const QString goods = q.value(0).toString();
        const QString thisPair = goods + "|" + q.value(1).toString();
        if (thisPair != pair) {
            pair = thisPair;
            const QString carried = getSqlValue("select gl_dj from jxc_goodslist where g_sn=? and ck_sn=? and "
                                                "gl_flag='qc' and ghs_name='数据结算结转'",
                                                {goods, q.value(1)});
            // Without one, the average the pair's first row holds: what its
            // posting gave it (a row that sets its own average does not
            // depend on it).
            average = carried.isEmpty() ? n(11) : Decimal::fromString(carried);
            qty = value = Decimal();
            setsAverage = false;
        }
        const QString flag = q.value(3).toString();
        const bool carry = flag == "qc" && q.value(4).toString() == "数据结算结转";
        const Decimal s = n(5), amount = n(6), price = n(7);
        const Decimal q0 = qty, v0 = value;
        if (carry && q0.isZero() && v0.isZero()) {
            qty = s;
            average = price;
            value = amount;
        } else {
            qty = f.adding.contains(flag) ? q0 + s : f.subtracting.contains(flag) ? q0 - s : q0;
            const bool moves = !(q0.isZero() && s.isZero());
            if (f.averaging.contains(flag) && (flag != "db" || s > Decimal()) && moves) {
                qty = qty.rounded(rd.qty);
                // Over the value before while stock stays above zero and its
                // value does not turn negative; goods coming in otherwise
                // at their own unit value; else the average stays.
                if (!qty.isZero()) {
                    if (q0 > Decimal() && qty > Decimal() && !(amount + v0 < Decimal()))
                        average = (amount + v0).dividedBy(qty, rd.amount);
                    else if (qty > q0 && !s.isZero())
                        average = amount.dividedBy(s, rd.amount);
                } else if (carry || !f.noFallback.contains(flag)) {
                    average = price;
                }
            }
            average = average.rounded(rd.amount);
            qty = qty.rounded(rd.qty);
            value = qty.isZero() ? Decimal()
                                 : average.multipliedBy(qty, rd.valueToJews ? rd.jews : rd.amount).rounded(rd.amount);
        }
        setsAverage = setsAverage || f.averaging.contains(flag);
        const QString want =
            QStringList{q0.toString(), v0.toString(), qty.toString(), average.toString(), value.toString()}.join('|');
        QStringList stored;
        for (int i = 8; i < 13; ++i)
            stored << n(i).toString();
        if (stored.join('|') != want)
            out << QString("row %1 (%2 %3): stored %4, replay %5")
                       .arg(q.value(2).toString(), pair, flag, stored.join('|'), want);
        ends[pair] = {qty.toString(), average.toString(), setsAverage ? "1" : "0"};
    }
    for (const QString &stock : testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp where g_sn<>'00000000'")) {
        const QStringList s = stock.split('|');
        const QStringList end = ends.value(s[0] + "|" + s[1]);
        if (end.isEmpty())
            continue;
        if (Decimal::fromString(s[2]).toString() != end[0])
            out << QString("stock %1|%2: kc_sl %3, ledger %4").arg(s[0], s[1], s[2], end[0]);
        if (rd.costFromLedger && end[2] == "1" && Decimal::fromString(s[3]).toString() != end[1])
            out << QString("stock %1|%2: kc_cbj %3, ledger %4").arg(s[0], s[1], s[3], end[1]);
    }
    return out;
}

namespace {
struct NamedCheck {
    QString name;
    QString sql;
};

// The statements of ledgerchecks.sql: each starts at "-- check: <name>";
// the comment lines are left out.
const QList<NamedCheck> &namedChecks()
{
    static const QList<NamedCheck> checks = [] {
        QFile file(QStringLiteral(JXC_LEDGER_CHECKS));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw DbError(QStringLiteral("cannot read ") + file.fileName());
        QList<NamedCheck> out;
        const QString marker = QStringLiteral("-- check: ");
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(marker))
                out.append({line.mid(marker.size()).trimmed(), {}});
            else if (!out.isEmpty() && !line.trimmed().startsWith(QLatin1String("--")))
                out.last().sql += line + QLatin1Char('\n');
        }
        return out;
    }();
    return checks;
}
}  // namespace

QStringList ledgerCheckDifferences(const QStringList &names)
{
    QStringList out;
    for (const NamedCheck &c : namedChecks()) {
        if (!names.isEmpty() && !names.contains(c.name))
            continue;
        QSqlQuery q = openSelectQuery(c.sql);
        while (q.next())
            out << c.name + QStringLiteral(": ") + q.value(0).toString();
    }
    return out;
}

QStringList bookedCostDifferences() { return ledgerCheckDifferences({QStringLiteral("booked-cost")}); }

QStringList transferDifferences() { return ledgerCheckDifferences({QStringLiteral("transfer")}); }

namespace {
// Everything a recalculation may write, as text row by row.
QStringList recalculatedState()
{
    const QStringList statements = {
        "select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_cbj,gl_zcb,gl_lr,gl_dj,gl_zje from jxc_goodslist order by id",
        "select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by g_sn,ck_sn",
        "select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn",
        "select id,ls_cbj,ls_zcb from jxc_lsxssp order by id",
        "select id,th_cbj,th_zcb from jxc_xsthsp order by id",
        "select id,ly_dj,ly_zje from jxc_bmlysp order by id",
        "select id,bs_dj,bs_zje from jxc_bssp order by id",
        "select id,by_dj,by_zje from jxc_bysp order by id",
        "select id,db_dj,db_zje from jxc_dbsp order by id",
        "select gl_djh,ly_zje from jxc_bmlyd order by id",
    };
    QStringList out;
    for (const QString &sql : statements) {
        QSqlQuery q = openSelectQuery(sql);
        const QString table = sql.section(QStringLiteral(" from "), 1).section(QLatin1Char(' '), 0, 0);
        while (q.next()) {
            QStringList cells{table};
            for (int i = 0; i < q.record().count(); ++i) {
                // Numbers as the program reads them, alike on both databases.
                const auto number = Decimal::parseVariant(q.value(i));
                cells << (number ? number->toString() : q.value(i).toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}
}  // namespace

QStringList recalculationWrites(const std::function<bool()> &recalculate)
{
    const QStringList before = recalculatedState();
    if (!recalculate())
        return {QStringLiteral("the recalculation stopped")};
    const QStringList after = recalculatedState();
    QStringList out;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            out << QStringLiteral("the recalculation wrote: %1 -> %2").arg(before.value(i), after.value(i));
    return out;
}
