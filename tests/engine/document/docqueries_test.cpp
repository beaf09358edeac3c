/*
 * Seeds purchase receipts, purchase returns and department documents, runs the list statements of
 * their kinds over them and compares one column of the rows, order included, with an expected
 * list. A DocQuery carries the filters; docStatement turns it and a kind into SQL with parameters,
 * openSelectQuery runs that, and listOf collects the column. The tests on the fixture start from
 * the four receipts SetUp writes, and those on other kinds add their own documents. The date
 * preset test needs no fixture, since it hands over the day to count from.
 */
#include <QSqlQuery>

#include "datamodule.h"
#include "datepresets.h"
#include "docframefixture.h"
#include "docqueries.h"
#include "approval.h"
#include "cgth_rules.h"
#include "codes.h"
#include "transaction.h"

// Four receipts: R1 approved in the range, R2 pending, R3 approved before
// the range, R4 approved in a warehouse the operator is not bound to (and
// from another supplier). Each view lists exactly its own.
class DocQueries : public DocFrameTest {
protected:
    void SetUp() override
    {
        DocFrameTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before anything is written.
        if (IsSkipped())
            return;
        addWarehouse("100002", "分仓库");
        // ck_asn lists operator codes, each closed by a comma. Operator 100007 is bound to
        // warehouse 100001 alone and 100003 to 100002, so a query bound to 100007 must lose R4 and
        // keep R1.
        execSql("update jxc_ckxx set ck_asn='100007,' where ck_sn='100001'");
        execSql("update jxc_ckxx set ck_asn='100003,' where ck_sn='100002'");
        addSupplier("100002", "另一家供货商");
        r1 = saved({{"A", "1", "5"}}, at("2026-03-02"));
        r2 = saved({{"B", "1", "5"}}, at("2026-03-03"));
        // Approved like R1 but dated in January, so that nothing but the date range keeps it off
        // the March lists.
        r3 = saved({{"C", "1", "5"}}, at("2026-01-15"));
        // The last day of the March range: R4 showing up in the unbound views proves that the
        // upper end counts as inside.
        HeaderValues v4 = at("2026-03-31");
        v4.warehouse = "100002";
        v4.partner = "100002";
        v4.partnerText = QStringLiteral("另一家供货商");
        r4 = saved({{"C", "2", "5"}}, v4);
        // R2 is left out and stays pending. A failed approval is fatal, so no test body runs on
        // half the data.
        for (const QString &n : {r1, r3, r4})
            ASSERT_TRUE(succeeded(approve(n))) << n.toStdString();
    }
    HeaderValues at(const QString &date) const { return values("admin", date); }

    // The first column named of every row the kind's statement lists.
    QStringList list(DocStatement which, const DocQuery &q, const QString &column)
    {
        return listOf(cj(), which, q, column);
    }
    QStringList listOf(const DocumentKind &k, DocStatement which, const DocQuery &q, const QString &column)
    {
        // Throws DbError when the kind holds no such statement; a wrong pairing of kind and view
        // therefore fails loudly instead of giving an empty list.
        const SqlStatement st = docStatement(k, which, q);
        QSqlQuery query = openSelectQuery(st.sql, st.params);
        QStringList out;
        // Rows are kept in the order the database returns them, so comparing the result with a
        // list also checks the statement's sorting. No rows give an empty list.
        while (query.next())
            out << db::columnText(query, column);
        return out;
    }
    // An empty bound leaves the warehouses unrestricted; a code limits the rows to the warehouses
    // that operator is bound to.
    DocQuery march(const QString &bound = "") const
    {
        DocQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        q.boundOperatorSn = bound;
        return q;
    }

    QString r1, r2, r3, r4;
};

