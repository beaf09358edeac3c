// Posting of the registrations of receivables and payables (YS, SK, YF,
// FK) into the partner ledger, and the recalculation of the balances.

#include <QSqlQuery>
#include <thread>

#include "balances.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "partnerledger.h"
#include "testdb.h"
#include "transaction.h"

namespace {

// One kind as the tests see it.
struct KindCase {
    const char *prefix;
    const char *type;
    const char *amountColumn;
    int sign;                    // effect on the balance
    const char *partnerBalance;  // "select <balance> from <table> where <key>=?"
};

const KindCase kKinds[] = {
    {"YS", "kh", "k_yfje", 1, "select kh_lwje from jxc_khxx where kh_sn=?"},
    {"SK", "kh", "k_sfje", -1, "select kh_lwje from jxc_khxx where kh_sn=?"},
    {"YF", "ghs", "k_yfje", 1, "select ghs_lwje from jxc_ghsxx where ghs_sn=?"},
    {"FK", "ghs", "k_sfje", -1, "select ghs_lwje from jxc_ghsxx where ghs_sn=?"},
};

class PartnerLedger : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addCustomer("K1", "甲客户");
        addSupplier("G1", "甲供货商");
    }

    Actor approver() const
    {
        return {QStringLiteral("审核员"), QStringLiteral("100001"), QStringLiteral("2026-04-01")};
    }

    // A pending entry of the kind as the entry dialog writes it.
    void entry(const KindCase &c, const QString &number, const QString &date, const QString &amount,
               const QString &partner = QString())
    {
        const QString party = partner.isEmpty() ? (QLatin1String(c.type) == "kh" ? "K1" : "G1") : partner;
        const QString yf = QLatin1String(c.amountColumn) == "k_yfje" ? amount : "0";
        const QString sf = QLatin1String(c.amountColumn) == "k_sfje" ? amount : "0";
        execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,k_yhje,"
                "k_qcje,k_ljje,k_flag,k_note,u_sn,a_name,k_check,k_checker,k_chkrq) "
                "values (?,?,?,?,?,'登记','',?,?,0,0,0,1,'备注','','录入员',0,'','')",
                {number, date, party, c.type, c.prefix, yf, sf});
    }
    // A ledger row of another document of the partner.
    void ledgerRow(const KindCase &c, const QString &number, const QString &date, const QString &due,
                   const QString &paid = "0", const QString &partner = QString())
    {
        const QString party = partner.isEmpty() ? (QLatin1String(c.type) == "kh" ? "K1" : "G1") : partner;
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje) "
                "values (?,?,?,?,'XX',?,?,0,0,0)",
                {number, date, party, c.type, due, paid});
        recalcBalances(party, c.type, "2000-01-01");
    }
    QStringList ledger(const KindCase &c)
    {
        return testdb::rows("select gl_djh,k_ljje from jxc_ysyfk where k_type=? order by k_rq,id", {c.type});
    }
    QString balance(const KindCase &c, const QString &partner = QString())
    {
        return row(c.partnerBalance, {partner.isEmpty() ? (QLatin1String(c.type) == "kh" ? "K1" : "G1") : partner});
    }
    static QString n(const KindCase &c, const char *rest) { return QLatin1String(c.prefix) + QLatin1String(rest); }
};

}  // namespace

