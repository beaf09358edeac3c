#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSqlQuery>
#include <memory>

#include "datagrid.h"
#include "datamodule.h"
#include "messages.h"
#include "nzjs.h"
#include "runtime.h"
#include "enginefixture.h"
#include "fakebackup.h"
#include "settlement.h"
#include "stockledger.h"
#include "backup.h"
#include "balances.h"
#include "testdb.h"
#include "ledgercheck.h"
#include "cgjh_rules.h"
#include "dberror.h"
#include "headeredit.h"
#include "savedoc.h"

namespace {
const QString kDate = QStringLiteral("2018-12-31");
const QString kRunDate = QStringLiteral("2026-12-12");

// What a settlement must leave as it found it: stock, costs, balances.
struct Standing {
    QStringList stock;     // jxc_kcsp
    QStringList goods;     // jxc_goods stock and average
    QStringList partners;  // balances of the master rows
    QStringList lastRows;  // running columns of each pair's last ledger row
    QStringList lastBalances;

    bool operator==(const Standing &) const = default;
};

void PrintTo(const Standing &s, std::ostream *os)
{
    *os << (QStringList{s.stock.join(' '), s.goods.join(' '), s.partners.join(' '), s.lastRows.join(' '),
                        s.lastBalances.join(' ')}
                .join(" / ")
                .toStdString());
}

void approve(const QString &number) { ASSERT_TRUE(succeeded(approveDocument(number))) << number.toStdString(); }

}  // namespace

// An account set with two years of history: the settlement at the end of
// 2018 leaves the 2019 documents and the standing at every date after it.
class Settlement : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲商品");
        addGoods("B", "乙商品");
        addWarehouse("100002", "二号库");
        addSupplier("100002", "乙供货商");
        addCustomer("100002", "乙顾客");
        openingStock("A", "100001", "10", "4", "2018-01-01");
        openingStock("B", "100002", "3", "2.5", "2018-01-01");

        purchase("CJ18030110001", "2018-03-01", {{"A", "20", "5.5"}, {"B", "5", "3"}}, "0");
        approve("CJ18030110001");
        sale("XS18060110001", "2018-06-01", {{"A", "7", "12"}});
        approve("XS18060110001");
        // Two receipts on one day: the later one holds the standing at
        // the end of the year.
        purchase("CJ18122010001", "2018-12-20", {{"A", "3", "6"}}, "18");
        approve("CJ18122010001");
        purchase("CJ18122010002", "2018-12-20", {{"A", "1", "7"}}, "0", 1, "100002");
        approve("CJ18122010002");
        // Sold to the second customer, who then paid in full.
        sale("XS18122110001", "2018-12-21", {{"B", "2", "9"}}, "100002", "100002");
        approve("XS18122110001");
        execSql("insert into jxc_ysyfk (k_rq,k_sfje,k_yfje,k_qcje,k_yhje,k_ljje,k_type,k_ghskh,gl_djh) "
                "values ('2018-12-28',18,0,0,0,0,'kh','100002','SK18122810001')");
        recalcBalances("100002", "kh", "2018-12-28");
        // Pending on or before the date: deleted uncounted.
        purchase("CJ18110110001", "2018-11-01", {{"A", "100", "1"}});
        sale("XS18123110001", "2018-12-31", {{"A", "1", "1"}});
        execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_check,k_type,k_ghskh,k_sfje) "
                "values ('FK18120110001','2018-12-01',0,'ghs','100001',5)");
        // After the date.
        sale("XS19010510001", "2019-01-05", {{"A", "4", "12"}});
        approve("XS19010510001");
        purchase("CJ19020110001", "2019-02-01", {{"A", "2", "8"}});
        execSql("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_check,k_type,k_ghskh,k_sfje) "
                "values ('FK19010210001','2019-01-02',0,'ghs','100001',5)");

        execSql("insert into jxc_log (log_time,a_name,log_note) values ('2018-12-30 23:59:59','admin','前一天')");
        execSql("insert into jxc_log (log_time,a_name,log_note) values ('2018-12-31 08:00:00','admin','结算当天')");
    }

    QStringList lines(const QString &sql) { return testdb::rows(sql); }

    Standing standing()
    {
        return {lines("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by g_sn,ck_sn"),
                lines("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"),
                lines("select 'ghs',ghs_sn,ghs_lwje from jxc_ghsxx union all select 'kh',kh_sn,kh_lwje from jxc_khxx "
                      "order by 1,2"),
                lines("select g_sn,ck_sn,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist x where not exists (select 1 from "
                      "jxc_goodslist z where z.g_sn=x.g_sn and z.ck_sn=x.ck_sn and (z.gl_kdrq>x.gl_kdrq or "
                      "(z.gl_kdrq=x.gl_kdrq and z.id>x.id))) order by g_sn,ck_sn"),
                // A settled partner keeps no row.
                lines("select k_type,k_ghskh,k_ljje from jxc_ysyfk x where k_ljje<>0 and not exists (select 1 from jxc_ysyfk z "
                      "where z.k_type=x.k_type and z.k_ghskh=x.k_ghskh and (z.k_rq>x.k_rq or "
                      "(z.k_rq=x.k_rq and z.id>x.id))) order by 1,2")};
    }

    // Every ledger row after the date, as it stands.
    QStringList laterLedger()
    {
        return lines("select id,gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,"
                     "gl_kczje from jxc_goodslist where gl_kdrq>'2018-12-31' order by id");
    }
};

