// The stock ledger's invariants under random sequences of documents of
// every kind, many of them back-dated, each approved through its kind's own
// approval checks (its questions answered yes) and cancelled through the
// cancel's: receipts and purchase returns, sales and customer returns
// (several lines of one goods item among them), requisitions and
// department returns, transfers between three warehouses, stocktakings,
// losses and overflows; cancelled documents changed and approved again,
// and recalculations from a day or of one warehouse. Stock may go below
// zero, covered later by what comes in. After every step:
// - every goods item and warehouse replays exactly under the rule (the
//   independent replay of ledgercheck.h);
// - every check of ledgerchecks.sql holds: booked costs, transfers, the
//   value held against what came in less what was booked out, document
//   lines and header totals, stock rows and goods averages;
// - a recalculation from the first day writes nothing.
// The sequences at the boundaries (LedgerInvariantsAtBoundaries) mix in, by
// a generator of their own, steps that bring a goods item's stock in a
// warehouse back to exactly zero (from above by a sale, from below by a
// receipt at a price of four decimals), cross zero upward with such a
// rounding drift, and settle the data once, which carries what stands
// below zero into the next period.
// A failing sequence prints its seed and its steps, so that it can be
// replayed (JXC_LEDGER_FIRST_SEED). JXC_LEDGER_SEEDS and JXC_LEDGER_STEPS
// make the run longer (README.md, "Working on the code").

#include <QDate>
#include <QRandomGenerator>

#include "approval.h"
#include "bmly_rules.h"
#include "bsby_rules.h"
#include "cancel.h"
#include "cgjh_rules.h"
#include "cgth_rules.h"
#include "datamodule.h"
#include "dberror.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "kcpd_rules.h"
#include "spxs_rules.h"
#include "xsth_rules.h"
#include "ledgercheck.h"
#include "settlement.h"
#include "stocktools.h"
#include "testdb.h"

namespace {
const QStringList kWarehouses = {QStringLiteral("100001"), QStringLiteral("100002"), QStringLiteral("100003")};
const QStringList kGoods = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// A number from the environment, or the default: CI keeps the short run.
int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}
const int kFirstSeed = fromEnvironment("JXC_LEDGER_FIRST_SEED", 1);
const int kSeeds = fromEnvironment("JXC_LEDGER_SEEDS", 4);
const int kSteps = fromEnvironment("JXC_LEDGER_STEPS", 30);