TEST_F(PartnerLedger, EachKindPostsItsAmountIntoTheRunningBalance)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.prefix);
        execSql("delete from jxc_ysyfk");
        execSql("delete from jxc_ysyfk_dj");
        ledgerRow(c, "A1", "2026-03-01", "1000");
        ledgerRow(c, "A2", "2026-03-10", "500");
        ledgerRow(c, "A3", "2026-03-10", "0", "200");
        // Dated before the later rows: every later running balance and
        // the partner's balance move by the amount.
        entry(c, n(c, "26030510001"), "2026-03-05", "100");
        ASSERT_EQ(approvePartnerEntry(n(c, "26030510001"), approver()).state, EntryPosting::Done);
        const int s = c.sign * 100;
        EXPECT_EQ(ledger(c), QStringList({"A1|1000", n(c, "26030510001") + "|" + QString::number(1000 + s),
                                          "A2|" + QString::number(1500 + s), "A3|" + QString::number(1300 + s)}));
        EXPECT_EQ(balance(c), QString::number(1300 + s));
        // On the date of existing rows it comes after them (by id).
        entry(c, n(c, "26031010001"), "2026-03-10", "10");
        ASSERT_EQ(approvePartnerEntry(n(c, "26031010001"), approver()).state, EntryPosting::Done);
        EXPECT_EQ(ledger(c).last(), n(c, "26031010001") + "|" + QString::number(1300 + s + c.sign * 10));
        EXPECT_EQ(balance(c), QString::number(1300 + s + c.sign * 10));

        // The ledger row copies the entry; the approver goes on the entry.
        EXPECT_EQ(row("select k_djlx,k_djtxt,k_note,a_name,k_flag,k_yfje,k_sfje from jxc_ysyfk where gl_djh=?",
                      {n(c, "26030510001")}),
                  QString("%1|登记|备注|录入员|1|%2|%3").arg(c.prefix, c.sign > 0 ? "100" : "0", c.sign > 0 ? "0" : "100"));
        EXPECT_EQ(row("select k_check,k_checker,k_chkrq from jxc_ysyfk_dj where gl_djh=?", {n(c, "26030510001")}),
                  "1|审核员|2026-04-01");
        EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?",
                        {QString::fromUtf8(registrationKind(c.prefix)->approval.log) + "甲%，金额：100"}),
                  "1");
    }
}

TEST_F(PartnerLedger, CancelMirrorsTheApprovalAndApprovingAgainPostsOnce)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.prefix);
        execSql("delete from jxc_ysyfk");
        execSql("delete from jxc_ysyfk_dj");
        ledgerRow(c, n(c, "X1"), "2026-03-01", "1000");
        ledgerRow(c, n(c, "X2"), "2026-03-20", "0", "300");
        entry(c, n(c, "26031010001"), "2026-03-10", "250");
        const auto before = snapshot();
        const QString number = n(c, "26031010001");

        EXPECT_EQ(cancelPartnerEntry(number, approver()).state, EntryPosting::AlreadyDone);
        ASSERT_EQ(approvePartnerEntry(number, approver()).state, EntryPosting::Done);
        EXPECT_EQ(approvePartnerEntry(number, approver()).state, EntryPosting::AlreadyDone);
        ASSERT_EQ(cancelPartnerEntry(number, approver()).state, EntryPosting::Done);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?",
                        {QString::fromUtf8(registrationKind(c.prefix)->cancel.log) + "%"}),
                  "1");

        ASSERT_EQ(approvePartnerEntry(number, approver()).state, EntryPosting::Done);
        EXPECT_EQ(value("select count(*) from jxc_ysyfk where gl_djh=?", {number}), "1");
        EXPECT_EQ(balance(c), QString::number(700 + c.sign * 250));
    }
    EXPECT_EQ(approvePartnerEntry("YS26031099999", approver()).state, EntryPosting::Missing);
    // A number of another kind is none of the service's.
    EXPECT_EQ(approvePartnerEntry("CJ26031010001", approver()).state, EntryPosting::Missing);
}

// The entry is read as stored when it is posted, not as some list showed
// it earlier.
TEST_F(PartnerLedger, TheStoredEntryIsWhatIsPosted)
{
    const KindCase &c = kKinds[0];
    entry(c, "YS26031010001", "2026-03-10", "100");
    execSql("update jxc_ysyfk_dj set k_yfje=120,k_rq='2026-03-12' where gl_djh='YS26031010001'");
    ASSERT_EQ(approvePartnerEntry("YS26031010001", approver()).state, EntryPosting::Done);
    EXPECT_EQ(row("select k_rq,k_yfje,k_ljje from jxc_ysyfk"), "2026-03-12|120|120");
    EXPECT_EQ(balance(c), "120");
}