TEST_F(Settlement, LeavesStockCostsAndBalancesAndItsCarryForwardRowsReplayToThem)
{
    const Standing before = standing();
    const QStringList later = laterLedger();
    const QString lastA = row("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='A' and gl_kdrq<='2018-12-31' "
                              "order by gl_kdrq desc,id desc limit 1");
    const QString keptA = value("select id from jxc_goodslist where g_sn='A' and gl_kdrq<='2018-12-31' "
                                "order by gl_kdrq desc,id desc limit 1");

    settleData(kDate, kRunDate);

    EXPECT_EQ(standing(), before);
    EXPECT_EQ(laterLedger(), later);
    EXPECT_EQ(replayDifferences(), QStringList());
    // One opening row per goods item and warehouse, the last row of the
    // year turned into the stock it held.
    EXPECT_EQ(lines("select g_sn,ck_sn,gl_flag,gl_kdrq,gl_djh,gl_note,ghs_name from jxc_goodslist "
                    "where gl_kdrq<='2018-12-31' order by g_sn,ck_sn"),
              (QStringList{"A|100001|qc|2018-12-31||数据结算结转|数据结算结转",
                           "B|100001|qc|2018-12-31||数据结算结转|数据结算结转",
                           "B|100002|qc|2018-12-31||数据结算结转|数据结算结转"}));
    EXPECT_EQ(value("select id from jxc_goodslist where g_sn='A' and gl_kdrq<='2018-12-31'"), keptA);
    EXPECT_EQ(row("select gl_sl,gl_dj,gl_zje from jxc_goodslist where id=?", {keptA}), lastA);
    EXPECT_EQ(row("select gl_sqsl,gl_sqje from jxc_goodslist where id=?", {keptA}), "0|0");

    // A replay of every pair from its first row changes nothing: the
    // carry-forward rows hold the standing the old history gave.
    const auto ledger = [this] { return snapshot().value("jxc_goodslist"); };
    const QStringList settledLedger = ledger();
    for (const QString &pair : lines("select distinct g_sn||'|'||ck_sn from jxc_goodslist")) {
        const QStringList p = pair.split('|');
        replayStockLedger(p[0], p[1], "", "qc");
    }
    for (const QString &id : lines("select id from jxc_goodslist where gl_note='数据结算结转'"))
        recalcStockLedger(id, "0");
    for (const QString &partner : lines("select distinct k_type||'|'||k_ghskh from jxc_ysyfk")) {
        const QStringList p = partner.split('|');
        recalcBalances(p[1], p[0], "");
    }
    EXPECT_EQ(ledger(), settledLedger);
    EXPECT_EQ(standing(), before);

    // Partners: the open balances carried as amounts owed, the settled
    // customer gone.
    EXPECT_EQ(lines("select k_type,k_ghskh,k_rq,k_yfje,k_sfje,k_yhje,k_qcje,k_ljje,gl_djh,k_djtxt,k_note "
                    "from jxc_ysyfk where k_rq<='2018-12-31' order by k_type,k_ghskh"),
              (QStringList{"ghs|100001|2018-12-31|125|0|0|0|125||数据结算结转|数据结算结转",
                           "ghs|100002|2018-12-31|7|0|0|0|7||数据结算结转|数据结算结转",
                           "kh|100001|2018-12-31|84|0|0|0|84||数据结算结转|数据结算结转"}));
}