TEST_F(DocQueries, EachViewListsExactlyItsDocuments)
{
    const QString bound = "100007";
    struct Case {
        const char *name;
        DocStatement which;
        DocQuery query;
        const char *column;
        QStringList expected;
    };
    // Goods C stands in R3 and R4. The range drops R3, so the summary detail shows R4 alone, and
    // nothing once the binding to 100007 drops R4 as well.
    DocQuery goodsC = march();
    goodsC.goods = "C";
    DocQuery goodsCBound = march(bound);
    goodsCBound.goods = "C";
    // The line statements go by the document number; the dates stay unset here.
    DocQuery r1Lines;
    r1Lines.number = r1;
    DocQuery r2Lines;
    r2Lines.number = r2;
    DocQuery allTime = march();
    const DateRange all = datePresetRange(DatePreset::AllTime, QDate(2026, 3, 15));
    allTime.from = all.from;
    allTime.to = all.to;
    DocQuery otherSupplier = march();
    // Only the beginning of the supplier's name, which must be enough to find R4.
    otherSupplier.partnerKey = QStringLiteral("另一家");
    DocQuery everySupplier = march();
    // The caption that stands for no supplier filter, with spaces around it: it must list the same
    // two receipts as a query without a partner key, not search for a supplier of that name.
    everySupplier.partnerKey = QStringLiteral(" 全部供货商 ");
    DocQuery percentKey = march();
    // As a LIKE wildcard this would match R2; taken as a plain sign it matches nothing.
    percentKey.key = "%";
    DocQuery warehouseKey = march();
    warehouseKey.key = QStringLiteral("主仓");

    // The expected order is part of each case: the document view runs from the latest to the
    // earliest (R4 of 31 March, R1 of 2 March, then R3 of January), the detail view the other way
    // round.
    const QList<Case> cases = {
        {"pending list", DocStatement::PendingList, march(), "gl_djh", {r2}},
        {"pending list, bound", DocStatement::PendingList, march(bound), "gl_djh", {r2}},
        {"pending list by warehouse name", DocStatement::PendingList, warehouseKey, "gl_djh", {r2}},
        {"a % in the key is only a sign", DocStatement::PendingList, percentKey, "gl_djh", {}},
        {"pending lines", DocStatement::PendingLines, r2Lines, "g_sn", {"B"}},
        {"document view", DocStatement::DocumentView, march(), "djh", {r4, r1}},
        {"document view, bound", DocStatement::DocumentView, march(bound), "djh", {r1}},
        {"document view, another supplier", DocStatement::DocumentView, otherSupplier, "djh", {r4}},
        {"document view, every supplier", DocStatement::DocumentView, everySupplier, "djh", {r4, r1}},
        {"document view, all time", DocStatement::DocumentView, allTime, "djh", {r4, r1, r3}},
        {"document detail", DocStatement::DocumentDetail, r1Lines, "g_sn", {"A"}},
        {"summary view", DocStatement::SummaryView, march(), "g_sn", {"A", "C"}},
        {"summary view, bound", DocStatement::SummaryView, march(bound), "g_sn", {"A"}},
        {"summary detail", DocStatement::SummaryDetail, goodsC, "gl_djh", {r4}},
        {"summary detail, bound", DocStatement::SummaryDetail, goodsCBound, "gl_djh", {}},
        {"detail view", DocStatement::DetailView, march(), "gl_djh", {r1, r4}},
        {"detail view, bound", DocStatement::DetailView, march(bound), "gl_djh", {r1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.which, c.query, c.column), c.expected);
    }
    // One sum per goods row: A has 1 from R1, C has 2 from R4. A 3 for C would mean that the piece
    // on January's R3 was counted in March.
    EXPECT_EQ(list(DocStatement::SummaryView, march(), "sl"), (QStringList{"1", "2"}));
}

TEST_F(DocQueries, TheBindingAppliesOnlyToBoundOperatorsOutsideTheAdministrators)
{
    // The operator's code comes back only with the first argument "1" and a second argument other
    // than 100001. In the other cases the result is empty, which march() and the statements take
    // as no restriction.
    EXPECT_EQ(warehouseBinding("1", "100002", "100007"), "100007");
    EXPECT_EQ(warehouseBinding("1", "100001", "100007"), "");
    EXPECT_EQ(warehouseBinding("0", "100002", "100007"), "");
    // A kind without the statement says so instead of running nothing.
    for (const DocumentKind &k : documentKinds())
        if (k.queries.pendingList.isEmpty()) {
            // One kind without a pending list is enough to show the refusal, hence the break.
            EXPECT_THROW(docStatement(k, DocStatement::PendingList, march()), DbError) << k.prefix;
            break;
        }
}

