// The registration lists (saving, the list statement, approving all) and
// the partner ledgers (detail, summary, recalculation), without widgets.

#include <QSqlQuery>

#include "balances.h"
#include "datamodule.h"
#include "partnerentryfixture.h"
#include "partnerledger.h"
#include "partnerledgerquery.h"
#include "registrations.h"
#include "testdb.h"

namespace {

class Accounts : public PartnerEntryTest {
protected:
    static QStringList listed(QSqlQuery q, const QString &field = "gl_djh")
    {
        QStringList out;
        while (q.next())
            out << q.value(field).toString();
        return out;
    }
    // A ledger row of another document.
    void ledgerRow(const QString &type, const QString &partner, const QString &number, const QString &date,
                   const QString &due, const QString &paid = "0")
    {
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje) "
                "values (?,?,?,?,'XX','单据',?,?,0,0,0)",
                {number, date, partner, type, due, paid});
        recalcBalances(partner, type, "2000-01-01");
    }
    static QStringList rowsOf(QSqlQuery q, const QStringList &fields)
    {
        QStringList out;
        while (q.next()) {
            QStringList cells;
            // Numbers as the program reads them, alike on both databases.
            for (const QString &f : fields) {
                const auto number = Decimal::parseVariant(q.value(f));
                cells << (number ? number->toString() : db::valueText(q.value(f)));
            }
            out << cells.join('|');
        }
        return out;
    }
};

}  // namespace

// Every list saves its kind's entry, lists it, refuses 0 and keeps
// approved entries as they are.
TEST_F(Accounts, EachListSavesListsAndProtectsItsKind)
{
    struct Case {
        const char *screen;
        const char *columns;  // k_djlx,k_type,k_djtxt,k_fkfs,k_yfje,k_sfje,k_flag
    };
    const Case cases[] = {
        {"TF_Yskdj", "YS|kh|增加应收款|应收款|12.5|0|1"},
        {"TF_Ysksk", "SK|kh|收款||0|12.5|-1"},
        {"TF_Yfkdj", "YF|ghs|增加应付款|应付款|12.5|0|1"},
        {"TF_Yfkfk", "FK|ghs|付款||0|12.5|-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        const RegistrationScreen &s = registrationScreen(c.screen);
        EXPECT_EQ(registrationRefusal(s, {"2026-03-05", Decimal(), ""}), s.zeroAmount);
        const QString number =
            addRegistration(s, partnerOf(s), {"2026-03-05", Decimal::fromString("12.5"), " 备注 "}, actor()).number;
        EXPECT_EQ(number, QString::fromLatin1(s.kind->prefix) + "26030510001");
        EXPECT_EQ(row("select k_djlx,k_type,k_djtxt,k_fkfs,k_yfje,k_sfje,k_flag from jxc_ysyfk_dj where gl_djh=?",
                      {number}),
                  c.columns);
        EXPECT_EQ(row("select k_note,a_name,k_check,k_rq from jxc_ysyfk_dj where gl_djh=?", {number}),
                  "备注|录入员|0|2026-03-05");
        // The end day is listed whole; other kinds are not listed.
        EXPECT_EQ(listed(openRegistrationList(s, "2026-03-01", "2026-03-05", "")), QStringList({number}));
        EXPECT_EQ(listed(openRegistrationList(s, "2026-03-06", "2026-03-31", "")), QStringList());
        EXPECT_EQ(listed(openRegistrationList(s, "2026-03-01", "2026-03-05", "nobody")), QStringList());
        EXPECT_EQ(listed(openRegistrationList(s, "2026-03-01", "2026-03-05", partnerOf(s)), s.nameColumn()),
                  QStringList({partnerOf(s) == "K1" ? "甲客户" : "甲供货商"}));

        const qint64 id = value("select id from jxc_ysyfk_dj where gl_djh=?", {number}).toLongLong();
        // Modifying keeps the number, whatever the date.
        ASSERT_TRUE(modifyRegistration(s, id, {"2026-03-09", Decimal::fromString("-3"), "改"}, actor()).ok());
        EXPECT_EQ(row(QString("select gl_djh,k_rq,%1,k_note from jxc_ysyfk_dj where id=?").arg(s.kind->registration.amount),
                      {id}),
                  number + "|2026-03-09|-3|改");
        ASSERT_EQ(approvePartnerEntry(number, actor()).state, EntryPosting::Done);
        const auto approved = snapshot();
        EXPECT_EQ(modifyRegistration(s, id, {"2026-03-09", Decimal::fromString("5"), ""}, actor()).message(),
                  kRegistrationApprovedText);
        EXPECT_FALSE(deleteRegistration(id));
        EXPECT_EQ(snapshot(), approved);
        ASSERT_EQ(cancelPartnerEntry(number, actor()).state, EntryPosting::Done);
        EXPECT_TRUE(deleteRegistration(id));
        EXPECT_EQ(value("select count(*) from jxc_ysyfk_dj where id=?", {id}), "0");
    }
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like '增加未审核应付款，供货商：甲供货商，金额：12.5'"),
              "1");
}