TEST_F(Settlement, RecordsTheApprovedDocumentsOfEachKindAndDeletesEveryDocumentUpToTheDate)
{
    settleData(kDate, kRunDate);

    const QStringList history = lines("select nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from jxc_nj order by id");
    ASSERT_EQ(history.size(), 14);
    EXPECT_EQ(history[0], "2026-12-12|2018-12-31|采购进货单|3|29|150");
    EXPECT_EQ(history[2], "2026-12-12|2018-12-31|商品销售单|2|9|102");
    EXPECT_EQ(history[1], "2026-12-12|2018-12-31|采购退货单|0|0|0");
    EXPECT_EQ(history[13], "2026-12-12|2018-12-31|生产计划单|0|0|0");

    // Pending or approved, every document up to the date is gone with its
    // lines; the later ones stay.
    EXPECT_EQ(lines("select gl_djh from jxc_jhd order by gl_djh"), QStringList{"CJ19020110001"});
    EXPECT_EQ(lines("select distinct gl_djh from jxc_jhsp order by gl_djh"), QStringList{"CJ19020110001"});
    EXPECT_EQ(lines("select gl_djh from jxc_lsxsd order by gl_djh"), QStringList{"XS19010510001"});
    EXPECT_EQ(lines("select distinct gl_djh from jxc_lsxssp"), QStringList{"XS19010510001"});
    EXPECT_EQ(lines("select gl_djh from jxc_ysyfk_dj"), QStringList{"FK19010210001"});
    // Log times carry the time: the lines of the date itself stay.
    EXPECT_EQ(value("select count(*) from jxc_log where log_note='前一天'"), "0");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note='结算当天'"), "1");
}

TEST_F(Settlement, ASettledDateAndEveryEarlierOneAreRefused)
{
    EXPECT_EQ(settlementRefusal(kDate, kRunDate), "");
    settleData(kDate, kRunDate);
    for (const QString &date : {QStringLiteral("2018-12-31"), QStringLiteral("2018-06-30")}) {
        EXPECT_EQ(settlementRefusal(date, kRunDate), date + "日期已经结算过了，不能重复结算！");
        const auto before = snapshot();
        try {
            settleData(date, kRunDate);
            ADD_FAILURE() << "settled twice at " << date.toStdString();
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), date + "日期已经结算过了，不能重复结算！");
        }
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_EQ(settlementRefusal("2019-12-31", kRunDate), "");
    EXPECT_NO_THROW(settleData("2019-12-31", kRunDate));
    EXPECT_EQ(value("select count(*) from jxc_nj"), "28");
}

TEST_F(Settlement, AFailureAnywhereLeavesTheSetAsItWas)
{
    const QString logBefore = value("select count(*) from jxc_log");
    const auto before = snapshot();
    // The first statement, steps in the middle, and the last one.
    const struct {
        const char *timing;
        const char *table;
    } failures[] = {
        {"before insert", "jxc_nj"},        {"before delete", "jxc_lsxssp"}, {"before delete", "jxc_jhd"},
        {"before update", "jxc_goodslist"}, {"before update", "jxc_ysyfk"},  {"before delete", "jxc_ysyfk_dj"},
        {"before delete", "jxc_log"},
    };
    for (const auto &f : failures) {
        {
            const testdb::FailingTrigger fail(f.timing, f.table, "injected");
            EXPECT_THROW(settleData(kDate, kRunDate), DbError) << f.timing << " " << f.table;
        }
        EXPECT_EQ(snapshot(), before) << f.timing << " " << f.table;
        EXPECT_EQ(value("select count(*) from jxc_log"), logBefore) << f.timing << " " << f.table;
    }
    // And then it runs.
    EXPECT_NO_THROW(settleData(kDate, kRunDate));
}