// Every statement the kind table holds runs on both databases, bound or
// not: a misspelt column fails here rather than on a screen.
TEST_F(DocQueries, EveryStatementOfTheKindTableRuns)
{
    // Written out by hand: a statement added to DocStatement is run by this test only once it is
    // added here too.
    const QList<DocStatement> all = {DocStatement::PendingList,  DocStatement::PendingLines,
                                     DocStatement::DocumentView, DocStatement::DocumentDetail,
                                     DocStatement::SummaryView,  DocStatement::SummaryDetail,
                                     DocStatement::DetailView};
    for (const DocumentKind &k : documentKinds())
        for (DocStatement which : all)
            for (const QString &bound : {QString(), QStringLiteral("100007")}) {
                // Number, goods and key are filled together, so whichever of them a statement uses
                // has a value. The rows found do not matter, only that the statement runs.
                DocQuery q = march(bound);
                q.number = r1;
                q.goods = "A";
                q.key = "CJ";
                try {
                    const SqlStatement st = docStatement(k, which, q);
                    // EXPECT_NO_THROW catches an SQL error itself and reports it. The outer catch
                    // therefore sees only what docStatement throws, and cannot swallow a misspelt
                    // column.
                    EXPECT_NO_THROW(openSelectQuery(st.sql, st.params)) << k.prefix << " " << int(which);
                } catch (const DbError &) {
                    // The kind has no such statement yet.
                }
            }
}

// Today is an argument, so the expected dates hold whatever the clock says.
TEST(DatePresets, RangesCountFromTheGivenToday)
{
    struct Case {
        QDate today;
        DatePreset preset;
        QDate from, to;
    };
    // Both ends are included. The last seven days go back seven from today, 15 to 8 March, which
    // makes eight dates. LastMonth starts on the first of the month before and runs up to today,
    // while PreviousMonth stops at that month's last day. ThisMonth ends today as well, not at the
    // month's end.
    const QList<Case> cases = {
        {{2026, 3, 15}, DatePreset::Today, {2026, 3, 15}, {2026, 3, 15}},
        {{2026, 3, 15}, DatePreset::Yesterday, {2026, 3, 14}, {2026, 3, 14}},
        {{2026, 3, 15}, DatePreset::DayBeforeYesterday, {2026, 3, 13}, {2026, 3, 13}},
        {{2026, 3, 15}, DatePreset::LastSevenDays, {2026, 3, 8}, {2026, 3, 15}},
        {{2026, 3, 15}, DatePreset::LastMonth, {2026, 2, 1}, {2026, 3, 15}},
        {{2026, 3, 15}, DatePreset::ThisMonth, {2026, 3, 1}, {2026, 3, 15}},
        {{2026, 3, 15}, DatePreset::PreviousMonth, {2026, 2, 1}, {2026, 2, 28}},
        {{2026, 3, 15}, DatePreset::AllTime, {2000, 1, 1}, {9999, 12, 31}},
        // Across the turn of the year and into a leap February.
        {{2026, 1, 1}, DatePreset::Yesterday, {2025, 12, 31}, {2025, 12, 31}},
        {{2026, 1, 1}, DatePreset::LastSevenDays, {2025, 12, 25}, {2026, 1, 1}},
        {{2026, 1, 1}, DatePreset::LastMonth, {2025, 12, 1}, {2026, 1, 1}},
        {{2026, 1, 1}, DatePreset::PreviousMonth, {2025, 12, 1}, {2025, 12, 31}},
        {{2024, 3, 31}, DatePreset::PreviousMonth, {2024, 2, 1}, {2024, 2, 29}},
        {{2024, 3, 1}, DatePreset::DayBeforeYesterday, {2024, 2, 28}, {2024, 2, 28}},
    };
    for (const Case &c : cases) {
        const DateRange r = datePresetRange(c.preset, c.today);
        EXPECT_EQ(r.from, c.from) << c.today.toString(Qt::ISODate).toStdString() << " " << int(c.preset);
        EXPECT_EQ(r.to, c.to) << c.today.toString(Qt::ISODate).toStdString() << " " << int(c.preset);
    }
    // Joined into one string, so a changed, missing or moved entry shows. The letter after & is
    // the key that picks the entry and must stay unique among them.
    QStringList captions;
    for (const DatePresetItem &item : datePresets())
        captions << item.caption;
    EXPECT_EQ(captions.join(' '),
              QStringLiteral("今天(&T) 昨天(&U) 前天(&V) 最近七天(&W) 最近一月(&X) 本月(&Y) 上月(&Z) 所有时间(&A)"));
    // The query tab starts with this month; the purchase return's with the previous one too.
    EXPECT_EQ(initialQueryRange(documentKind("CJ"), {2026, 3, 15}).from, QDate(2026, 3, 1));
    EXPECT_EQ(initialQueryRange(documentKind("CT"), {2026, 3, 15}).from, QDate(2026, 2, 1));
}