// An entry of a deleted partner stays listed (PartnerEntry, marked).
TEST_F(Accounts, ListsShowNewestFirstAndEntriesOfDeletedPartnersToo)
{
    const RegistrationScreen &s = registrationScreen("TF_Yskdj");
    addCustomer("K2", "乙客户");
    const QString a = addRegistration(s, "K1", {"2026-03-20", Decimal(1), ""}, actor()).number;
    const QString b = addRegistration(s, "K2", {"2026-03-02", Decimal(2), ""}, actor()).number;
    const QString c = addRegistration(s, "K1", {"2026-03-10", Decimal(3), ""}, actor()).number;
    EXPECT_EQ(listed(openRegistrationList(s, "2026-03-01", "2026-03-31", "")), QStringList({c, b, a}));
    execSql("delete from jxc_khxx where kh_sn='K2'");
    EXPECT_EQ(listed(openRegistrationList(s, "2026-03-01", "2026-03-31", "")), QStringList({c, b, a}));
    // The balance the entry dialog shows: none without a ledger row.
    EXPECT_EQ(partnerBalanceText(s, "K1"), "");
    const RegistrationsApproved done = approveRegistrations({c, a, c}, actor());
    EXPECT_EQ(done.approved, 2);
    EXPECT_EQ(partnerBalanceText(s, "K1"), "4.00");
    EXPECT_EQ(approveAllNotice(3, {2, {}}), "审核完成，共 3 个单据，\r\n\r\n审核成功 2 个单据。");
}

// Approving all keeps its count and names, under it, each entry passed
// over and why: dated in a settled period, approved or deleted meanwhile.
TEST_F(Accounts, ApproveAllNamesEachEntryPassedOver)
{
    const RegistrationScreen &s = registrationScreen("TF_Yskdj");
    const QString settled = addRegistration(s, "K1", {"2026-03-10", Decimal(1), ""}, actor()).number;
    const QString meanwhile = addRegistration(s, "K1", {"2026-04-10", Decimal(2), ""}, actor()).number;
    const QString gone = addRegistration(s, "K1", {"2026-04-11", Decimal(3), ""}, actor()).number;
    const QString fine = addRegistration(s, "K1", {"2026-04-12", Decimal(4), ""}, actor()).number;
    execSql("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values ('2026-04-01','2026-03-31',"
            "'商品销售单',0,0,0)");
    ASSERT_EQ(approvePartnerEntry(meanwhile, actor()).state, EntryPosting::Done);
    execSql("delete from jxc_ysyfk_dj where gl_djh=?", {gone});

    const RegistrationsApproved done = approveRegistrations({settled, meanwhile, gone, fine}, actor());
    EXPECT_EQ(done.approved, 1);
    EXPECT_EQ(approveAllNotice(4, done),
              QStringLiteral("审核完成，共 4 个单据，\r\n\r\n审核成功 1 个单据。\r\n\r\n未审核的单据：\r\n"
                             "%1：数据已结算到2026-03-31，不能审核该日期及以前的单据！\r\n%2：已由他人审核\r\n%3：已被删除")
                  .arg(settled, meanwhile, gone));
    EXPECT_EQ(value("select k_check from jxc_ysyfk_dj where gl_djh=?", {settled}), "0");
}

// The opening row of a partner is his balance at the start: the row with
// the largest id on his last date before it.
TEST_F(Accounts, DetailOpensEachPartnerWithHisBalanceAtTheStart)
{
    for (const LedgerSide &side : ledgerSides()) {
        SCOPED_TRACE(side.screenClass.toStdString());
        const QString p = side.type == "kh" ? "K1" : "G1";
        ledgerRow(side.type, p, "A1", "2026-02-10", "100");
        ledgerRow(side.type, p, "A3", "2026-02-20", "30");
        ledgerRow(side.type, p, "A2", "2026-02-20", "0", "10");  // larger id, same last date
        ledgerRow(side.type, p, "B1", "2026-03-05", "7");
        ledgerRow(side.type, p, "B0", "2026-03-01", "1");
        const QStringList fields{"gl_djh", "k_rq", "k_djtxt", "k_qcje", "k_ljje", "dsort"};
        EXPECT_EQ(rowsOf(openLedgerDetail(side, "2026-03-01", "2026-03-31", ""), fields),
                  QStringList({"|2026-03-01|" + side.openingLabel + "|120|120|1", "B0|2026-03-01|单据|0|121|2",
                               "B1|2026-03-05|单据|0|128|2"}));
        // A partner whose rows all lie before the start: only his opening row.
        EXPECT_EQ(rowsOf(openLedgerDetail(side, "2026-03-10", "2026-03-31", p), fields),
                  QStringList({"|2026-03-10|" + side.openingLabel + "|128|128|1"}));
        // His first row in the period: no opening row.
        EXPECT_EQ(rowsOf(openLedgerDetail(side, "2026-01-01", "2026-02-15", p), fields),
                  QStringList({"A1|2026-02-10|单据|0|100|2"}));
    }
}