TEST_F(Settlement, TheQuestionNamesThePendingDocumentsItWillDelete)
{
    // Two pending documents and a pending payment up to the date; one of
    // each later.
    EXPECT_EQ(pendingDocumentCount(kDate), 3);
    EXPECT_EQ(pendingDocumentCount(), 5);
    EXPECT_EQ(settlementQuestion(kDate, 3),
              "数据结算前将备份数据库。\r\n\r\n结算日期【2018-12-31】及之前的所有数据将被删除。"
              "\r\n其中有3张未审核的单据，也将被删除。\r\n\r\n您确定要进行数据结算吗！");
    EXPECT_EQ(settlementQuestion("2017-12-31", pendingDocumentCount("2017-12-31")),
              "数据结算前将备份数据库。\r\n\r\n结算日期【2017-12-31】及之前的所有数据将被删除。"
              "\r\n\r\n您确定要进行数据结算吗！");
}

TEST_F(Settlement, IsRefusedBesideAnotherWorkstationOnTheServer)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite keeps other writers out with its write lock alone";
    openSecondConnection();
    const auto before = snapshot();
    try {
        settleData(kDate, kRunDate);
        ADD_FAILURE() << "settled beside another workstation";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), "其他工作站正在使用本帐套（1个连接），请在其他工作站退出后再进行此操作！");
    }
    EXPECT_EQ(snapshot(), before);
}

// The kinds the history counts beyond purchases and sales, written as their
// screens write them: per kind an approved and a pending document on or
// before the date and an approved one after it, all in one set, so that
// kinds sharing a table are told apart.
using SettlementOfEveryKind = EngineTest;

TEST_F(SettlementOfEveryKind, CountsTheApprovedDocumentsAndDeletesEveryOneUpToTheDate)
{
    const struct Kind {
        const char *prefix;
        const char *header;   // ? for number, date, status
        QStringList lines;    // ? for the number
        const char *counted;  // the history's line: caption, count, quantity, amount
    } kinds[] = {
        {"CT",
         "insert into jxc_thd (gl_djh,th_thrq,th_status,th_yfje) values (?,?,?,-12)",
         {"insert into jxc_thsp (gl_djh,g_sn,th_sl) values (?,'A',3)"},
         "采购退货单|1|3|12"},
        {"XT",
         "insert into jxc_xsthd (gl_djh,th_xsrq,th_status,th_yfje) values (?,?,?,-18)",
         {"insert into jxc_xsthsp (gl_djh,g_sn,th_sl) values (?,'A',2)"},
         "顾客退货单|1|2|18"},
        {"DB",
         "insert into jxc_kcdbd (gl_djh,db_dbrq,db_status) values (?,?,?)",
         {"insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_zje) values (?,'A',4,40)"},
         "库存调拨单|1|4|0"},
        {"BS",
         "insert into jxc_bsd (gl_djh,bs_bsrq,bs_status) values (?,?,?)",
         {"insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_zje) values (?,'A',2,7.5)"},
         "商品报损单|1|2|7.5"},
        {"BY",
         "insert into jxc_byd (gl_djh,by_byrq,by_status) values (?,?,?)",
         {"insert into jxc_bysp (gl_djh,g_sn,by_sl,by_zje) values (?,'A',3,9)"},
         "商品报溢单|1|3|9"},
        {"PD",
         "insert into jxc_kcpd (gl_djh,pd_rq,pd_status,pd_sl,kc_sl) values (?,?,?,12,10)",
         {"insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl) values (?,'A',12,10)"},
         "库存盘点单|1|12|10"},
        {"LY",
         "insert into jxc_bmlyd (gl_djh,ly_rq,ly_status,ly_flag,ly_zje) values (?,?,?,1,30)",
         {"insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag) values (?,'A',5,1)"},
         "部门领用单|1|5|30"},
        {"LT",
         "insert into jxc_bmlyd (gl_djh,ly_rq,ly_status,ly_flag,ly_zje) values (?,?,?,-1,-8)",
         {"insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag) values (?,'A',2,-1)"},
         "部门退回单|1|2|8"},
        {"SC",
         "insert into jxc_scrkd (gl_djh,sc_rq,sc_status,sc_flag,sc_yfje) values (?,?,?,1,50)",
         {"insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_flag) values (?,'A',5,1)"},
         "生产入库单|1|5|50"},
        {"ST",
         "insert into jxc_scrkd (gl_djh,sc_rq,sc_status,sc_flag,sc_yfje) values (?,?,?,-1,-20)",
         {"insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_flag) values (?,'A',2,-1)"},
         "生产退库单|1|2|20"},
        {"JG",
         "insert into jxc_scjgd (gl_djh,jg_scrq,jg_status) values (?,?,?)",
         {"insert into jxc_scjgdlb (gl_djh,g_sn,jg_sl,jg_zcb) values (?,'A',6,60)",
          "insert into jxc_scjgdpl (gl_djh,g_sn,pl_gsn) values (?,'A','A')"},
         "生产加工单|1|6|60"},
        {"JH",
         "insert into jxc_plan (gl_djh,jg_rq,jg_status) values (?,?,?)",
         {"insert into jxc_planlb (gl_djh,g_sn,jg_sl,jg_zcb) values (?,'A',7,70)",
          "insert into jxc_planpl (gl_djh,g_sn,pl_gsn) values (?,'A','A')"},
         "生产计划单|1|7|70"},
    };
    addGoods("A", "甲商品");
    const struct {
        const char *suffix;
        const char *date;
        int status;
    } documents[] = {{"18060110001", "2018-06-01", 1}, {"18060210001", "2018-06-02", 0}, {"19010510001", "2019-01-05", 1}};
    for (const Kind &k : kinds)
        for (const auto &d : documents) {
            const QString number = k.prefix + QString(d.suffix);
            execSql(k.header, {number, d.date, d.status});
            for (const QString &line : k.lines)
                execSql(line, {number});
        }
    EXPECT_EQ(pendingDocumentCount(kDate), int(std::size(kinds)));

    settleData(kDate, kRunDate);

    EXPECT_EQ(testdb::rows("select nj_xm from jxc_nj order by id"),
              (QStringList{"采购进货单", "采购退货单", "商品销售单", "顾客退货单", "库存调拨单", "商品报损单",
                           "商品报溢单", "库存盘点单", "部门领用单", "部门退回单", "生产入库单", "生产退库单",
                           "生产加工单", "生产计划单"}));
    const QStringList history = testdb::rows("select nj_xm,nj_ds,nj_sl,nj_je from jxc_nj order by id");
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.prefix);
        EXPECT_TRUE(history.contains(k.counted)) << history.join('\n').toStdString();
        // What is left of the kind in each of its tables: the later document.
        const auto numbersIn = [&k](const QString &insert) {
            return testdb::rows(
                QStringLiteral("select distinct gl_djh from %1 where gl_djh like ?").arg(insert.section(' ', 2, 2)),
                {k.prefix + QStringLiteral("%")});
        };
        const QStringList later{k.prefix + QStringLiteral("19010510001")};
        EXPECT_EQ(numbersIn(k.header), later);
        for (const QString &line : k.lines)
            EXPECT_EQ(numbersIn(line), later) << line.toStdString();
    }
    EXPECT_EQ(pendingDocumentCount(), 0);
}