TEST_F(PartnerLedger, AFailingStatementLeavesEverythingAsItWas)
{
    const KindCase &c = kKinds[3];
    ledgerRow(c, "X1", "2026-03-01", "1000");
    entry(c, "FK26031010001", "2026-03-10", "250");
    const auto before = snapshot();
    {
        testdb::FailingTrigger fail("before update", "jxc_ghsxx", "boom");
        EXPECT_THROW(approvePartnerEntry("FK26031010001", approver()), DbError);
    }
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(approvePartnerEntry("FK26031010001", approver()).state, EntryPosting::Done);
    const auto approved = snapshot();
    {
        testdb::FailingTrigger fail("before delete", "jxc_ysyfk", "boom");
        EXPECT_THROW(cancelPartnerEntry("FK26031010001", approver()), DbError);
    }
    EXPECT_EQ(snapshot(), approved);
}

TEST_F(PartnerLedger, TwoWorkstationsApprovingOneEntryPostItOnce)
{
    const KindCase &c = kKinds[1];
    ledgerRow(c, "X1", "2026-03-01", "1000");
    entry(c, "SK26031010001", "2026-03-10", "250");
    EntryPosting results[2];
    auto work = [&](int i) {
        const QString name = QStringLiteral("ws%1").arg(i);
        openAccountSet(name, "jxc.db");
        {
            db::UseConnection use(name);
            results[i] = approvePartnerEntry("SK26031010001", approver()).state;
        }
        db::closeConnection(name);
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_TRUE((results[0] == EntryPosting::Done) != (results[1] == EntryPosting::Done));
    EXPECT_EQ(value("select count(*) from jxc_ysyfk where gl_djh='SK26031010001'"), "1");
    EXPECT_EQ(balance(c), "750");
}

TEST_F(PartnerLedger, RecalculationOfEveryPartnerStartsAtTheDate)
{
    const KindCase &c = kKinds[0];
    addCustomer("K2", "乙客户");
    addCustomer("K3", "丙客户");
    addCustomer("K4", "丁客户");
    execSql("update jxc_khxx set kh_forbid=1 where kh_sn='K2'");
    ledgerRow(c, "A1", "2026-02-01", "100", "0", "K1");
    ledgerRow(c, "A2", "2026-03-01", "50", "0", "K1");
    ledgerRow(c, "A3", "2026-03-01", "0", "20", "K1");
    ledgerRow(c, "B1", "2026-01-01", "70", "0", "K2");
    // A row of a customer who is gone is none of the recalculation's.
    ledgerRow(c, "Z1", "2026-03-01", "5", "0", "K9");
    // Stored balances gone wrong, and balances that no row backs.
    execSql("update jxc_ysyfk set k_ljje=999");
    execSql("update jxc_ysyfk set k_qcje=1 where gl_djh='A2'");
    execSql("update jxc_khxx set kh_lwje=55");

    Transaction tx;
    QList<qint64> reported;
    const qint64 customers = value("select count(*) from jxc_khxx").toLongLong();
    EXPECT_EQ(recalcAllBalances("kh", "2026-02-15", [&](qint64 done, qint64) { reported << done; }), customers);
    tx.commit();
    EXPECT_EQ(reported.last(), customers);
    // Rows before the date keep their stored balance as the starting point.
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by k_ghskh,k_rq,id"),
              QStringList({"A1|999", "A2|1050", "A3|1030", "B1|999", "Z1|999"}));
    EXPECT_EQ(testdb::rows("select kh_sn,kh_lwje from jxc_khxx where kh_sn like 'K%' order by kh_sn"),
              QStringList({"K1|1030", "K2|999", "K3|0", "K4|0"}));

    // From the first date every balance is a replay.
    Transaction again;
    recalcAllBalances("kh", "2000-01-01");
    again.commit();
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk where k_ghskh in ('K1','K2') order by k_ghskh,k_rq,id"),
              QStringList({"A1|100", "A2|151", "A3|131", "B1|70"}));
    EXPECT_EQ(balance(c, "K2"), "70");
}

