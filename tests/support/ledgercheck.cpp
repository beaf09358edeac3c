#include "ledgercheck.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <QVector>

#include "datamodule.h"
#include "dberror.h"
#include "stockledger.h"
#include "testdb.h"

namespace {
// One stored ledger row of a pair, as the check reads it.
struct CheckedRow {
    QString id, flag;
    bool carry;
    Decimal s, amount, price;
    QStringList stored;  // gl_sqsl|gl_sqje|gl_kc|gl_pjjj|gl_kczje
    Decimal average;     // gl_pjjj as stored
};

// Replays one pair's rows and names every stored running value that
// differs. Stock below zero: each shortfall is covered by the goods that
// come in later, first come first covered; goods with their own price
// cover at their amount over their quantity, goods valued at the average
// at the cost the shortfall was given (the average before its row), and
// the uncovered rest costs that average too. Goods that bring stock from
// below zero to above it leave what is held at their own unit value (goods
// valued at the average, at the average); a value that would turn above
// zero while the quantity is below it is left at nothing. The quantities
// decide who covers whom, so a first pass matches them and a second one
// values. From nothing at the average given, or from the quantity and
// value of start where no shortfall is open. Each transfer's issuing row
// takes the average before it as the pair's ledger would stand if it ended
// there (where the pair has held nothing since it opened from nothing and
// no goods with their own price have come in, it keeps its price).
void checkPair(const QString &pair, const QList<CheckedRow> &rows, Decimal average, const LedgerRounding &rd,
               QStringList &out, QMap<QString, QStringList> &ends, const LedgerState *start = nullptr,
               bool pricesTransfers = true)
{
    static const QStringList adding{"cj", "ct", "sc", "st", "qc", "pd", "db", "jg",
                                    "bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"};
    static const QStringList subtracting{"xs", "xt", "ly", "lt", "dh"};
    static const QStringList averaging{"cj", "ct", "sc", "st", "qc", "pd", "db", "jg"};
    const auto change = [](const CheckedRow &r) {
        return adding.contains(r.flag) ? r.s : subtracting.contains(r.flag) ? -r.s : Decimal();
    };
    const auto own = [](const CheckedRow &r) {
        return averaging.contains(r.flag) && (r.flag != "db" || r.s > Decimal());
    };
    const int n = int(rows.size());
    // Pass one: who covers whom.
    QVector<Decimal> coveredValue(n), costedAtOwnAverage(n);
    // A carry-forward row that opens the pair below zero: goods valued at
    // the average cover it at its average.
    QVector<bool> opens(n);
    QVector<QList<QPair<int, Decimal>>> coversOf(n);
    struct Open {
        int row;
        Decimal qty;
    };
    QList<Open> open;
    // A shortfall before anything was held costs, until covered, what the
    // first goods with their own price that cover it cost.
    bool untouched = !start, fromNothing = false;
    {
        Decimal q = start ? start->qty : Decimal();
        for (int i = 0; i < n; ++i) {
            const CheckedRow &r = rows[i];
            opens[i] = r.carry && q.isZero();
            const Decimal next = opens[i] ? r.s : (q + (r.carry ? r.s : change(r))).rounded(rd.qty);
            if (untouched && (r.carry || !change(r).isZero())) {
                fromNothing = !r.carry && next.isNegative();
                untouched = false;
            }
            const Decimal was = q.isNegative() ? -q : Decimal(), is = next.isNegative() ? -next : Decimal();
            if (is > was) {
                costedAtOwnAverage[i] = is - was;
                open.append({i, is - was});
            }
            for (Decimal cover = was - is; cover > Decimal() && !open.isEmpty();) {
                Open &o = open.first();
                const Decimal take = qMin(o.qty, cover);
                if (own(r) || r.carry) {
                    if (fromNothing) {
                        average = r.amount.dividedBy(r.s, rd.amount);
                        fromNothing = false;
                    }
                    coveredValue[o.row] += (r.amount * take).dividedBy(r.s);
                    costedAtOwnAverage[o.row] -= take;
                } else {
                    coversOf[i].append({o.row, take});
                }
                o.qty -= take;
                cover -= take;
                if (!(o.qty > Decimal()))
                    open.removeFirst();
            }
            q = next;
            fromNothing = fromNothing && q.isNegative();
        }
    }
    // Pass two: the values.
    Decimal qty = start ? start->qty : Decimal(), value = start ? start->value : Decimal();
    const Decimal opening = average;
    Decimal openingUnit;
    QVector<Decimal> averageBefore(n);
    QVector<LedgerState> after(n);
    bool setsAverage = false;
    for (int i = 0; i < n; ++i) {
        const CheckedRow &r = rows[i];
        const Decimal q0 = qty, v0 = value;
        averageBefore[i] = average;
        if (r.carry && q0.isZero() && v0.isZero()) {
            qty = r.s;
            average = r.price;
            value = r.amount;
            openingUnit = r.price;
        } else {
            const bool ownRow = own(r) || r.carry;
            const Decimal d = r.carry ? r.s : change(r);
            qty = (q0 + d).rounded(rd.qty);
            if (!d.isZero() && (q0.isNegative() || qty.isNegative())) {
                // It meets or leaves stock below zero: it carries its own
                // amount coming in, or the cost of its cover going out.
                Decimal carried;
                if (d > Decimal() && ownRow) {
                    carried = r.amount;
                } else if (d > Decimal()) {
                    Decimal covered;
                    for (const auto &[row, take] : coversOf[i]) {
                        carried += take * (opens[row] ? openingUnit : averageBefore[row]);
                        covered += take;
                    }
                    carried += (d - covered) * average;
                } else {
                    carried = -((q0 > Decimal() ? v0 : Decimal()) + coveredValue[i] + costedAtOwnAverage[i] * average);
                }
                const Decimal v = v0 + carried;
                if (qty > Decimal() && q0.isNegative()) {
                    // What is left above zero comes in at the row's own
                    // unit value (at the average, goods valued at it).
                    if (ownRow)
                        average = r.amount.dividedBy(d, rd.amount);
                } else if (!qty.isZero())
                    average = std::max(v.dividedBy(qty, rd.amount), Decimal());
                else if (ownRow && (r.carry || r.flag != "qc"))
                    average = r.price;
            } else if (averaging.contains(r.flag) && (r.flag != "db" || r.s > Decimal()) && !(q0.isZero() && r.s.isZero())) {
                // Over the value before while stock stays above zero and
                // its value does not turn negative; goods coming in
                // otherwise at their own unit value; else the average
                // stays.
                if (!qty.isZero()) {
                    if (q0 > Decimal() && qty > Decimal() && !(r.amount + v0 < Decimal()))
                        average = (r.amount + v0).dividedBy(qty, rd.amount);
                    else if (qty > q0 && !r.s.isZero())
                        average = r.amount.dividedBy(r.s, rd.amount);
                } else if (r.flag != "qc") {
                    average = r.price;
                }
            } else if (r.carry && !(q0.isZero() && r.s.isZero())) {
                if (!qty.isZero()) {
                    if (q0 > Decimal() && qty > Decimal() && !(r.amount + v0 < Decimal()))
                        average = (r.amount + v0).dividedBy(qty, rd.amount);
                    else if (qty > q0 && !r.s.isZero())
                        average = r.amount.dividedBy(r.s, rd.amount);
                } else {
                    average = r.price;
                }
            }
            average = average.rounded(rd.amount);
            value = qty.isZero() ? Decimal()
                                 : average.multipliedBy(qty, rd.valueToJews ? rd.jews : rd.amount).rounded(rd.amount);
        }
        after[i] = {qty, average, value};
        setsAverage = setsAverage || averaging.contains(r.flag);
        const QString want =
            QStringList{q0.toString(), v0.toString(), qty.toString(), average.toString(), value.toString()}.join('|');
        if (r.stored.join('|') != want)
            out << QString("row %1 (%2 %3): stored %4, replay %5").arg(r.id, pair, r.flag, r.stored.join('|'), want);
    }
    ends[pair] = {qty.toString(), average.toString(), setsAverage ? "1" : "0"};
    if (!pricesTransfers)
        return;

    // The transfers' issuing rows: each at the average before it, the
    // ledger before it replayed as if it ended there, from the last row
    // that left no shortfall open.
    int clear = -1;
    bool openingOnly = !start;
    for (int i = 0; i < n; ++i) {
        const CheckedRow &r = rows[i];
        const Decimal q0 = i ? after[i - 1].qty : start ? start->qty : Decimal();
        if (r.flag == "db" && r.s.isNegative() && !openingOnly) {
            Decimal want;
            if (!q0.isNegative()) {
                want = averageBefore[i];
            } else {
                QStringList ignored;
                QMap<QString, QStringList> end;
                const LedgerState *from = clear >= 0 ? &after[clear] : start;
                checkPair(pair, rows.mid(clear + 1, i - clear - 1), clear >= 0 ? after[clear].average : opening, rd,
                          ignored, end, from, false);
                want = Decimal::fromString(end[pair].value(1));
            }
            if (r.price != want)
                out << QString("row %1 (%2 db): issuing price %3, the average before it %4")
                           .arg(r.id, pair, r.price.toString(), want.toString());
        }
        if (after[i].qty != q0 || r.carry) {
            const bool ownIn = r.carry || (r.s > Decimal() && averaging.contains(r.flag));
            if (!after[i].qty.isNegative() || ownIn)
                openingOnly = false;
        }
        if (!after[i].qty.isNegative())
            clear = i;
    }
}
}  // namespace