// The same four documents as purchase returns: the return's own statements
// list exactly theirs, the ledger views by the return's flag.
TEST_F(DocQueries, EachViewOfTheReturnListsExactlyItsDocuments)
{
    const DocumentKind &ct = documentKind("CT");
    const CgthRules returns;
    // C gets stock in both warehouses because its two returns leave from different ones.
    openingStock("A", "100001", "10", "5");
    openingStock("B", "100001", "10", "5");
    openingStock("C", "100001", "10", "5");
    openingStock("C", "100002", "10", "5");
    QStringList n;
    // In the order of R1 to R4: n[0] and n[3] fall in the range, n[1] stays pending, n[2] lies
    // before it.
    const QList<std::tuple<QString, QString, QString, QString>> docs = {{"A", "2026-03-02", "100001", "100001"},
                                                                        {"B", "2026-03-03", "100001", "100001"},
                                                                        {"C", "2026-01-15", "100001", "100001"},
                                                                        {"C", "2026-03-31", "100002", "100002"}};
    for (const auto &[goods, date, warehouse, supplier] : docs) {
        HeaderValues v = at(date);
        v.warehouse = warehouse;
        v.partner = supplier;
        v.partnerText = supplier == "100001" ? QStringLiteral("普通供货商") : QStringLiteral("另一家供货商");
        // Claiming the number and writing the line under it are committed together, before
        // saveDocument takes up the draft. The line must use the number claim returns, which can
        // differ from the one proposed.
        Transaction tx;
        const QString number = DraftLines(ct, "admin").claim(getNextDjh("jxc_thd", "gl_djh", "CT", date), date);
        execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,?,5,1,5,'admin')",
                {number, goods});
        tx.commit();
        n << saveDocument(ct, returns, number, v);
    }
    // The same day is handed over for all three, also for n[2] of 15 January. That n[2] is still
    // missing from the March lists shows that the range goes by the document's date, not by the
    // day of approval.
    for (int i : {0, 2, 3})
        ASSERT_TRUE(succeeded(approveDocument(ct, returns, n[i], "admin", "2026-03-05"))) << n[i].toStdString();
    // Hides the fixture's list, which is tied to the purchase receipt.
    const auto list = [this, &ct](DocStatement which, const DocQuery &q, const QString &column) {
        return listOf(ct, which, q, column);
    };
    const QString bound = "100007";
    DocQuery goodsC = march();
    goodsC.goods = "C";
    DocQuery lines;
    lines.number = n[1];
    DocQuery byNumber = march();
    // Drops the prefix and takes six digits: CT260302... gives 260302. The return's document view
    // looks for the partner key in the number too, and n[3] with 260331 does not match.
    byNumber.partnerKey = n[0].mid(2, 6);  // the day of the number
    DocQuery otherSupplier = march();
    otherSupplier.partnerKey = QStringLiteral("另一家");
    struct Case {
        const char *name;
        DocStatement which;
        DocQuery query;
        const char *column;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"pending list", DocStatement::PendingList, march(), "gl_djh", {n[1]}},
        {"pending lines", DocStatement::PendingLines, lines, "g_sn", {"B"}},
        {"document view", DocStatement::DocumentView, march(), "djh", {n[3], n[0]}},
        {"document view, bound", DocStatement::DocumentView, march(bound), "djh", {n[0]}},
        {"document view by number", DocStatement::DocumentView, byNumber, "djh", {n[0]}},
        {"document view, another supplier", DocStatement::DocumentView, otherSupplier, "djh", {n[3]}},
        {"summary view", DocStatement::SummaryView, march(), "g_sn", {"A", "C"}},
        {"summary view, bound", DocStatement::SummaryView, march(bound), "g_sn", {"A"}},
        {"summary detail", DocStatement::SummaryDetail, goodsC, "gl_djh", {n[3]}},
        {"detail view", DocStatement::DetailView, march(), "gl_djh", {n[0], n[3]}},
        {"detail view, bound", DocStatement::DetailView, march(bound), "gl_djh", {n[0]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.which, c.query, c.column), c.expected);
    }
    // Returned quantities and amounts read positive.
    EXPECT_EQ(list(DocStatement::DetailView, march(bound), "sl"), QStringList{"1"});
    EXPECT_EQ(list(DocStatement::DocumentView, march(bound), "yfje"), QStringList{"5"});
}

