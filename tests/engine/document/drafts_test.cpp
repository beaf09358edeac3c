#include <QSet>
#include <atomic>
#include <thread>

#include "approval.h"
#include "codes.h"
#include "datamodule.h"
#include "docframefixture.h"
#include "transaction.h"

class Drafts : public DocFrameTest {};

TEST_F(Drafts, NextNumberOverSeveralTablesCountsDraftsToo)
{
    rawLine("X", "CJ26030110004", "A");
    purchase("CJ26030110002", "2026-03-01", {{"A", "1", "1"}});
    EXPECT_EQ(getNextDjh("jxc_jhd", "gl_djh", "CJ", "2026-03-01"), "CJ26030110003");
    EXPECT_EQ(getNextDjhOver("CJ", "2026-03-01", {"jxc_jhd", "jxc_jhsp"}), "CJ26030110005");
    EXPECT_EQ(getNextDjhOver("CJ", "2026-03-02", {"jxc_jhd", "jxc_jhsp"}), "CJ26030210001");
}

// Two operators X and Y on one database, each with the number his screen
// shows. Steps: "show" (the number over the headers), "draft G" (claim and
// write a line of goods G, showing the claimed number), "raw G" (a line
// under the shown number without a claim, as two drafts under one number
// are left by an entry that does not claim), "save", "leave" (leaving the
// date field), "date D" (leaving it after choosing day D of March).
// Expected: every header with the lines it holds; no draft left over.
TEST_F(Drafts, TwoOperatorsEndWithTheirOwnLinesUnderTheirOwnNumbers)
{
    struct Step {
        char op;
        QString action;
    };
    struct Scenario {
        const char *name;
        QList<Step> steps;
        QStringList headers;
    };
    const QList<Scenario> scenarios = {
        {"both draft, X saves first",
         {{'X', "show"}, {'Y', "show"}, {'X', "draft A"}, {'Y', "draft B"}, {'X', "save"}, {'Y', "save"}},
         {"10001=X:A", "10002=Y:B"}},
        {"both draft, Y saves first",
         {{'X', "show"}, {'Y', "show"}, {'X', "draft A"}, {'Y', "draft B"}, {'Y', "save"}, {'X', "save"}},
         {"10001=X:A", "10002=Y:B"}},
        {"both left under one number, X saves first: X moves away",
         {{'X', "show"}, {'Y', "show"}, {'X', "raw A"}, {'Y', "raw B"}, {'X', "save"}, {'Y', "save"}},
         {"10001=Y:B", "10002=X:A"}},
        {"both left under one number, Y saves first: Y moves away",
         {{'X', "show"}, {'Y', "show"}, {'X', "raw A"}, {'Y', "raw B"}, {'Y', "save"}, {'X', "save"}},
         {"10001=X:A", "10002=Y:B"}},
        {"Y drafts after X saved the shown number",
         {{'X', "show"}, {'Y', "show"}, {'X', "draft A"}, {'X', "save"}, {'Y', "draft B"}, {'Y', "draft C"}, {'Y', "save"}},
         {"10001=X:A", "10002=Y:B,Y:C"}},
        {"Y leaves the date field after X saved, then drafts",
         {{'X', "show"}, {'Y', "show"}, {'X', "draft A"}, {'X', "save"}, {'Y', "leave"}, {'Y', "draft B"}, {'Y', "save"}},
         {"10001=X:A", "10002=Y:B"}},
        {"Y with drafts leaves the date field after X saved",
         {{'X', "show"}, {'Y', "show"}, {'Y', "raw B"}, {'X', "draft A"}, {'Y', "leave"}, {'X', "save"}, {'Y', "save"}},
         {"10001=Y:B", "10002=X:A"}},
        {"X's drafts follow a new date; Y keeps the old one",
         {{'X', "show"}, {'Y', "show"}, {'X', "draft A"}, {'Y', "draft B"}, {'X', "date 02"}, {'X', "save"}, {'Y', "save"}},
         {"10002=Y:B", "10001=X:A"}},
    };
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.name);
        execSql("delete from jxc_jhd");
        execSql("delete from jxc_jhsp");
        QMap<char, QString> number, date;
        for (const Step &step : s.steps) {
            const QString op(QChar::fromLatin1(step.op));
            const QString action = step.action.section(' ', 0, 0);
            const QString arg = step.action.section(' ', 1);
            if (!date.contains(step.op))
                date[step.op] = "2026-03-01";
            if (action == "show") {
                number[step.op] = shown(date[step.op]);
            } else if (action == "draft") {
                number[step.op] = draft(op, number[step.op], arg, "1", "10", date[step.op]);
            } else if (action == "raw") {
                rawLine(op, number[step.op], arg);
            } else if (action == "leave" || action == "date") {
                if (action == "date")
                    date[step.op] = "2026-03-" + arg;
                number[step.op] = DraftLines(cj(), op).renumber(number[step.op], date[step.op]);
            } else if (action == "save") {
                HeaderValues v = values(op, date[step.op]);
                ASSERT_EQ(saveRefusal(cj(), rules, number[step.op], v), "");
                const QString saved = saveDocument(cj(), rules, number[step.op], v);
                EXPECT_EQ(value("select a_name from jxc_jhd where gl_djh=?", {saved}), op);
                number[step.op] = shown(date[step.op]);
            }
        }
        QStringList expected = s.headers;
        QStringList got = headersWithLines();
        EXPECT_EQ(got, expected);
        EXPECT_EQ(value("select count(*) from jxc_jhsp where not exists "
                        "(select 1 from jxc_jhd where jxc_jhd.gl_djh=jxc_jhsp.gl_djh)"),
                  "0");
    }
}