QStringList replayDifferences()
{
    const LedgerRounding rd = currentLedgerRounding();
    QStringList out;
    QMap<QString, QStringList> ends;  // pair -> quantity, average, whether a row set an average
    QSqlQuery q = openSelectQuery(
        "select g_sn,ck_sn,id,gl_flag,coalesce(ghs_name,''),gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje "
        "from jxc_goodslist where g_sn<>'00000000' order by g_sn,ck_sn,gl_kdrq,id");
    QString pair;
    QList<CheckedRow> rows;
    Decimal start;
    const auto flush = [&] {
        if (!rows.isEmpty())
            checkPair(pair, rows, start, rd, out, ends);
        rows.clear();
    };
    while (q.next()) {
        const auto n = [&q](int i) { return Decimal::fromVariant(q.value(i)); };
        const QString goods = q.value(0).toString();
        const QString thisPair = goods + "|" + q.value(1).toString();
        if (thisPair != pair) {
            flush();
            pair = thisPair;
            const QString carried = getSqlValue("select gl_dj from jxc_goodslist where g_sn=? and ck_sn=? and "
                                                "gl_flag='qc' and ghs_name='数据结算结转'",
                                                {goods, q.value(1)});
            // Without one, the average the pair's first row holds: what its
            // posting gave it (a row that sets its own average does not
            // depend on it).
            start = carried.isEmpty() ? n(11) : Decimal::fromString(carried);
        }
        CheckedRow r{q.value(2).toString(), q.value(3).toString(),
                     q.value(3).toString() == "qc" && q.value(4).toString() == "数据结算结转",
                     n(5), n(6), n(7), {}, n(11)};
        for (int i = 8; i < 13; ++i)
            r.stored << n(i).toString();
        rows.append(r);
    }
    flush();
    for (const QString &stock : testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp where g_sn<>'00000000'")) {
        const QStringList s = stock.split('|');
        const QStringList end = ends.value(s[0] + "|" + s[1]);
        if (end.isEmpty())
            continue;
        if (Decimal::fromString(s[2]).toString() != end[0])
            out << QString("stock %1|%2: kc_sl %3, ledger %4").arg(s[0], s[1], s[2], end[0]);
        if (end[2] == "1" && Decimal::fromString(s[3]).toString() != end[1])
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
