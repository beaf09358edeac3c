// The stock ledger's invariants under random sequences of documents of
// every kind, approved and cancelled through the real approval path, many
// of them back-dated: receipts and purchase returns, sales and customer
// returns, requisitions and department returns, transfers between three
// warehouses, stocktakings, losses and overflows. After every step:
// - every goods item and warehouse replays exactly under the rule (the
//   independent replay of ledgercheck.h);
// - every booked cost is the value its ledger row moved;
// - every receiving row of a transfer brings in what its issuing row took;
// - the stock value is what came in less the booked cost of what went out;
// - a recalculation from the first day writes nothing.
// A failing sequence prints its seed and its steps, so that it can be
// replayed.

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "approval.h"
#include "bmly_rules.h"
#include "bsby_rules.h"
#include "cancel.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "kcpd_rules.h"
#include "ledgercheck.h"
#include "stocktools.h"
#include "stockquery.h"
#include "testdb.h"

namespace {
const QStringList kWarehouses = {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")};
const QStringList kGoods = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
// The kinds whose rows are valued at the warehouse's average: their booked
// cost (gl_zcb) is the value they moved.
const char *const kBookedFlags = "('xs','xt','ly','lt','bs','by')";

// The checks that hold only once every replay writes the booked costs of
// the rows it re-values and brings every transfer's receiving row into
// agreement with its issuing row.
constexpr bool kReplayBooksCosts = true;

// Seeds and steps: a few seconds on either database.
constexpr int kSeeds = 3;
constexpr int kSteps = 24;
}  // namespace

class LedgerInvariants : public EngineTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kWarehouses[1], QStringLiteral("二号库"));
        addWarehouse(kWarehouses[2], QStringLiteral("三号库"));
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2.5");
        addGoods("C", QStringLiteral("丙商品"), "3");
        setParam("cs_kc", 1);  // negative stock allowed, as by default
        openingStock("A", kWarehouses[0], "10", "4");
        openingStock("B", kWarehouses[1], "6", "2.5");
    }

    // One random step; its description goes to m_steps.
    void step()
    {
        const int kind = int(m_rng.bounded(20));
        const QString date = day(int(m_rng.bounded(28)));
        const QString warehouse = pick(kWarehouses);
        const QString goods = pick(kGoods);
        const QString qty = QString::number(1 + m_rng.bounded(6));
        const QString price = QString::number(1 + m_rng.bounded(90) / 10.0);
        const QString number = nextNumber(kind);
        QString what = QStringLiteral("%1 %2 %3 %4 x%5 @%6").arg(number, date, warehouse, goods, qty, price);
        Outcome done;
        switch (kind) {
        case 0:
        case 1:
        case 2:
            purchase(number, date, {{goods, qty, price}, {pick(kGoods), "2", "3.3"}}, "", 1, "100001", warehouse);
            done = approveDocument(number);
            break;
        case 3:
            purchaseReturn(number, date, {{goods, qty, price}}, "100001", warehouse);
            done = approveDocument(number);
            break;
        case 4:
        case 5:
        case 6:
            sale(number, date, {{goods, qty, "12"}}, "100001", warehouse);
            done = approveDocument(number);
            break;
        case 7:
            saleReturn(number, date, {{goods, qty, "12"}}, "100001", warehouse);
            done = approveDocument(number);
            break;
        case 8:
        case 9:
            departmentdocs::header(number, 1, date, 0, "", "100002", warehouse);
            departmentdocs::line(number, goods, qty, price, 1);
            done = approve(m_requisition, number, date);
            break;
        case 10: {
            // A return of what is left on an approved requisition line.
            const QStringList source = testdb::rows(
                "select s.id,s.gl_djh,s.g_sn,h.ck_sn,s.ly_sl-coalesce(s.ly_hhsl,0)-coalesce(s.ly_qxsl,0) from "
                "jxc_bmlysp s join jxc_bmlyd h on h.gl_djh=s.gl_djh and h.ly_flag=1 where s.ly_flag=1 and "
                "h.ly_status=1 and s.ly_sl-coalesce(s.ly_hhsl,0)-coalesce(s.ly_qxsl,0)>0 order by s.id");
            if (source.isEmpty())
                return;
            const QStringList s = source.at(int(m_rng.bounded(source.size()))).split('|');
            const QString back = Decimal::fromString(s[4]) < Decimal::fromString(qty) ? s[4] : qty;
            departmentdocs::header(number, -1, date, 0, "", "100002", s[3]);
            departmentdocs::line(number, s[2], back, "1", -1, s[0].toLongLong(), s[1]);
            what = QStringLiteral("%1 %2 %3 %4 x%5 of %6").arg(number, date, s[3], s[2], back, s[1]);
            done = approve(m_requisitionReturn, number, date);
            break;
        }
        case 11:
        case 12: {
            QString in = pick(kWarehouses);
            while (in == warehouse)
                in = pick(kWarehouses);
            execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,"
                    "db_chkrq) values (?,?,?,?,'100001','','admin',0,'','')",
                    {number, warehouse, in, date});
            execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values (?,?,?,?,0,?,'admin')",
                    {number, goods, qty, price, (Decimal::fromString(qty) * Decimal::fromString(price)).toVariant()});
            what += QStringLiteral(" to ") + in;
            done = approve(m_transfer, number, date);
            break;
        }
        case 13: {
            // Counted after every movement so far: an earlier one is refused.
            const QString counted = QString::number(m_rng.bounded(12));
            const QString last = testdb::rows("select max(gl_kdrq) from jxc_goodslist").value(0).left(10);
            const QString at = last.isEmpty() ? date : last;
            execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,ck_sn,u_sn,a_name,pd_checker,"
                    "pd_chkrq) values (?,?,0,0,0,'',?,'100001','admin','','')",
                    {number, at, warehouse});
            execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,?,?,0,0,0,'admin')",
                    {number, goods, counted});
            what = QStringLiteral("%1 %2 %3 %4 counted %5").arg(number, at, warehouse, goods, counted);
            done = approve(m_stocktaking, number, at);
            if (!done.ok())
                dropPending(number);
            break;
        }
        case 14:
        case 15: {
            const BsbyRules &r = kind == 14 ? m_loss : m_overflow;
            const DocumentKind &k = r.kind();
            execSql(QString("insert into %1 (gl_djh,ck_sn,%2,%3,u_sn,a_name,%4,%5,%6) values "
                            "(?,?,?,'','100001','admin',0,'','')")
                        .arg(k.storage.header, k.storage.date, k.storage.note, k.storage.status, k.storage.checker,
                             k.storage.checkDate),
                    {number, warehouse, date});
            execSql(QString("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values (?,?,?,?,?,'','admin')")
                        .arg(k.storage.lines, k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount,
                             r.lineNoteColumn()),
                    {number, goods, qty, price, (Decimal::fromString(qty) * Decimal::fromString(price)).toVariant()});
            done = approve(r, number, date);
            break;
        }
        default: {
            if (m_approved.isEmpty())
                return;
            const QString cancelled = m_approved.at(int(m_rng.bounded(m_approved.size())));
            what = QStringLiteral("cancel ") + cancelled;
            const CancelCheck check = checkCancel(cancelled, sessionActor(), false);
            done = check.outcome.ok() ? cancelApproval(cancelled) : check.outcome;
            if (done.ok()) {
                m_approved.removeAll(cancelled);
                // A pending stocktaking would lock every later document.
                if (cancelled.startsWith(QLatin1String("PD")))
                    dropPending(cancelled);
            }
            m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
            return;
        }
        }
        if (done.ok())
            m_approved << number;
        m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
    }

    // What breaks an invariant now, each with its rows.
    QStringList violations()
    {
        QStringList out = replayDifferences();
        if (kReplayBooksCosts) {
            out += bookedCostDifferences();
            out += transferDifferences();
            out += stockValueDifference();
        }
        const QStringList before = recalculatedState();
        if (!recalculateStock(kAllWarehouses, QDate(2026, 1, 1)))
            out << QStringLiteral("the recalculation stopped");
        const QStringList after = recalculatedState();
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
            if (before.value(i) != after.value(i))
                out << QStringLiteral("the recalculation wrote: %1 -> %2").arg(before.value(i), after.value(i));
        return out;
    }

    QRandomGenerator m_rng;
    QStringList m_steps;
    QStringList m_approved;