// The department kinds' query key: the document number in the document
// view, goods code, name or initials in the summary and the ledger detail;
// the department combo narrows every view. Two approved documents per kind,
// one of goods A in department 100002, one of goods B in 100003.
TEST_F(DocQueries, TheKeyAndTheDepartmentOfTheDepartmentKindsNarrowEachView)
{
    // Initials unlike B's code and name, so a hit on YSP can come from the initials alone.
    execSql("update jxc_goods set g_jm='YSP' where g_sn='B'");
    struct Doc {
        const char *number;
        const char *department;
        const char *goods;
        const char *goodsName;
        const char *initials;
    };
    // The % is replaced by prefix and day: "%100001" becomes SC260302100001 or LY260302100001.
    const QList<Doc> docs = {{"%100001", "100002", "A", "甲商品", ""}, {"%100002", "100003", "B", "乙商品", "YSP"}};
    // The SC documents stay in place while LY runs. Goods, day and departments are the same, so a
    // view that mixed up the kinds would list too many rows.
    for (const char *prefix : {"SC", "LY"}) {
        const QString p = QLatin1String(prefix);
        const DocumentKind &k = documentKind(p);
        const bool sc = p == QLatin1String("SC");
        for (const Doc &d : docs) {
            const QString number = QString::fromLatin1(d.number).replace('%', p + "260302");
            if (sc) {
                execSql("insert into jxc_scrkd (gl_djh,de_sn,ck_sn,sc_rq,sc_yfje,sc_sfje,sc_status,sc_flag,u_sn,sc_note,"
                        "a_name) values (?,?,'100001','2026-03-02',5,5,1,1,'100001','','admin')",
                        {number, d.department});
                execSql("insert into jxc_scrksp (gl_djh,sc_dj,sc_sl,sc_zje,sc_flag,g_sn,a_name) values (?,5,1,5,1,?,'admin')",
                        {number, d.goods});
            } else {
                execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_zje,ly_status,u_sn,ly_note,ly_flag,a_name) "
                        "values (?,'100001',?,'2026-03-02',5,1,'100001','',1,'admin')",
                        {number, d.department});
                execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name) values (?,?,1,5,5,1,'admin')",
                        {number, d.goods});
            }
            // The documents are written directly, without an approval to post them, so the ledger
            // row is added by hand. It carries the department in ghs_sn.
            execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,gl_sl,ck_sn,ghs_sn) "
                    "values (?,?,'2026-03-02',?,?,?,1,'100001',?)",
                    {QString(k.flag), number, d.goods, QString::fromUtf8(d.goodsName), d.initials, d.department});
        }
        const auto list = [this, &k](DocStatement which, const DocQuery &q, const QString &column) {
            return listOf(k, which, q, column);
        };
        const QString first = p + "260302100001", second = p + "260302100002";
        const auto keyed = [this](const QString &key, const QString &department = "") {
            DocQuery q = march();
            q.key = key;
            q.departmentFilter = department;
            return q;
        };
        struct Case {
            const char *name;
            DocStatement which;
            DocQuery query;
            const char *column;
            QStringList expected;
        };
        // The key 100002 is a trap: it ends the second document's number but is also the first
        // one's department. It must find the second in the document view and nothing in the
        // summary. Spaces around a key are ignored, and a quote in it stays part of the text
        // searched for instead of widening the condition.
        const QList<Case> cases = {
            {"document view, no key", DocStatement::DocumentView, keyed(""), "djh", {second, first}},
            {"document view, number", DocStatement::DocumentView, keyed(" 100002 "), "djh", {second}},
            {"document view, a goods name is no number", DocStatement::DocumentView, keyed("乙商品"), "djh", {}},
            {"document view, department", DocStatement::DocumentView, keyed("", "100002"), "djh", {first}},
            {"summary view, no key", DocStatement::SummaryView, keyed(""), "g_sn", {"A", "B"}},
            {"summary view, initials", DocStatement::SummaryView, keyed(" YSP "), "g_sn", {"B"}},
            {"summary view, name", DocStatement::SummaryView, keyed("甲"), "g_sn", {"A"}},
            {"summary view, a number is no goods", DocStatement::SummaryView, keyed("100002"), "g_sn", {}},
            {"summary view, department", DocStatement::SummaryView, keyed("", "100003"), "g_sn", {"B"}},
            {"detail view, no key", DocStatement::DetailView, keyed(""), "gl_djh", {second, first}},
            {"detail view, code", DocStatement::DetailView, keyed("A"), "gl_djh", {first}},
            {"detail view, initials", DocStatement::DetailView, keyed("YSP"), "gl_djh", {second}},
            {"detail view, department", DocStatement::DetailView, keyed("", "100002"), "gl_djh", {first}},
            {"detail view, quote in the key", DocStatement::DetailView, keyed("A' or '1'='1"), "gl_djh", {}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(prefix) + ": " + c.name);
            EXPECT_EQ(list(c.which, c.query, c.column), c.expected);
        }
    }
}

