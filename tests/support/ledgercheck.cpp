#include "ledgercheck.h"

#include <QMap>
#include <QSqlQuery>

#include "datamodule.h"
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

QStringList bookedCostDifferences()
{
    // Per flag: whether its row's own price and amount are its cost, and
    // the sign of gl_zje against the value taken out of stock.
    const QMap<QString, int> costSign{{"ly", 1}, {"lt", 1}, {"bs", -1}, {"by", -1}};
    const QStringList sales{"xs", "xt"};
    QStringList out;
    QSqlQuery q = openSelectQuery(
        "select id,gl_flag,gl_djh,gl_cbj,gl_zcb,gl_lr,gl_dj,gl_zje,gl_pjjj,gl_sqje,gl_kczje from jxc_goodslist "
        "where g_sn<>'00000000' and gl_flag in ('xs','xt','ly','lt','bs','by') order by id");
    while (q.next()) {
        const auto n = [&q](int i) { return Decimal::fromVariant(q.value(i)); };
        const QString flag = q.value(1).toString();
        const Decimal moved = n(9) - n(10);
        QStringList wrong;
        if (q.value(3).isNull() || n(3) != n(8))
            wrong << "gl_cbj " + n(3).toString() + ", average " + n(8).toString();
        if (q.value(4).isNull() || n(4) != moved)
            wrong << "gl_zcb " + n(4).toString() + ", moved " + moved.toString();
        if (sales.contains(flag) && n(5) != n(7) - moved)
            wrong << "gl_lr " + n(5).toString() + ", amount less moved " + (n(7) - moved).toString();
        if (!sales.contains(flag) && (n(6) != n(8) || n(7) != moved * Decimal(costSign.value(flag))))
            wrong << "gl_dj|gl_zje " + n(6).toString() + "|" + n(7).toString();
        if (!wrong.isEmpty())
            out << QString("row %1 (%2 %3): %4").arg(q.value(0).toString(), flag, q.value(2).toString(), wrong.join("; "));
    }
    return out;
}

QStringList transferDifferences()
{
    QStringList out;
    for (const QString &r : testdb::rows(
             "select i.id,i.gl_dj,i.gl_zje,o.id,o.gl_dj,o.gl_zje from jxc_goodslist i join jxc_goodslist o on "
             "o.gl_djh=i.gl_djh and o.id2=i.id2 and o.gl_flag='db' and o.gl_sl<0 where i.gl_flag='db' and i.gl_sl>0 "
             "order by i.id")) {
        const QStringList c = r.split('|');
        if (Decimal::fromString(c[1]) != Decimal::fromString(c[4]) ||
            Decimal::fromString(c[2]) != -Decimal::fromString(c[5]))
            out << QString("receiving row %1 %2|%3, issuing row %4 %5|%6").arg(c[0], c[1], c[2], c[3], c[4], c[5]);
    }
    return out;
}