private:
    QString day(int offset) const { return QDate(2026, 3, 1).addDays(offset).toString("yyyy-MM-dd"); }
    QString pick(const QStringList &from) { return from.at(int(m_rng.bounded(from.size()))); }
    QString nextNumber(int kind)
    {
        static const char *const prefixes[] = {"CJ", "CJ", "CJ", "CT", "XS", "XS", "XS", "XT", "LY", "LY",
                                               "LT", "DB", "DB", "PD", "BS", "BY", "--", "--", "--", "--"};
        return QLatin1String(prefixes[kind]) + QStringLiteral("2603%1").arg(++m_count, 7, 10, QLatin1Char('0'));
    }
    Outcome approve(const KindRules &r, const QString &number, const QString &date)
    {
        return approveDocument(r.kind(), r, number, "admin", date);
    }
    void dropPending(const QString &number)
    {
        execSql("delete from jxc_kcpdsp where gl_djh=?", {number});
        execSql("delete from jxc_kcpd where gl_djh=? and pd_status=0", {number});
    }

    QStringList bookedCostDifferences()
    {
        QStringList out;
        for (const QString &r : testdb::rows(QStringLiteral("select id,gl_flag,gl_djh,gl_zcb,gl_sqje-gl_kczje from "
                                                            "jxc_goodslist where gl_flag in %1 order by id")
                                                 .arg(QLatin1String(kBookedFlags)))) {
            const QStringList c = r.split('|');
            if (c[3].isEmpty() || Decimal::fromString(c[3]) != Decimal::fromString(c[4]))
                out << QStringLiteral("row %1 (%2 %3) books %4, moved %5").arg(c[0], c[1], c[2], c[3], c[4]);
        }
        return out;
    }
    QStringList transferDifferences()
    {
        QStringList out;
        const QStringList rows = testdb::rows(
            "select i.id,i.gl_djh,i.gl_sl,i.gl_zje,o.gl_sl,o.gl_zje from jxc_goodslist i join jxc_goodslist o on "
            "o.gl_djh=i.gl_djh and o.id2=i.id2 and o.gl_flag='db' and o.gl_sl<0 where i.gl_flag='db' and i.gl_sl>0 "
            "order by i.id");
        for (const QString &r : rows) {
            const QStringList c = r.split('|');
            if (Decimal::fromString(c[2]) != -Decimal::fromString(c[4]) ||
                Decimal::fromString(c[3]) != -Decimal::fromString(c[5]))
                out << QStringLiteral("transfer %1 row %2 brings in %3 for %4 taken out").arg(c[1], c[0], c[3], c[5]);
        }
        const QString unpaired = testdb::rows("select count(*) from jxc_goodslist where gl_flag='db' and gl_djh<>''")
                                     .value(0);
        if (unpaired.toInt() != 2 * rows.size())
            out << QStringLiteral("%1 transfer rows for %2 pairs").arg(unpaired).arg(rows.size());
        return out;
    }
    // Σ of each pair's last value = Σ of what the rows of the other kinds
    // changed it by - Σ of the booked costs.
    QStringList stockValueDifference()
    {
        Decimal held;
        for (const QString &v : testdb::rows(
                 "select x.gl_kczje from jxc_goodslist x where not exists (select 1 from jxc_goodslist y where "
                 "y.g_sn=x.g_sn and y.ck_sn=x.ck_sn and (y.gl_kdrq>x.gl_kdrq or (y.gl_kdrq=x.gl_kdrq and y.id>x.id)))"))
            held += Decimal::fromString(v);
        const Decimal in = Decimal::fromString(
            testdb::rows(QStringLiteral("select coalesce(sum(gl_kczje-gl_sqje),0) from jxc_goodslist where gl_flag "
                                        "not in %1")
                             .arg(QLatin1String(kBookedFlags)))
                .value(0));
        const Decimal out = Decimal::fromString(
            testdb::rows(QStringLiteral("select coalesce(sum(gl_zcb),0) from jxc_goodslist where gl_flag in %1")
                             .arg(QLatin1String(kBookedFlags)))
                .value(0));
        if (held != in - out)
            return {QStringLiteral("stock value %1, came in %2 less booked %3").arg(held.toString(), in.toString(),
                                                                                     out.toString())};
        return {};
    }
    // What a recalculation could write: the ledger's running and booked
    // columns, the stock rows, the goods' averages, the documents' costs.
    QStringList recalculatedState()
    {
        QStringList s = postedState();
        s += testdb::rows("select id,gl_zcb,gl_lr,gl_dj,gl_zje from jxc_goodslist order by id");
        s += testdb::rows("select id,ls_cbj,ls_zcb from jxc_lsxssp order by id");
        s += testdb::rows("select id,th_cbj,th_zcb from jxc_xsthsp order by id");
        s += testdb::rows("select id,ly_dj,ly_zje from jxc_bmlysp order by id");
        s += testdb::rows("select id,bs_dj,bs_zje from jxc_bssp order by id");
        s += testdb::rows("select id,by_dj,by_zje from jxc_bysp order by id");
        s += testdb::rows("select gl_djh,ly_zje from jxc_bmlyd order by id");
        return s;
    }

    int m_count = 0;
    BmlyRules m_requisition;
    BmthRules m_requisitionReturn;
    KcdbRules m_transfer;
    KcpdRules m_stocktaking;
    BsbyRules m_loss{QStringLiteral("BS")};
    BsbyRules m_overflow{QStringLiteral("BY")};
};

TEST_P(LedgerInvariants, HoldAfterEveryStep)
{
    const int seed = GetParam();
    m_rng.seed(quint32(seed));
    int approved = 0;
    for (int i = 0; i < kSteps; ++i) {
        const qsizetype described = m_steps.size();
        step();
        if (m_steps.size() > described && !m_steps.last().contains(QLatin1String(" refused: ")))
            ++approved;
        const QStringList broken = violations();
        if (!broken.isEmpty()) {
            ADD_FAILURE() << "seed " << seed << ", after step " << i + 1 << ":\n  "
                          << qPrintable(m_steps.join(QStringLiteral("\n  "))) << "\nbroken:\n  "
                          << qPrintable(broken.mid(0, 12).join(QStringLiteral("\n  ")));
            return;
        }
    }
    // Most steps went through: the sequence tested something.
    EXPECT_GE(approved, kSteps / 2) << "seed " << seed << ":\n  " << qPrintable(m_steps.join("\n  "));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LedgerInvariants, testing::Range(1, kSeeds + 1));