TEST_F(Accounts, SummaryAgreesWithTheRunningBalanceAndListsIdlePartnersOnRequest)
{
    const LedgerSide &side = ledgerSide("TF_Yskgl");
    addCustomer("K2", "乙客户");
    addCustomer("K3", "丙客户");
    ledgerRow("kh", "K1", "A1", "2026-02-10", "100");
    ledgerRow("kh", "K1", "A2", "2026-03-05", "50", "20");
    // An opening amount on a row of the period counts like an amount owed.
    execSql("update jxc_ysyfk set k_qcje=5 where gl_djh='A2'");
    recalcBalances("K1", "kh", "2000-01-01");
    ledgerRow("kh", "K2", "B1", "2026-01-10", "70");  // idle in March
    ledgerRow("kh", "K3", "C1", "2026-03-10", "9");   // first row in March
    const QStringList fields{"k_ghskh", "qcje", "yfje", "sfje", "wfje"};
    EXPECT_EQ(rowsOf(openLedgerSummary(side, "2026-03-01", "2026-03-31", "", false), fields),
              QStringList({"K1|100|55|20|135", "K3|0|9|0|9"}));
    EXPECT_EQ(rowsOf(openLedgerSummary(side, "2026-03-01", "2026-03-31", "", true), fields),
              QStringList({"K1|100|55|20|135", "K2|70|0|0|70", "K3|0|9|0|9"}));
    // The closing balance is the running balance of the partner's last row.
    for (const char *p : {"K1", "K3"})
        EXPECT_EQ(value("select k_ljje from jxc_ysyfk where k_ghskh=? order by k_rq desc,id desc limit 1", {p}),
                  rowsOf(openLedgerSummary(side, "2026-03-01", "2026-03-31", p, false), {"wfje"}).value(0));
    // Disabled partners leave the main part; idle ones still show on
    // request.
    execSql("update jxc_khxx set kh_forbid=1 where kh_sn in ('K1','K2')");
    EXPECT_EQ(rowsOf(openLedgerSummary(side, "2026-03-01", "2026-03-31", "", true), fields),
              QStringList({"K2|70|0|0|70", "K3|0|9|0|9"}));
    EXPECT_EQ(rowsOf(openLedgerDetail(side, "2026-03-01", "2026-03-31", ""), {"k_ghskh"}), QStringList({"K3"}));
}

TEST_F(Accounts, RecalculationOfOnePartnerOrAll)
{
    const LedgerSide &side = ledgerSide("TF_Yfkgl");
    addSupplier("G2", "乙供货商");
    ledgerRow("ghs", "G1", "A1", "2026-02-10", "100");
    ledgerRow("ghs", "G1", "A2", "2026-03-05", "0", "30");
    ledgerRow("ghs", "G2", "B1", "2026-03-05", "40");
    execSql("update jxc_ysyfk set k_ljje=0");
    execSql("update jxc_ghsxx set ghs_lwje=1");
    recalcLedger(side, "G2", "2026-03-01");
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by id"), QStringList({"A1|0", "A2|0", "B1|40"}));
    EXPECT_EQ(testdb::rows("select ghs_sn,ghs_lwje from jxc_ghsxx where ghs_sn like 'G%' order by ghs_sn"),
              QStringList({"G1|1", "G2|40"}));
    recalcLedger(side, "", "2000-01-01");
    EXPECT_EQ(testdb::rows("select gl_djh,k_ljje from jxc_ysyfk order by id"), QStringList({"A1|100", "A2|70", "B1|40"}));
    EXPECT_EQ(testdb::rows("select ghs_sn,ghs_lwje from jxc_ghsxx where ghs_sn like 'G%' order by ghs_sn"),
              QStringList({"G1|70", "G2|40"}));
}