TEST_F(Drafts, ClaimKeepsOwnNumberAndNeverTouchesASavedDocument)
{
    const QString n = shown();
    EXPECT_EQ(draft("X", n, "A"), n);
    EXPECT_EQ(draft("X", n, "B"), n);  // his own lines: the number stays his
    // Y's line added to X's pending document from the pending tab.
    HeaderValues v = values("X");
    ASSERT_EQ(saveDocument(cj(), rules, n, v), n);
    rawLine("Y", n, "C");
    // Y shown the saved number: his first line goes under a fresh one, and
    // neither leaving the date field nor discarding takes the document's line.
    DraftLines y(cj(), "Y");
    EXPECT_EQ(y.claim(n, "2026-03-01"), "CJ26030110002");
    EXPECT_EQ(y.renumber(n, "2026-03-01"), "CJ26030110002");
    y.discard(n);
    EXPECT_EQ(headersWithLines(), QStringList{"10001=X:A,X:B,Y:C"});
    HeaderValues yv = values("Y");
    EXPECT_EQ(saveRefusal(cj(), rules, "CJ26030110002", yv), QStringLiteral("单据中没有业务发生，不能保存！"));
    EXPECT_THROW(saveDocument(cj(), rules, n, yv), DbError);
    EXPECT_EQ(value("select count(*) from jxc_jhd"), "1");
}

TEST_F(Drafts, DiscardDeleteAndTotalTouchOnlyTheOperatorsDrafts)
{
    const QString n = shown();
    draft("X", n, "A", "2", "10");
    draft("X", n, "A", "1", "10");
    draft("X", n, "B", "1", "5");
    rawLine("X", n, "00000000", "0", "0");
    execSql("update jxc_jhsp set jh_zje=-3 where g_sn='00000000'");
    rawLine("Y", n, "C", "1", "100");  // left under the number by another entry
    DraftLines x(cj(), "X");
    // The receipt's total leaves out the discount item and Y's line.
    EXPECT_EQ(x.total(n).toString(), "35");
    EXPECT_EQ(x.count(n), 4);

    const qint64 firstA = value("select min(id) from jxc_jhsp where g_sn='A'").toLongLong();
    x.deleteLine(firstA, false);
    EXPECT_EQ(value("select count(*) from jxc_jhsp where g_sn='A'"), "1");
    const qint64 otherA = value("select min(id) from jxc_jhsp where g_sn='A'").toLongLong();
    draft("X", n, "A");
    x.deleteLine(otherA, true);  // the goods' other lines go with it
    EXPECT_EQ(value("select count(*) from jxc_jhsp where g_sn='A'"), "0");
    // Another operator's line is not his to delete.
    x.deleteLine(value("select id from jxc_jhsp where g_sn='C'").toLongLong(), true);
    EXPECT_EQ(value("select count(*) from jxc_jhsp where g_sn='C'"), "1");

    x.discard(n);
    EXPECT_EQ(value("select a_name||':'||g_sn from jxc_jhsp"), "Y:C");
}