// A goods item sold out in one warehouse at an average of its own, far from
// its average over the warehouses, and a settlement after it: documents
// dated on or before the settlement date and posted after it (as earlier
// versions let them in) replay the ledger through the carry-forward row.
class SettledPairs : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("C", "丙商品");
        addWarehouse("100002", "二号库");
        purchase("CJ18030110001", "2018-03-01", {{"C", "10", "2.86"}});
        purchase("CJ18030210001", "2018-03-02", {{"C", "10", "6.84"}}, "0", 1, "100001", "100002");
        sale("XS18060110001", "2018-06-01", {{"C", "10", "9"}});
        // After the date: a return at the average, then a receipt that
        // moves it.
        saleReturn("XT19011010001", "2019-01-10", {{"C", "2", "9"}});
        purchase("CJ19012010001", "2019-01-20", {{"C", "2", "3.14"}});
        for (const char *number : {"CJ18030110001", "CJ18030210001", "XS18060110001", "XT19011010001", "CJ19012010001"})
            approve(number);
    }

    QString pairOne() { return row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='C' and ck_sn='100001'"); }

    // A document of the settled period is refused now; earlier versions
    // posted it, and their ledgers must still replay.
    void approveAsBefore(const QString &number)
    {
        EXPECT_TRUE(approveDocument(number).message().startsWith(QStringLiteral("数据已结算到"))) << number.toStdString();
        const QString settled = value("select max(nj_year) from jxc_nj");
        execSql("update jxc_nj set nj_year='2000-01-01'");
        approve(number);
        execSql("update jxc_nj set nj_year=?", {settled});
    }
};