// Every check of ledgerchecks.sql.
const QStringList kChecks = {"booked-cost",  "transfer",     "transfer-residue", "transfer-pairs", "transfer-lines",
                             "conservation", "lines",        "header-totals",    "stock-rows",     "goods-averages"};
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
        // Stock may go below zero, and the goods that come later cover
        // the shortfalls.
        setParam("cs_kc", 1);
        openingStock("A", kWarehouses[0], "10", "4");
        openingStock("B", kWarehouses[1], "6", "2.5");
    }

    // One random step; its description goes to m_steps.
    void step()
    {
        if (m_atBoundaries && m_boundary.bounded(4) == 0) {
            boundaryStep();
            return;
        }
        const int kind = int(m_rng.bounded(22));
        // Nothing goes into a settled period.
        const QString date = day(std::max(int(m_rng.bounded(28)), m_settledDay + 1));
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
        case 2: {
            // A second line of the same goods item now and then.
            const QString second = m_rng.bounded(3) == 0 ? goods : pick(kGoods);
            purchase(number, date, {{goods, qty, price}, {second, "2", "3.3"}}, "", 1, "100001", warehouse);
            what += QStringLiteral(", %1 x2 @3.3").arg(second);
            done = approveThroughChecks(number);
            break;
        }
        case 3:
            purchaseReturn(number, date, {{goods, qty, price}}, "100001", warehouse);
            done = approveThroughChecks(number);
            break;
        case 4:
        case 5:
        case 6: {
            QList<Line> lines{{goods, qty, "12"}};
            if (m_rng.bounded(3) == 0) {
                lines.append({goods, "1", "15"});
                what += QStringLiteral(", %1 x1 @15").arg(goods);
            }
            sale(number, date, lines, "100001", warehouse);
            done = approveThroughChecks(number);
            break;
        }
        case 7:
            saleReturn(number, date, {{goods, qty, "12"}}, "100001", warehouse);
            done = approveThroughChecks(number);
            break;
        case 8:
        case 9:
            departmentdocs::header(number, 1, date, 0, "", "100002", warehouse);
            departmentdocs::line(number, goods, qty, price, 1);
            if (m_rng.bounded(3) == 0) {
                departmentdocs::line(number, goods, "1", price, 1);
                what += QStringLiteral(", %1 x1").arg(goods);
            }
            done = approveThroughChecks(m_requisition, number);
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
            done = approveThroughChecks(m_requisitionReturn, number);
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
            done = approveThroughChecks(m_transfer, number);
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
            done = approveThroughChecks(m_stocktaking, number);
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
            done = approveThroughChecks(r, number);
            break;
        }
        case 16: {
            // A cancelled document, its first line changed, approved again.
            if (m_cancelled.isEmpty())
                return;
            const QString again = m_cancelled.takeAt(int(m_rng.bounded(m_cancelled.size())));
            const DocumentKind &k = *documentKindOf(again);
            execSql(QString("update %1 set %2=?,%3=%4*? where id=(select min(id) from %1 where gl_djh=?)")
                        .arg(k.storage.lines, k.storage.lineQty, k.storage.lineAmount, k.storage.linePrice),
                    {qty, qty, again});
            what = QStringLiteral("change %1: first line x%2, approve again").arg(again, qty);
            done = approveThroughChecks(again);
            if (done.ok())
                m_approved << again;
            m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
            return;
        }
        case 17: {
            // A recalculation from a day, of one warehouse or of all.
            const QString where = m_rng.bounded(2) == 0 ? kAllWarehouses : warehouse;
            const QDate from = QDate(2026, 3, 1).addDays(int(m_rng.bounded(28)));
            const bool finished = recalculateStock(where, from);
            m_steps << QStringLiteral("recalculate %1 from %2%3")
                           .arg(where, from.toString(Qt::ISODate), finished ? QString() : QStringLiteral(" stopped"));
            return;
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
                // A pending stocktaking would lock every later document;
                // a department return's source may have changed since.
                if (cancelled.startsWith(QLatin1String("PD")))
                    dropPending(cancelled);
                else if (!cancelled.startsWith(QLatin1String("LT")))
                    m_cancelled << cancelled;
            }
            m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
            return;
        }
        }
        if (done.ok())
            m_approved << number;
        m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
    }

    // A pair's stock brought to exactly zero or across it upward, or the
    // data settled, after everything the pair holds so far.
    void boundaryStep()
    {
        const int kind = int(m_boundary.bounded(m_settledDay < 0 && m_steps.size() >= kSteps / 3 ? 4 : 3));
        if (kind == 3) {
            m_settledDay = int(m_boundary.bounded(20));
            const QString date = day(m_settledDay);
            const QString question = settlementShortfallQuestion(date);
            QString what = QStringLiteral("settle at %1%2").arg(date, question.isEmpty() ? "" : ", below zero");
            try {
                settleData(date, QStringLiteral("2026-12-12"));
            } catch (const DbError &e) {
                what += QStringLiteral(" refused: ") + e.message();
            }
            m_steps << what;
            return;
        }
        const QString goods = pick(kGoods, m_boundary), warehouse = pick(kWarehouses, m_boundary);
        const QStringList at = testdb::rows("select kc_sl,(select max(gl_kdrq) from jxc_goodslist where g_sn=? and "
                                            "ck_sn=?) from jxc_kcsp where g_sn=? and ck_sn=?",
                                            {goods, warehouse, goods, warehouse});
        const QStringList held = at.value(0).split('|');
        const Decimal stock = Decimal::fromString(held.value(0));
        const QString date = std::max(held.value(1).left(10), day(m_settledDay + 1));
        const QString number = QStringLiteral("%1%2").arg(stock > Decimal() && kind == 0 ? "XS" : "CJ").arg(
            QStringLiteral("2603%1").arg(++m_count, 7, 10, QLatin1Char('0')));
        // Four decimals: what the covered shortfalls were costed at and
        // what comes in never agree to the cent.
        const QString price = QString::number(1 + m_boundary.bounded(9000) / 1000.0 + 0.0005, 'f', 4);
        QString what;
        if (stock > Decimal() && kind == 0) {
            sale(number, date, {{goods, stock.toString(), "12"}}, "100001", warehouse);
            what = QStringLiteral("%1 %2 %3 %4 x%5 to zero").arg(number, date, warehouse, goods, stock.toString());
        } else if (stock.isNegative()) {
            const Decimal qty = -stock + Decimal(kind == 0 ? 0 : 1 + int(m_boundary.bounded(4)));
            purchase(number, date, {{goods, qty.toString(), price}}, "", 1, "100001", warehouse);
            what = QStringLiteral("%1 %2 %3 %4 x%5 @%6 %7")
                       .arg(number, date, warehouse, goods, qty.toString(), price,
                            kind == 0 ? "to zero" : "across zero");
        } else {
            return;
        }
        const Outcome done = approveThroughChecks(number);
        if (done.ok())
            m_approved << number;
        m_steps << what + (done.ok() ? QString() : QStringLiteral(" refused: ") + done.message());
    }

    // Runs the sequence of the seed, checking after every step.
    void run(int seed);

    // What breaks an invariant now, each with its rows.
    QStringList violations()
    {
        QStringList out = replayDifferences();
        out += ledgerCheckDifferences(kChecks);
        out += recalculationWrites([] { return recalculateStock(kAllWarehouses, QDate(2026, 1, 1)); });
        return out;
    }

    QRandomGenerator m_rng;
    QStringList m_steps;
    QStringList m_approved;
    QStringList m_cancelled;  // pending again, to be changed and approved
    bool m_atBoundaries = false;
    QRandomGenerator m_boundary;
    int m_settledDay = -1;  // the day settled, counted from the first