// Two workstations enter receipts on one date at the same time, each
// claiming the shown number for every line and saving: the write lock
// keeps every claim and save whole, so no number is issued twice and every
// saved receipt holds its own operator's lines only.
TEST_F(Drafts, TwoWorkstationsEnteringAtOnceNeverShareANumber)
{
    constexpr int kReceipts = 8;
    std::atomic<int> failures{0};
    const auto worker = [&](const QString &op) {
        try {
            openAccountSet(op, "jxc.db");
            {
                db::UseConnection use(op);
                for (int i = 0; i < kReceipts; ++i) {
                    QString number = shown();
                    number = draft(op, number, "A");
                    number = draft(op, number, "B");
                    HeaderValues v = values(op);
                    const QString saved = saveDocument(cj(), rules, number, v);
                    EXPECT_TRUE(succeeded(approveDocument(cj(), rules, saved, op, "2026-03-02"))) << saved.toStdString();
                }
            }
        } catch (const DbError &e) {
            ADD_FAILURE() << op.toStdString() << ": " << e.message().toStdString();
            ++failures;
        }
        db::closeConnection(op);
        QSqlDatabase::removeDatabase(op);
    };
    std::thread first(worker, QStringLiteral("ws1"));
    std::thread second(worker, QStringLiteral("ws2"));
    first.join();
    second.join();
    ASSERT_EQ(failures.load(), 0);

    const QStringList headers = headersWithLines();
    EXPECT_EQ(headers.size(), 2 * kReceipts);
    for (const QString &h : headers) {
        const QString lines = h.section('=', 1);
        EXPECT_TRUE(lines == "ws1:A,ws1:B" || lines == "ws2:A,ws2:B") << h.toStdString();
    }
    EXPECT_EQ(value("select count(*) from jxc_jhsp"), QString::number(4 * kReceipts));
    // Each approval posted its own operator's two lines.
    EXPECT_EQ(value("select count(*) from jxc_goodslist a,jxc_jhd b where a.gl_djh=b.gl_djh and a.a_name=b.a_name "
                    "and b.j_checker=b.a_name"),
              QString::number(4 * kReceipts));
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_flag='cj'"), QString::number(4 * kReceipts));
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A'"), QString::number(2 * kReceipts));
}

TEST_F(Drafts, BarcodeScanAddsOneLineAndCountsRepeatsOnIt)
{
    execSql("update jxc_goods set g_sptm='6901234567890',g_pjjj=3.333,g_scjj=4.5,g_jj=5 where g_sn='A'");
    setParam("cs_zjews", 1);
    setParam("cs_jews", 1);
    DraftLines x(cj(), "X");
    const QString n = shown();
    const DocTarget target{n, "2026-03-01", "100001", "100001"};
    struct Case {
        const char *name;
        QString code;
        QString refusal;
        QString lines;  // g_sn|qty|price|amount of X's lines
    };
    const QList<Case> cases = {
        {"an unknown code adds nothing", "999", QStringLiteral("没有找到与该条码匹配的商品，请检查！"), ""},
        {"a quote in the code is only text", "A' or '1'='1", QStringLiteral("没有找到与该条码匹配的商品，请检查！"), ""},
        {"an empty code does nothing", "   ", "", ""},
        {"the barcode: one at the average cost", " 6901234567890 ", "", "A|1|3.33|3.3"},
        {"the code again: the same line counts two", "A", "", "A|2|3.33|6.7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ScanResult r = x.scan(rules, c.code, target);
        EXPECT_EQ(r.outcome.message(), c.refusal);
        EXPECT_EQ(r.number, n);
        EXPECT_EQ(row("select g_sn,jh_sl,jh_dj,jh_zje from jxc_jhsp where a_name='X'"), c.lines);
    }
    // The purchase price rule chooses the column.
    for (const auto &[source, price] : {std::pair{"1", "4.5"}, std::pair{"2", "5"}}) {
        setParam("cs_cgdj", source);
        x.discard(n);
        x.scan(rules, "A", target);
        EXPECT_EQ(value("select jh_dj from jxc_jhsp where a_name='X'"), price) << source;
    }
    // Another operator's drafts under the shown number: the scan claims a fresh one.
    DraftLines y(cj(), "Y");
    const ScanResult r = y.scan(rules, "A", target);
    EXPECT_EQ(r.number, "CJ26030110002");
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh=? and a_name='Y'", {r.number}), "1");
}