TEST_F(SettledPairs, ACarryForwardRowReplaysToTheStockItCarries)
{
    ASSERT_EQ(pairOne(), "4|3");
    ASSERT_NE(value("select g_pjjj from jxc_goods where g_sn='C'"), "2.86");
    ASSERT_EQ(replayDifferences(), QStringList());
    settleData("2018-12-31", "2026-12-12");
    ASSERT_EQ(row("select gl_sl,gl_dj,gl_zje from jxc_goodslist where g_sn='C' and ck_sn='100001' and gl_flag='qc'"),
              "0|2.86|0");
    EXPECT_EQ(replayDifferences(), QStringList());

    // Back-dated returns, one on the date and one before it, each at the
    // pair's own average: the later receipt averages with them.
    saleReturn("XT18123110001", "2018-12-31", {{"C", "1", "9"}});
    approveAsBefore("XT18123110001");
    EXPECT_EQ(pairOne(), "5|2.97");
    saleReturn("XT18121510001", "2018-12-15", {{"C", "1", "9"}});
    approveAsBefore("XT18121510001");
    EXPECT_EQ(pairOne(), "6|2.95");
    EXPECT_EQ(row("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh='XT18121510001'"), "1|2.86|2.86");
    EXPECT_EQ(replayDifferences(), QStringList());
}

TEST_F(SettledPairs, ACarriedStockKeepsItsAverageWhereItsValueWasRoundedApart)
{
    // Values rounded to whole units: 7 at 6.84 is worth 48, which gives
    // back 6.86 as an average.
    setParam("cs_zjews", 1);
    setParam("cs_jews", 0);
    for (const QString &pair : testdb::rows("select distinct g_sn||'|'||ck_sn from jxc_goodslist")) {
        const QStringList p = pair.split('|');
        replayStockLedger(p[0], p[1], "", "cj");
    }
    sale("XS18070110001", "2018-07-01", {{"C", "3", "9"}}, "100001", "100002");
    approve("XS18070110001");
    ASSERT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='C' and ck_sn='100002'"), "7|6.84");
    settleData("2018-12-31", "2026-12-12");
    saleReturn("XT18123110001", "2018-12-31", {{"C", "1", "9"}}, "100001", "100002");
    approveAsBefore("XT18123110001");
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='C' and ck_sn='100002'"), "8|6.84");
    EXPECT_EQ(replayDifferences(), QStringList());
}

// The settlement screen over the same account set, with a backup of the
// test's own.
class SettlementScreen : public Settlement {
protected:
    void SetUp() override
    {
        Settlement::SetUp();
        if (IsSkipped())
            return;
        runtime().curZtName = "默认帐套";
        screen = std::make_unique<TF_Nzjs>();
        screen->setBackupRoutine(backup.routine());
        screen->activate();
        screen->dateCg->setDate(QDate(2018, 12, 31));
    }

    QStringList backupFiles() { return QDir(folder()->path()).entryList({"*.DAT"}, QDir::Files); }

    std::unique_ptr<TF_Nzjs> screen;
    FakeBackup backup;
};

TEST_F(SettlementScreen, ShowsLastYearsEndAndWhatWillBeDeleted)
{
    screen->activate();
    const QString lastYearEnd = QStringLiteral("%1-12-31").arg(QDate::currentDate().year() - 1);
    EXPECT_EQ(screen->dateCg->date().toString("yyyy-MM-dd"), lastYearEnd);
    EXPECT_EQ(screen->ldate->text(), "将删除： " + lastYearEnd + " 及该日期之前的全部数据！");
    screen->dateCg->setDate(QDate(2018, 6, 30));
    EXPECT_EQ(screen->ldate->text(), "将删除： 2018-06-30 及该日期之前的全部数据！");
    EXPECT_EQ(screen->grid->rowCount(), 0);
}