TEST_F(PartnerLedger, RecalculationOfEveryPartnerFollowsDateAndIdWhateverTheStorageOrder)
{
    addCustomer("K2", "乙客户");
    // Stored out of the replay order: later dates first, a higher id
    // before a lower one on the same date, the partners' rows mixed, a
    // date with a time that sorts after the bare day, decimals.
    const struct {
        int id;
        const char *partner, *number, *date, *due, *paid;
    } rows[] = {
        {50, "K1", "A5", "2026-03-20", "10", "0"},
        {40, "K1", "A4", "2026-03-05", "0", "30.25"},
        {70, "K2", "B2", "2026-03-05", "5", "0"},
        {30, "K1", "A3", "2026-03-05", "200", "0"},
        {20, "K1", "A2", "2026-03-01 09:30:00", "0", "0.5"},
        {10, "K1", "A1", "2026-03-01", "100.75", "0"},
        {60, "K2", "B1", "2026-01-10", "7", "0"},
        {5, "K1", "A0", "2026-01-31", "1", "0"},
    };
    for (const auto &r : rows)
        execSql("insert into jxc_ysyfk (id,gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje) "
                "values (?,?,?,?,'kh','XX',?,?,0,0,999)",
                {r.id, r.number, r.date, r.partner, r.due, r.paid});
    // The rows before the start keep what they hold: their last balance is
    // where each partner starts.
    execSql("update jxc_ysyfk set k_ljje=1000 where gl_djh='A0'");
    execSql("update jxc_ysyfk set k_ljje=null where gl_djh='A5'");
    Transaction tx;
    recalcAllBalances("kh", "2026-02-01");
    tx.commit();
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by k_ghskh,k_rq,id"),
              QStringList(
                  {"A0|1000", "A1|1100.75", "A2|1100.25", "A3|1300.25", "A4|1270", "A5|1280", "B1|999", "B2|1004"}));
    EXPECT_EQ(testdb::rows("select kh_sn,kh_lwje from jxc_khxx where kh_sn in ('K1','K2') order by kh_sn"),
              QStringList({"K1|1280", "K2|1004"}));
    // A single partner's replay, which the database orders, agrees row
    // for row.
    const QStringList all = testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by id");
    execSql("update jxc_ysyfk set k_ljje=0 where k_rq>='2026-02-01'");
    recalcBalances("K1", "kh", "2026-02-01");
    recalcBalances("K2", "kh", "2026-02-01");
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by id"), all);
}

TEST_F(PartnerLedger, RecalculationOfEveryPartnerOverALedgerLongerThanOneRead)
{
    // More rows than the server hands over in its first read, and more
    // partners; rewritten rows lie elsewhere in the table than their ids.
    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kh_forbid) "
            "with recursive n(i) as (select 1 union all select i+1 from n where i<1100) "
            "select 'P'||cast(n.i as varchar(8)),'客户',0,0 from n");
    execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje) "
            "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
            "select 'L'||cast(n.i as varchar(8)),'2026-03-'||cast(10+n.i%7 as varchar(2)),"
            "'P'||cast(1+n.i%1100 as varchar(8)),'kh','XX',n.i%13,n.i%5,0,0,0 from n");
    execSql("update jxc_ysyfk set k_ljje=1 where id%3=0");
    Transaction tx;
    recalcAllBalances("kh", "2000-01-01");
    tx.commit();
    const QStringList ledger = testdb::rows("select id,k_ljje from jxc_ysyfk order by id");
    const QStringList balances = testdb::rows("select kh_sn,kh_lwje from jxc_khxx order by id");
    // Each partner replayed on his own, in the order the database gives.
    execSql("update jxc_ysyfk set k_ljje=0");
    execSql("update jxc_khxx set kh_lwje=0");
    Transaction each;
    for (const QString &p : getSqlColumn("select kh_sn from jxc_khxx where kh_sn like 'P%'"))
        recalcBalances(p, "kh", "2000-01-01");
    each.commit();
    EXPECT_EQ(testdb::rows("select id,k_ljje from jxc_ysyfk order by id"), ledger);
    EXPECT_EQ(testdb::rows("select kh_sn,kh_lwje from jxc_khxx order by id"), balances);
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='P1100'"),
              value("select sum(k_yfje-k_sfje) from jxc_ysyfk where k_ghskh='P1100'"));
}