private:
    QString day(int offset) const { return QDate(2026, 3, 1).addDays(offset).toString("yyyy-MM-dd"); }
    QString pick(const QStringList &from) { return pick(from, m_rng); }
    static QString pick(const QStringList &from, QRandomGenerator &rng)
    {
        return from.at(int(rng.bounded(from.size())));
    }
    QString nextNumber(int kind)
    {
        static const char *const prefixes[] = {"CJ", "CJ", "CJ", "CT", "XS", "XS", "XS", "XT", "LY", "LY", "LT",
                                               "DB", "DB", "PD", "BS", "BY", "--", "--", "--", "--", "--", "--"};
        return QLatin1String(prefixes[kind]) + QStringLiteral("2603%1").arg(++m_count, 7, 10, QLatin1Char('0'));
    }
    // As the approval command does: the kind's own checks first, its
    // questions answered yes, then the approval (which checks again inside
    // its transaction).
    Outcome approveThroughChecks(const KindRules &r, const QString &number)
    {
        if (const CheckResult check = r.checkApproval(number); !check.outcome.ok())
            return check.outcome;
        return approveDocument(r.kind(), r, number, "admin", QDate::currentDate().toString(Qt::ISODate));
    }
    Outcome approveThroughChecks(const QString &number)
    {
        for (const KindRules *r : std::initializer_list<const KindRules *>{
                 &m_receipt, &m_purchaseReturn, &m_sale, &m_saleReturn, &m_requisition, &m_requisitionReturn,
                 &m_transfer, &m_stocktaking, &m_loss, &m_overflow})
            if (documentKindOf(number) == &r->kind())
                return approveThroughChecks(*r, number);
        return Outcome::refused(QStringLiteral("no kind for ") + number);
    }
    void dropPending(const QString &number)
    {
        execSql("delete from jxc_kcpdsp where gl_djh=?", {number});
        execSql("delete from jxc_kcpd where gl_djh=? and pd_status=0", {number});
    }

    int m_count = 0;
    CgjhRules m_receipt;
    CgthRules m_purchaseReturn;
    SpxsRules m_sale;
    XsthRules m_saleReturn;
    BmlyRules m_requisition;
    BmthRules m_requisitionReturn;
    KcdbRules m_transfer;
    KcpdRules m_stocktaking;
    BsbyRules m_loss{QStringLiteral("BS")};
    BsbyRules m_overflow{QStringLiteral("BY")};
};

class LedgerInvariantsAtBoundaries : public LedgerInvariants {};

TEST_P(LedgerInvariants, HoldAfterEveryStep) { run(GetParam()); }

TEST_P(LedgerInvariantsAtBoundaries, HoldAfterEveryStep)
{
    m_atBoundaries = true;
    m_boundary.seed(quint32(GetParam()) * 7919u + 1u);
    run(GetParam());
}

void LedgerInvariants::run(int seed)
{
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
    // A good part of the steps went through: the sequence tested something.
    // (A stocktaking refuses every later step dated before it, so a long
    // sequence may refuse more than half.)
    EXPECT_GE(approved, kSteps / 3) << "seed " << seed << ":\n  " << qPrintable(m_steps.join("\n  "));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LedgerInvariants, testing::Range(kFirstSeed, kFirstSeed + kSeeds));
INSTANTIATE_TEST_SUITE_P(Seeds, LedgerInvariantsAtBoundaries, testing::Range(kFirstSeed, kFirstSeed + kSeeds));

// The sequence of seed 16 ends with three transfers between the three
// warehouses, each below zero, that used to price each other in a circle
// through the shortfalls they cover, the rounding of the averages keeping
// the prices going round (3.30, 3.32, 3.30, ...). Each transfer now takes
// the average before it, whatever covers its shortfall later: the approval
// that closes the circle settles it, and every replay and check holds,
// a recalculation included.
class LedgerInvariantsCircle : public LedgerInvariants {};

TEST_F(LedgerInvariantsCircle, TransfersPricingEachOtherThroughShortfallsSettleOnTheAverageBeforeThem)
{
    m_rng.seed(16);
    for (int i = 0; i < 60; ++i)
        step();
    ASSERT_FALSE(m_steps.isEmpty());
    EXPECT_TRUE(m_steps.last().startsWith(QLatin1String("DB26030000060 "))) << qPrintable(m_steps.last());
    EXPECT_EQ(violations(), QStringList()) << qPrintable(m_steps.join(QStringLiteral("\n  ")));
}
