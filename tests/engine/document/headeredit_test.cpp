/*
 * Exercises editPendingHeader, which changes the date, warehouse, partner, handler and note of a
 * document that is still pending. Each test puts documents into the test database, fills a
 * HeaderEdit and compares the returned outcome and number with the rows left behind. A changed
 * date means a new number, so the header and its lines have to move together. Refused and failing
 * edits are held against a snapshot taken just before the call. Receipts use the fixture's rules;
 * the return and the production receipt bring their own.
 */
#include "approval.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "docframefixture.h"
#include "headeredit.h"
#include "cgth_rules.h"
#include "runtime.h"
#include "testdb.h"

class HeaderEditTest : public DocFrameTest {
protected:
    void SetUp() override
    {
        DocFrameTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this test
        // the inserts below would still run for a skipped test.
        if (IsSkipped())
            return;
        // These second choices are what the tests switch to; edit() fills in 100001 for warehouse,
        // partner and handler alike.
        addWarehouse("100002", QStringLiteral("二号仓库"));
        addSupplier("100002", QStringLiteral("第二供货商"));
        execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values ('100009',?,'',1,0,0,0,0)",
                {QStringLiteral("小王")});
    }
    // A pending receipt of the 5th with a line of another operator, added
    // on the pending tab.
    QString receiptOfThe5th()
    {
        // The number ends up with three lines: A and B of admin and C of Y. The header's totals
        // come from the save, so they cover only 1*10 + 2*5 = 20.
        const QString n = saved({{"A", "1", "10"}, {"B", "2", "5"}}, values("admin", "2026-03-05"));
        rawLine("Y", n, "C");
        return n;
    }
    static HeaderEdit edit(const QString &number, const QString &date = "2026-03-05")
    {
        // By default the edit keeps the receipt's own date and therefore its number. Passing
        // another date is what makes a test renumber.
        HeaderEdit e;
        e.number = number;
        e.date = date;
        e.warehouse = "100001";
        e.partner = "100001";
        e.handler = "100001";
        return e;
    }
    HeaderEditResult save(const HeaderEdit &e) { return editPendingHeader(cj(), rules, e); }
};

TEST_F(HeaderEditTest, WarehouseSupplierAndHandlerKeepTheNumber)
{
    const QString n = receiptOfThe5th();
    // Counted before the edit, so that the comparison after it shows lines lost as well as lines
    // doubled.
    const QString lines = row("select count(*) from jxc_jhsp where gl_djh=?", {n});
    HeaderEdit e = edit(n);
    e.warehouse = "100002";
    e.partner = "100002";
    e.handler = "100009";
    const HeaderEditResult r = save(e);
    EXPECT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.number, n);
    // There is no where clause on purpose: a second header left by the edit would show up here
    // too. The final 0 says the receipt is still pending.
    EXPECT_EQ(row("select gl_djh,ck_sn,ghs_sn,u_sn,j_jhrq,j_status from jxc_jhd"),
              n + "|100002|100002|100009|2026-03-05|0");
    EXPECT_EQ(row("select count(*) from jxc_jhsp where gl_djh=?", {n}), lines);
    EXPECT_EQ(headerEditNumber(cj(), n, "2026-03-05", "2026-03-05"), n);
}