// The summary lists a goods item once per department; the lines under a
// summary row are that department's only.
TEST_F(DocQueries, TheRequisitionSummaryDetailListsTheRowsDepartmentOnly)
{
    const DocumentKind &k = documentKind("LY");
    const QStringList numbers = {"LY26030210001", "LY26030210002"};
    const QStringList departments = {"100002", "100003"};
    // No ledger row is written here, so the requisition's summary and its detail have to find
    // these documents through the header and line tables.
    for (int i = 0; i < 2; ++i) {
        execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_zje,ly_status,u_sn,ly_note,ly_flag,a_name) "
                "values (?,'100001',?,'2026-03-02',5,1,'100001','',1,'admin')",
                {numbers[i], departments[i]});
        execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name) values (?,'A',1,5,5,1,'admin')",
                {numbers[i]});
    }
    EXPECT_EQ(listOf(k, DocStatement::SummaryView, march(), "de_sn"), departments);
    for (int i = 0; i < 2; ++i) {
        DocQuery q = march();
        q.goods = "A";
        // The department of the summary row being opened, a field apart from departmentFilter,
        // which holds the choice in the combo. Without it both documents would appear under either
        // row, since both hold goods A.
        q.department = departments[i];
        EXPECT_EQ(listOf(k, DocStatement::SummaryDetail, q, "gl_djh"), QStringList{numbers[i]}) << i;
    }
}