TEST_F(SettlementScreen, BacksUpFirstThenSettlesAndShowsTheHistory)
{
    messages::Script script;
    script.answer(messages::Answer::Yes);
    screen->settle();

    ASSERT_EQ(backupFiles().size(), 1);
    const QString file = backupFiles().first();
    EXPECT_TRUE(file.startsWith("默认帐套(数据结算)")) << file.toStdString();
    EXPECT_EQ(QDir::toNativeSeparators(folder()->file(file)), screen->lastBackupPath());
    EXPECT_EQ(script.texts(), (QStringList{settlementQuestion(kDate, 3),
                                           "备份成功！备份文件保存在：" + screen->lastBackupPath(), "结算完成！"}));
    EXPECT_EQ(script.shown().front().title, "信息提醒");
    EXPECT_EQ(screen->grid->rowCount(), 14);
    EXPECT_EQ(screen->grid->footerText("nj_jsrq"), "记录数：14");
    EXPECT_TRUE(screen->btnSettle->isEnabled());
    EXPECT_EQ(value("select count(*) from jxc_jhd"), "1");

    // Again at the same date: refused before any question.
    script.clear();
    screen->settle();
    EXPECT_EQ(script.texts(), QStringList{"2018-12-31日期已经结算过了，不能重复结算！"});
    EXPECT_EQ(script.shown().front().title, "系统提示");
    EXPECT_EQ(backup.calls, 1);
}

TEST_F(SettlementScreen, AFailedBackupOrANoLeavesTheSetAlone)
{
    const auto before = snapshot();
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        screen->settle();
        EXPECT_EQ(backup.calls, 0);
    }
    backup.failure = "备份失败，磁盘已满！";
    messages::Script script;
    script.answer(messages::Answer::Yes);
    screen->settle();
    EXPECT_EQ(backup.calls, 1);
    EXPECT_EQ(script.lastText(), "备份失败，磁盘已满！\r\n\r\n数据结算已取消，数据未作任何修改。");
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_TRUE(screen->btnSettle->isEnabled());
}

// Stock below zero at the date is named and asked about first; a no
// leaves the set alone, a yes goes on to the settlement's own question.
TEST_F(SettlementScreen, AShortfallAtTheDateIsNamedAndAskedAboutFirst)
{
    sale("XS18123010001", "2018-12-30", {{"A", "5", "12"}}, "100001", "100002");
    approve("XS18123010001");
    const QString question = settlementShortfallQuestion(kDate);
    EXPECT_TRUE(question.contains(QStringLiteral("\r\nA 甲商品【二号库】：-5\r\n"))) << question.toStdString();
    const auto before = snapshot();
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        screen->settle();
        EXPECT_EQ(script.texts(), QStringList{question});
        EXPECT_EQ(script.shown().front().title, "信息提醒");
        EXPECT_EQ(backup.calls, 0);
        EXPECT_EQ(snapshot(), before);
    }
    messages::Script script;
    script.answer(messages::Answer::Yes).answer(messages::Answer::Yes);
    screen->settle();
    EXPECT_EQ(script.texts().mid(0, 2), (QStringList{question, settlementQuestion(kDate, 3)}));
    EXPECT_EQ(script.lastText(), "结算完成！");
    EXPECT_EQ(ledgerCheckDifferences(), QStringList());
}

TEST_F(SettlementScreen, AFailingSettlementSaysThatNothingChanged)
{
    const auto before = snapshot();
    messages::Script script;
    script.answer(messages::Answer::Yes);
    {
        const testdb::FailingTrigger fail("before update", "jxc_ysyfk", "injected");
        screen->settle();
    }
    EXPECT_TRUE(script.lastText().endsWith("数据结算未完成，数据未作任何修改。")) << script.lastText().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(screen->grid->rowCount(), 0);
    // The backup was made and stays.
    EXPECT_EQ(backupFiles().size(), 1);
}

TEST_F(SettlementScreen, TheSetsOwnBackupWritesARestorableCopyBeforeTheSettlement)
{
    runtime().curZtDbName = "jxc.db";
    TF_Nzjs real;
    real.activate();
    real.dateCg->setDate(QDate(2018, 12, 31));
    messages::Script script;
    script.answer(messages::Answer::Yes);
    real.settle();
    ASSERT_EQ(script.lastText(), "结算完成！") << script.texts().join('\n').toStdString();
    ASSERT_EQ(backupFiles().size(), 1);
    EXPECT_TRUE(backupFiles().first().startsWith("默认帐套(数据结算)"));
    EXPECT_TRUE(succeeded(checkBackupFile(folder()->file(backupFiles().first()))));
    // No scratch folder is left behind.
    EXPECT_EQ(QDir(folder()->path()).entryList({"backup-*"}, QDir::Dirs).size(), 0);
}