TEST_F(HeaderEditTest, ANewDateTakesTheLargerNextNumberAndMovesEveryLine)
{
    struct Case {
        const char *name;
        QStringList headersOn6th;  // serials of saved receipts of the 6th
        QStringList draftsOn6th;   // serials held only by draft lines
        QString expected;
    };
    // The next serial is one above the highest used that day, whether a header or a bare line
    // holds it: header 10001 with drafts up to 10003 gives 10004, header 10005 over draft 10002
    // gives 10006, and an empty day starts at 10001.
    const QList<Case> cases = {
        {"a draft holds the larger number", {"10001"}, {"10002", "10003"}, "CJ26030610004"},
        {"a header holds the larger number", {"10001", "10005"}, {"10002"}, "CJ26030610006"},
        {"nothing on the day", {}, {}, "CJ26030610001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Serials left by the previous case would raise the next number, so both tables start
        // empty.
        execSql("delete from jxc_jhd");
        execSql("delete from jxc_jhsp");
        for (const QString &s : c.headersOn6th)
            purchase("CJ260306" + s, "2026-03-06", {{"A", "1", "1"}});
        for (const QString &s : c.draftsOn6th)
            rawLine("Z", "CJ260306" + s, "A");
        const QString n = receiptOfThe5th();
        // Asked before the save, while the receipt still has its old number: the number announced
        // for the new date must be the one the save then assigns.
        EXPECT_EQ(headerEditNumber(cj(), n, "2026-03-05", "2026-03-06"), c.expected);
        const HeaderEditResult r = save(edit(n, "2026-03-06"));
        ASSERT_TRUE(succeeded(r.outcome));
        EXPECT_EQ(r.number, c.expected);
        EXPECT_EQ(row("select j_jhrq from jxc_jhd where gl_djh=?", {c.expected}), "2026-03-06");
        EXPECT_EQ(row("select count(*) from jxc_jhd where gl_djh=?", {n}), "0");
        // The line of Y moves along with admin's and keeps its operator; an update limited to the
        // editing operator would leave C behind under the old number.
        EXPECT_EQ(getSqlColumn("select a_name || ':' || g_sn from jxc_jhsp where gl_djh=? order by g_sn", {c.expected}),
                  QStringList({"admin:A", "admin:B", "Y:C"}));
        EXPECT_EQ(row("select count(*) from jxc_jhsp where gl_djh=?", {n}), "0");
    }
}

TEST_F(HeaderEditTest, RefusalsWriteNothing)
{
    const QString n = receiptOfThe5th();
    struct Case {
        const char *name;
        // Each case spoils one field of an otherwise acceptable edit, so the refusal can only come
        // from that field.
        std::function<void(HeaderEdit &)> change;
        QString refusal;
    };
    const QList<Case> cases = {
        {"a handler since disabled: none selected", [](HeaderEdit &e) { e.handler.clear(); },
         QStringLiteral("请选择经办人！")},
        {"no warehouse", [](HeaderEdit &e) { e.warehouse.clear(); }, QStringLiteral("请选择仓库！")},
        {"no supplier", [](HeaderEdit &e) { e.partner.clear(); }, QStringLiteral("请选择供货商！")},
        {"a document of another kind", [](HeaderEdit &e) { e.number = "CT26030510001"; },
         QStringLiteral("单据CT26030510001不是采购进货单！")},
    };
    const auto before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The changed date makes the check sharper: a refusal that came after renumbering would
        // show in the snapshot.
        HeaderEdit e = edit(n, "2026-03-06");
        c.change(e);
        const HeaderEditResult r = save(e);
        EXPECT_EQ(r.outcome.message(), c.refusal);
        EXPECT_EQ(r.number, "");
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(HeaderEditTest, ADocumentApprovedMeanwhileIsNotChanged)
{
    const QString n = receiptOfThe5th();
    ASSERT_TRUE(succeeded(approve(n)));
    // Taken after the approval, so it is the approved state that the refused edit must leave
    // alone.
    const auto approved = snapshot();
    const HeaderEditResult r = save(edit(n, "2026-03-06"));
    EXPECT_EQ(r.outcome.message(), QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(n));
    EXPECT_EQ(snapshot(), approved);
}

TEST_F(HeaderEditTest, AFailureMovingTheLinesLeavesTheHeaderAsItWas)
{
    const QString n = receiptOfThe5th();
    const auto before = snapshot();
    // A new date updates both tables. Failing each in turn shows that whichever is written first
    // is rolled back when the other fails.
    for (const char *table : {"jxc_jhd", "jxc_jhsp"}) {
        {
            // editPendingHeader reports a database failure through its outcome instead of
            // throwing. The trigger lives only in this block, so it is gone before the next
            // table's turn.
            const testdb::FailingTrigger inject("before update", table, "injected failure");
            EXPECT_EQ(save(edit(n, "2026-03-06")).outcome.message(), dbFailureText("injected failure")) << table;
        }
        EXPECT_EQ(snapshot(), before) << table;
    }
    // The failed attempts used up no serial: the 6th is still empty and its first number is given.
    EXPECT_EQ(save(edit(n, "2026-03-06")).number, "CJ26030610001");
}

// The purchase return's editor checks the goods against the chosen
// warehouse through the kind's hook.
TEST_F(HeaderEditTest, AReturnNeedsItsGoodsInTheNewWarehouse)
{
    const DocumentKind &ct = documentKind("CT");
    const CgthRules returns;
    // Warehouse 100002 starts with one A and no row for B, while the return takes 2 of A and 1 of
    // B. That gives first a missing item and later a short one.
    openingStock("A", "100001", "5", "10");
    openingStock("B", "100001", "5", "10");
    openingStock("A", "100002", "1", "10");
    purchaseReturn("CT26030510001", "2026-03-05", {{"A", "2", "10"}, {"B", "1", "10"}});
    HeaderEdit e = edit("CT26030510001");
    e.warehouse = "100002";
    const auto before = snapshot();

    // checkHeaderEdit gives the verdict alone; editPendingHeader must reach the same refusal by
    // itself and write nothing.
    const HeaderEditCheck missing = returns.checkHeaderEdit(e);
    EXPECT_EQ(missing.outcome.message(), QStringLiteral("当前仓库中不存在商品：“B”，不能更换仓库！"));
    EXPECT_FALSE(missing.closesEditor);
    EXPECT_EQ(editPendingHeader(ct, returns, e).outcome.message(), missing.outcome.message());
    EXPECT_EQ(snapshot(), before);

    // B now has a row there, but A's stock (1) does not cover the return (2).
    openingStock("B", "100002", "3", "10");
    // With cs_kc at 0 a shortage refuses the edit; at 1, below, the same shortage becomes a
    // question. Only A falls short, since 3 of B cover the 1 returned.
    setParam("cs_kc", 0);
    const auto stocked = snapshot();
    const HeaderEditCheck refused = returns.checkHeaderEdit(e);
    EXPECT_EQ(refused.outcome.message(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲商品”：不能退货！"));
    EXPECT_TRUE(refused.closesEditor);
    EXPECT_EQ(editPendingHeader(ct, returns, e).outcome.message(), refused.outcome.message());
    EXPECT_EQ(snapshot(), stocked);

    setParam("cs_kc", 1);
    // A would go to 1 - 2 = -1, so the outcome succeeds but carries a question. The caller has to
    // ask it, as editPendingHeader saves without waiting for an answer.
    const HeaderEditCheck asked = returns.checkHeaderEdit(e);
    EXPECT_TRUE(succeeded(asked.outcome));
    EXPECT_EQ(asked.questions,
              QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A”：退货将会出现负库存，是否继续？")});
    // Answered Yes: the save goes through.
    const HeaderEditResult r = editPendingHeader(ct, returns, e);
    EXPECT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.number, "CT26030510001");
    // The amount stays at -(2*10 + 1*10) = -30: changing the warehouse does not touch the value of
    // the return.
    EXPECT_EQ(row("select ck_sn,th_yfje from jxc_thd"), "100002|-30");

    // The receipt's editor checks nothing of the kind.
    EXPECT_TRUE(succeeded(rules.checkHeaderEdit(e).outcome));
}

TEST_F(HeaderEditTest, TheHeaderAsTheDialogsShowIt)
{
    const QString n = receiptOfThe5th();
    const DocumentHeader h = readDocumentHeader(cj(), n);
    EXPECT_TRUE(h.found);
    EXPECT_TRUE(h.pending);
    EXPECT_EQ(QStringList({h.date, h.warehouse, h.partner, h.partnerName, h.handler, h.operatorName, h.note,
                           h.due.toString(), h.paid.toString(), QString::number(h.settlementMode)}),
              QStringList({"2026-03-05", "100001", "100001", QStringLiteral("普通供货商"), "100001", "admin",
                           QStringLiteral("备注"), "20", "20", "1"}));
    purchaseReturn("CT26030510001", "2026-03-05", {{"A", "2", "10"}});
    // A return is stored with a negative amount, as the -30 in the test above shows, yet the
    // header read for display gives 2*10 as a positive 20.
    EXPECT_EQ(readDocumentHeader(documentKind("CT"), "CT26030510001").due.toString(), "20");
    EXPECT_FALSE(readDocumentHeader(cj(), "CJ26030599999").found);
}

// A family with a department and a note (production receipts, requisitions)
// edits through the same write: the kind table names its columns.
TEST_F(HeaderEditTest, AProductionReceiptMovesWithItsDepartmentAndNote)
{
    // Only the kind matters for a header edit. Nothing is approved here, so post can stay empty.
    class ProductionRules : public KindRules {
    public:
        ProductionRules() : KindRules(documentKind(QStringLiteral("SC"))) {}
        void post(const QString &, const Actor &) const override {}
    };
    const ProductionRules sc;
    // Writes one header with one line. The flag separates the kinds sharing these tables: 1 for
    // the SC rows, -1 for the ST row.
    const auto header = [](const QString &number, const QString &date, int flag) {
        execSql("insert into jxc_scrkd (gl_djh,de_sn,ck_sn,sc_rq,sc_status,sc_flag,u_sn,sc_note,a_name) "
                "values (?,'100001','100001',?,0,?,'100001','','admin')",
                {number, date, flag});
        execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) values (?,'A',1,1,1,?,'admin','')",
                {number, flag});
    };
    header("SC26030510001", "2026-03-05", 1);
    header("SC26030610001", "2026-03-06", 1);
    header("ST26030610007", "2026-03-06", -1);  // the other kind of the shared tables
    const DocumentHeader h = readDocumentHeader(sc.kind(), "SC26030510001");
    EXPECT_EQ(h.partnerName, QStringLiteral("默认部门"));
    HeaderEdit e = edit("SC26030510001", "2026-03-06");
    e.partner = "100002";
    // The note has 124 characters: two spaces, a quote, an x and 120 y. It is trimmed before it is
    // cut, which leaves a full 100 characters, and the plain quote is stored as a typographic one.
    e.note = "  'x" + QString(120, 'y');
    const HeaderEditResult r = editPendingHeader(sc.kind(), sc, e);
    ASSERT_TRUE(succeeded(r.outcome));
    // SC already has 10001 on the 6th, so 10002 follows. The ST serial 10007 does not count,
    // although it lies in the same table.
    EXPECT_EQ(r.number, "SC26030610002");
    EXPECT_EQ(row("select de_sn,sc_rq,length(sc_note),substr(sc_note,1,2) from jxc_scrkd where gl_djh=?", {r.number}),
              QStringLiteral("100002|2026-03-06|100|\u2018x"));
    EXPECT_EQ(value("select count(*) from jxc_scrksp where gl_djh=?", {r.number}), "1");
    EXPECT_EQ(value("select count(*) from jxc_scrksp where gl_djh='SC26030510001'"), "0");
}