// A document dated on or before the settlement would vanish into its
// carry-forward rows: saving, approving, cancelling and re-dating into the
// settled period are refused, naming the date, and write nothing.
TEST_F(Settlement, DocumentsIntoTheSettledPeriodAreRefused)
{
    settleData(kDate, kRunDate);
    const auto refusal = [](const char *action) {
        return QStringLiteral("数据已结算到2018-12-31，不能%1该日期及以前的单据！").arg(QString::fromUtf8(action));
    };
    CgjhRules cj;
    // Drafts of a new receipt, to be saved into 2018.
    purchase("CJ19030110001", "2019-03-01", {{"A", "1", "1"}});
    execSql("delete from jxc_jhd where gl_djh='CJ19030110001'");
    // An approved receipt that an earlier version let into 2018.
    approve("CJ19020110001");
    execSql("update jxc_jhd set j_jhrq='2018-06-01' where gl_djh='CJ19020110001'");
    // A pending one, re-dated there by hand.
    purchase("CJ19030210001", "2019-03-02", {{"A", "1", "1"}});
    execSql("update jxc_jhd set j_jhrq='2018-12-31' where gl_djh='CJ19030210001'");
    const auto before = snapshot();

    HeaderValues v;
    v.operatorName = "admin";
    v.date = "2018-12-31";
    v.partnerText = "供货商";
    v.partner = v.handler = v.warehouse = "100001";
    EXPECT_EQ(saveRefusal(cj.kind(), cj, "CJ19030110001", v), refusal("保存"));
    try {
        saveDocument(cj.kind(), cj, "CJ19030110001", v);
        ADD_FAILURE() << "saved into the settled period";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), refusal("保存"));
    }
    EXPECT_EQ(approveDocument("CJ19030210001").message(), refusal("审核"));
    EXPECT_EQ(checkCancel("CJ19020110001").outcome.message(), refusal("取消审核"));
    EXPECT_EQ(cancelApproval("CJ19020110001").message(), refusal("取消审核"));
    execSql("update jxc_jhd set j_jhrq='2019-03-02' where gl_djh='CJ19030210001'");
    const HeaderEditResult edit = editPendingHeader(cj.kind(), cj,
                                                    {"CJ19030210001", "2018-12-31", "100001", "100001", "100001", {}});
    EXPECT_EQ(edit.outcome.message(), "数据已结算到2018-12-31，单据日期不能改为该日期及以前的日期！");
    execSql("update jxc_jhd set j_jhrq='2018-12-31' where gl_djh='CJ19030210001'");
    EXPECT_EQ(snapshot(), before);

    // The day after the settlement takes documents again.
    v.date = "2019-01-01";
    EXPECT_NE(saveRefusal(cj.kind(), cj, "CJ19030110001", v), refusal("保存"));
}

// Settled up to a day still to come, the documents of the days until then
// could only be refused: the date must not lie after today, in the core as
// on the screen, which refuses before any question or backup.
using SettledPeriod = SettlementScreen;

TEST_F(SettledPeriod, ASettlementDateAfterTodayIsRefused)
{
    const auto before = snapshot();
    EXPECT_EQ(settlementRefusal("2026-12-23", "2026-12-13"), "2026-12-23日期在今天之后，不能结算！");
    try {
        settleData("2026-12-23", "2026-12-13");
        ADD_FAILURE() << "settled a day after the run";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), "2026-12-23日期在今天之后，不能结算！");
    }
    EXPECT_EQ(snapshot(), before);
    // Today itself may be settled.
    EXPECT_EQ(settlementRefusal("2026-12-13", "2026-12-13"), "");

    const QDate tomorrow = QDate::currentDate().addDays(1);
    screen->dateCg->setDate(tomorrow);
    messages::Script script;
    screen->settle();
    EXPECT_EQ(script.texts(), QStringList{tomorrow.toString("yyyy-MM-dd") + "日期在今天之后，不能结算！"});
    EXPECT_EQ(backup.calls, 0);
    EXPECT_EQ(snapshot(), before);
}
