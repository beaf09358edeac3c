/*
 * Drives the basket, where an operator gathers goods lines before they go into a document,
 * together with the line edits, typed values, picker lists and history around it. Baskets share
 * the table jxc_tempspxf, with the operator's name on the row. copyToDraft moves the rows under a
 * document number and hands back the number it used, while copyToPending adds them to a saved
 * document and brings its totals along. Draft lines already sit in the document's line table, so
 * the operator's name tells whose they are. Small rule classes further down vary the picker and
 * the copy for other kinds.
 */
#include <QSqlQuery>

#include "approval.h"
#include "basket.h"
#include "datamodule.h"
#include "docframefixture.h"
#include "linewrites.h"
#include "numberrange.h"
#include "runtime.h"
#include "testdb.h"

namespace {
// The amount is the exact, unrounded product, so a line made here cannot disagree with its
// quantity and price. Amounts typed separately are tested through lineInput instead.
LineValues line(const QString &qty, const QString &price, const QString &note = "")
{
    const Decimal q = Decimal::fromString(qty);
    const Decimal p = Decimal::fromString(price);
    return {q, p, q * p, note};
}

// The rows of a statement's first column.
QStringList column(const SqlStatement &s, const QString &field)
{
    // The statement's row order is kept, because the picker, basket and history tests assert on
    // the sorting.
    QStringList out;
    QSqlQuery q = openSelectQuery(s.sql, s.params);
    while (q.next())
        out << q.value(field).toString();
    return out;
}
}  // namespace

class BasketTest : public DocFrameTest {
protected:
    // The last two codes match what purchase() uses when no supplier is given, so the supplier
    // filters find those receipts and leave out the ones made with 100002.
    DocTarget entry(const QString &number) const { return {number, "2026-03-01", "100001", "100001"}; }
    // "op:goods:qty" of every line under the number, by id.
    QStringList linesOf(const QString &number) const
    {
        // The quantity goes through Decimal so that it reads 2 however the database writes the
        // number. Ordering by id makes the list show the order of writing.
        QStringList out;
        QSqlQuery q = openSelectQuery("select a_name,g_sn,jh_sl,jh_dj,jh_zje from jxc_jhsp where gl_djh=? order by id",
                                      {number});
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString() + ":" +
                       Decimal::fromVariant(q.value(2)).toString();
        return out;
    }
};

TEST_F(BasketTest, CopyIntoTheDraftClaimsTheNumberAnotherOperatorDraftsUnder)
{
    const QString n = shown();
    // Y was shown the same number and drafted first.
    EXPECT_EQ(draft("Y", n, "C"), n);
    Basket x(rules, "X");
    x.add("A", line("2", "5"));
    x.add("B", line("3", "4"));
    // Y's lines hold the number, so the copy takes another one and returns it in c.number. The
    // caller must go on with that number, as the second copy below does; going back to n would
    // meet Y's lines again.
    const Basket::Copy c = x.copyToDraft(entry(n));
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_NE(c.number, n);
    EXPECT_EQ(c.lines, 2);
    EXPECT_EQ(linesOf(c.number), QStringList({"X:A:2", "X:B:3"}));
    EXPECT_EQ(linesOf(n), QStringList({"Y:C:1"}));
    EXPECT_EQ(x.count(), 0);

    // X's next copy finds X's own lines under the claimed number and keeps it.
    x.add("C", line("1", "1"));
    const Basket::Copy again = x.copyToDraft(entry(c.number));
    EXPECT_EQ(again.number, c.number);
    EXPECT_EQ(linesOf(c.number), QStringList({"X:A:2", "X:B:3", "X:C:1"}));
}

TEST_F(BasketTest, CopyOfAnEmptyBasketWritesNothingAndKeepsTheNumber)
{
    const QString n = shown();
    Basket x(rules, "X");
    // A row without a goods code does not count as a line: the copy puts nothing on the document
    // for it and claims no new number, yet it clears the row from the basket.
    execSql("insert into jxc_tempspxf (g_sn,ts_sl,a_name) values ('',1,'X')");
    const Basket::Copy c = x.copyToDraft(entry(n));
    EXPECT_EQ(c.number, n);
    EXPECT_EQ(c.lines, 0);
    EXPECT_EQ(value("select count(*) from jxc_jhsp"), "0");
    EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
}

TEST_F(BasketTest, OneRepeatAnswerHoldsForTheWholeAddAction)
{
    setParam("cs_cgdj", "2");
    // The third decimal makes the order of rounding visible: 12.345 becomes 12.35 first, and twice
    // that is 24.7, where the unrounded price would give 24.69.
    execSql("update jxc_goods set g_jj=12.345");
    const QString n = shown();
    draft("X", n, "A");  // on the document
    Basket x(rules, "X");
    x.add("B", line("1", "1"));  // in the basket
    rawLine("Y", n, "C");        // another operator's line under the number is not on X's document
    const QStringList three{"A", "B", "C"};
    // The last argument false reads the number as a draft, on which X's own lines count and Y's do
    // not. A repeats through the document, B through the basket, and C is still new.
    EXPECT_EQ(x.repeats(three, entry(n), false), QStringList({"A", "B"}));

    // No: only the new one; Yes: all three.
    EXPECT_EQ(x.addSeveral(three, Decimal(2), entry(n), false, false), 1);
    // C is in the basket since the call above, so by now all three are repeats, and the one answer
    // lets them all in.
    EXPECT_EQ(x.addSeveral(three, Decimal(2), entry(n), false, true), 3);
    // The newest row comes first. Read from right to left: B added by hand, C from the No, then A,
    // B and C from the Yes.
    EXPECT_EQ(column(x.rows(), "g_sn"), QStringList({"C", "B", "A", "C", "B"}));
    // The price of the kind's rule, rounded half up; the amount from it.
    EXPECT_EQ(row("select ts_dj,ts_sl,ts_zje,ts_dzl from jxc_tempspxf where g_sn='A'"), "12.35|2|24.7|1");
}

TEST_F(BasketTest, RepeatCheckOfAPendingDocumentLooksAtAllItsLines)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "10"}});
    // With the line in Y's name, X finds A when the last argument says the document is pending,
    // and finds nothing when the same number is read as a draft.
    execSql("update jxc_jhsp set a_name='Y'");
    Basket x(rules, "X");
    EXPECT_TRUE(x.holds("A", entry("CJ26030110001"), true));
    EXPECT_FALSE(x.holds("A", entry("CJ26030110001"), false));
}

TEST_F(BasketTest, CopyIntoAPendingDocumentBringsItsTotalsAndIsRefusedOnceApproved)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "10"}});
    Basket x(rules, "X");
    x.add("B", line("2", "5"));
    const Basket::Copy c = x.copyToPending("CJ26030110001");
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_EQ(c.lines, 1);
    // Amount due and paid both follow the new line: 1 x 10 from before plus 2 x 5 from the basket.
    EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd where gl_djh='CJ26030110001'"), "20|20");
    EXPECT_EQ(x.count(), 0);

    EXPECT_TRUE(succeeded(approve("CJ26030110001")));
    x.add("C", line("1", "7"));
    const auto before = snapshot();
    // Approval has posted the document's lines, so a line added afterwards would be missing from
    // the ledger. The status is checked again at the copy, since the document may be approved
    // while the basket is being filled.
    const Basket::Copy refused = x.copyToPending("CJ26030110001");
    EXPECT_EQ(refused.outcome.message(), "单据CJ26030110001已经审核或不存在，不能修改！");
    EXPECT_EQ(refused.lines, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BasketTest, BasketEditsTouchOnlyTheOperatorsRows)
{
    Basket x(rules, "X");
    Basket y(rules, "Y");
    const qint64 mine = x.add("A", line("1", "2"));
    const qint64 theirs = y.add("B", line("1", "2"));
    EXPECT_TRUE(x.edit(mine, line("4", "3", "n")));
    // Row ids come from the one shared table, so a valid id is not enough: the operator has to
    // match as well. An edit of a foreign row answers false, while remove gives no sign and leaves
    // the row, as Y's count shows.
    EXPECT_FALSE(x.edit(theirs, line("4", "3")));
    x.remove(theirs);
    EXPECT_EQ(y.count(), 1);
    // An edit replaces all the values together, so the amount is now 4 x 3 and no longer the 2 the
    // row began with.
    EXPECT_EQ(x.row(mine)->values.amount, Decimal(12));
    EXPECT_EQ(x.row(mine)->values.note, "n");
    EXPECT_FALSE(x.row(theirs));
    x.clear();
    EXPECT_EQ(x.count(), 0);
    EXPECT_EQ(y.count(), 1);
}

TEST_F(BasketTest, LineDialogEditsOnlyTheOperatorsOwnDraftLine)
{
    const QString n = shown();
    // The number returned is the one the line was written under. It equals the shown one here
    // because nobody else drafts under it yet.
    const QString xs = addDraftLine(rules, "X", entry(n), "A", line("1", "10"));
    EXPECT_EQ(xs, n);
    // Y's new line under the same shown number goes elsewhere.
    const QString ys = addDraftLine(rules, "Y", entry(n), "B", line("1", "10"));
    EXPECT_NE(ys, n);
    // Each operator has written one line so far, so the name alone finds its id.
    const qint64 xLine = value("select id from jxc_jhsp where a_name='X'").toLongLong();
    const qint64 yLine = value("select id from jxc_jhsp where a_name='Y'").toLongLong();

    EXPECT_TRUE(editDraftLine(rules, "X", xLine, line("3", "2", "x")));
    EXPECT_FALSE(editDraftLine(rules, "X", yLine, line("3", "2")));
    // The note of a line is stored in t_ph. The amount is the 3 x 2 that came with the edit.
    EXPECT_EQ(row("select jh_sl,jh_dj,jh_zje,t_ph from jxc_jhsp where id=?", {xLine}), "3|2|6|x");
    EXPECT_EQ(row("select jh_sl,jh_dj,jh_zje from jxc_jhsp where id=?", {yLine}), "1|10|10");

    // Once saved the line belongs to the document, not to the drafts.
    saveDocument(cj(), rules, n, values("X"));
    EXPECT_FALSE(editDraftLine(rules, "X", xLine, line("5", "2")));
}

TEST_F(BasketTest, PendingLineEditFollowsWithTheTotalsAndIsRefusedOnceApproved)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "10"}, {"B", "1", "5"}});
    const qint64 id = value("select id from jxc_jhsp where g_sn='A'").toLongLong();
    EXPECT_TRUE(succeeded(editPendingLine(rules, "X", id, line("2", "20"))));
    // The edit also puts the editing operator's name on the line.
    EXPECT_EQ(row("select jh_sl,jh_zje,a_name from jxc_jhsp where id=?", {id}), "2|40|X");
    // The totals are summed over all the lines, not just the edited one: 2 x 20 for A plus the
    // untouched 5 of B.
    EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd"), "45|45");

    EXPECT_TRUE(succeeded(approve("CJ26030110001")));
    const auto before = snapshot();
    EXPECT_EQ(editPendingLine(rules, "X", id, line("3", "20")).message(),
              "单据CJ26030110001已经审核或不存在，不能修改！");
    EXPECT_EQ(snapshot(), before);
    // An id that matches no line gets a text of its own, so the user can tell a deleted line from
    // an approved document.
    EXPECT_EQ(editPendingLine(rules, "X", 999999, line("3", "20")).message(), kLineGoneText);
}

TEST_F(BasketTest, TypedLineValues)
{
    struct Case {
        QString qty, price, amount, note;
        QString refusal;
        // Compared when the input is accepted; a refused case leaves it empty.
        QString stored;  // qty|price|amount|note
        // Rows that name no kind test a purchase. The limits differ by kind: of the three used
        // here, a quantity of 0 passes for PD alone and a negative one for XS alone.
        const char *kind = "CJ";
    };
    // In the first case the price is rounded to 12.35 but the typed amount stays 24.69; it is not
    // worked out again as 24.70. The note loses its outer blanks and has its quote replaced, and
    // the XS case shows it cut to 60 characters.
    const QList<Case> cases = {
        {"2", "12.345", "24.69", " a'b ", "", "2|12.35|24.69|a‘b"},
        {"0", "1", "0", "", kZeroQtyText, ""},
        {"-1", "3", "-3", "", kZeroQtyText, ""},
        {"-0.01", "3", "0", "", kZeroQtyText, ""},
        // An emptied field is no number, not a 0.
        {"", "1", "0", "", kQtyNotNumberText, ""},
        {" ", "1", "0", "", kQtyNotNumberText, ""},
        {"-", "1", "0", "", kQtyNotNumberText, ""},
        {"2x", "1", "2", "", kQtyNotNumberText, ""},
        {"2", "一", "2", "", kPriceNotNumberText, ""},
        {"2", "", "2", "", kPriceNotNumberText, ""},
        {"2", "1", "1,0", "", kAmountNotNumberText, ""},
        {"2", "1", "", "", kAmountNotNumberText, ""},
        // A sale may take goods back; a stocktaking counts 0.
        {"-1", "3", "-3", QString(70, 'n'), "", "-1|3|-3|" + QString(60, 'n'), "XS"},
        {"0", "3", "0", "", kZeroQtyText, "", "XS"},
        {"0", "3", "0", "", "", "0|3|0|", "PD"},
        {"-1", "3", "-3", "", kZeroQtyText, "", "PD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.kind, c.qty, c.price).toStdString());
        // All four fields arrive as typed text. One refusal comes back at a time, so a case with
        // several bad fields would show just one of them.
        const LineInput in = lineInput(documentKind(c.kind), c.qty, c.price, c.amount, c.note);
        EXPECT_EQ(in.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(QStringList({in.values.qty.toString(), in.values.price.toString(), in.values.amount.toString(),
                                   in.values.note})
                          .join('|'),
                      c.stored);
        }
    }
    // A default quantity must be above zero. Zero and negative numbers share one text, input that
    // is no number has another, and blanks around a number are dropped.
    EXPECT_EQ(defaultQuantity("0").refusal, kDefaultQtyText);
    EXPECT_EQ(defaultQuantity("-2").refusal, kDefaultQtyText);
    EXPECT_EQ(defaultQuantity("abc").refusal, kDefaultQtyNotNumberText);
    EXPECT_EQ(defaultQuantity(" 2.5 ").qty, Decimal::fromString("2.5"));
}

TEST_F(BasketTest, LineAmountRoundsToTheTotalDecimalsWhenAsked)
{
    // With the parameters untouched the product stays exact. With cs_zjews at 1, cs_jews gives the
    // decimals, and 3.345 rounds half up to 3.35.
    EXPECT_EQ(lineAmount(Decimal::fromString("3"), Decimal::fromString("1.115")).toString(), "3.345");
    setParam("cs_zjews", 1);
    setParam("cs_jews", "2");
    EXPECT_EQ(lineAmount(Decimal::fromString("3"), Decimal::fromString("1.115")).toString(), "3.35");
}

// A quantity, price or amount that the database would not keep exactly is
// refused in words before the line is written; inside the range it is
// stored and read back digit for digit.
TEST_F(BasketTest, LineNumbersBeyondWhatTheDatabaseKeepsExactlyAreRefused)
{
    // The range in the message depends on the database the tests run on, so the expected text is
    // built from the current dialect and not written out.
    const QString range = db::exactRangeText(db::currentDialect());
    auto refusal = [&](const char *field) {
        return QStringLiteral("%1超出了数据库能准确保存的范围（%2），不能保存！").arg(QString::fromUtf8(field), range);
    };
    const bool server = db::currentDialect() == db::Dialect::Postgres;
    // Seventeen digits lie beyond 2^53 (9007199254740992), past which a double no longer holds
    // each whole number. Postgres takes the line and must give the digits back unchanged; the
    // other dialect refuses it and names the quantity, although the amount is larger still.
    const LineInput wide = lineInput(documentKind("CJ"), "12345678901234567", "2", "24691357802469134", "");
    if (server) {
        ASSERT_EQ(wide.refusal, "");
        const QString n = addDraftLine(rules, "X", entry(shown()), "A", wide.values);
        const QStringList stored = testdb::rows("select jh_sl,jh_zje from jxc_jhsp where gl_djh=?", {n});
        EXPECT_EQ(stored, QStringList{"12345678901234567|24691357802469134"});
    } else {
        EXPECT_EQ(wide.refusal, refusal("数量"));
    }
    // Unlike the quantity above, these numbers are too long for either dialect, so no branch is
    // needed.
    EXPECT_EQ(lineInput(documentKind("CJ"), "1", "1234567890123456789012345", "1", "").refusal, refusal("单价"));
    EXPECT_EQ(lineInput(documentKind("CJ"), "1", "1", "99999999999999999999999", "").refusal, refusal("金额"));
    // Quantity times price beyond what a Decimal holds: no wrapped-around
    // amount, and the line is refused for its amount.
    const Decimal big = Decimal::fromString("999999999999999");
    EXPECT_EQ(lineAmount(big, big), Decimal::largest());
    // The typed amount of 1 would fit, and so would quantity and price taken singly; it is their
    // product that brings the refusal.
    EXPECT_EQ(lineInput(documentKind("CJ"), "999999999999999", "999999999999999", "1", "").refusal, refusal("金额"));
    // A product too large on the negative side stops at the opposite end of the range and keeps
    // its sign.
    EXPECT_EQ(checkedLineAmount(big, -big).value, -Decimal::largest());
}

TEST_F(BasketTest, PurchasePickerListsGoodsByPurchaseCountCategoryAndSupplier)
{
    addSupplier("100002", "乙供货商");
    // All goods are switched on first, so that D, switched off below, is the one item missing for
    // that reason.
    execSql("update jxc_goods set g_jy=0");
    execSql("update jxc_goods set g_cgpl=1 where g_sn='A'");
    execSql("update jxc_goods set g_cgpl=5,gc_sn='2000',g_kc=7 where g_sn='B'");
    execSql("update jxc_goods set g_cgpl=3 where g_sn='C'");
    addGoods("D", "停用商品");
    execSql("update jxc_goods set g_jy=1 where g_sn='D'");
    PickerQuery q;
    q.target = entry(shown());
    // The list runs by g_cgpl downwards: B with 5, C with 3, A with 1.
    EXPECT_EQ(column(rules.pickerGoods(q), "g_sn"), QStringList({"B", "C", "A"}));
    // Here kc_sl is taken from the goods item's own g_kc, not from a warehouse's stock row.
    EXPECT_EQ(column(rules.pickerGoods(q), "kc_sl").first().toDouble(), 7);

    q.byCategory = true;
    q.category = "2000";
    EXPECT_EQ(column(rules.pickerGoods(q), "g_sn"), QStringList({"B"}));

    // Only goods of approved receipts of the supplier; a pending one does not count.
    q.byCategory = false;
    q.partnerOnly = true;
    EXPECT_TRUE(column(rules.pickerGoods(q), "g_sn").isEmpty());
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "1"}, {"C", "1", "1"}});
    purchase("CJ26030110002", "2026-03-01", {{"B", "1", "1"}});
    // B now has a pending receipt from the supplier asked for and, once approved below, one from
    // another supplier. Neither may bring it into the list, which leaves C and A in the order of
    // their counts.
    purchase("CJ26030110003", "2026-03-01", {{"B", "1", "1"}}, "", 1, "100002");
    EXPECT_TRUE(succeeded(approve("CJ26030110001")));
    EXPECT_TRUE(succeeded(approve("CJ26030110003")));
    EXPECT_EQ(column(rules.pickerGoods(q), "g_sn"), QStringList({"C", "A"}));

    // Sorting by a column of the list; the stock column is the goods total.
    q.partnerOnly = false;
    q.sortField = "kc_sl";
    q.descending = true;
    EXPECT_EQ(column(rules.pickerGoods(q), "g_sn").first(), "B");
    // A sort field that is no column of the list is dropped, and the order falls back to the
    // purchase count.
    q.sortField = "g_name;delete from jxc_goods";
    EXPECT_EQ(column(rules.pickerGoods(q), "g_sn"), QStringList({"B", "C", "A"}));
}

namespace {
// A stock kind's rules with the frame's default picker list.
class StockRules : public KindRules {
public:
    StockRules() : KindRules(documentKind("LY")) {}
    // Posting does nothing, because the tests using these rules list goods and copy baskets but
    // approve no document.
    void post(const QString &, const Actor &) const override {}
};
}  // namespace

TEST_F(BasketTest, DefaultPickerListsTheStockOfTheWarehouse)
{
    addWarehouse("100002", "二号库");
    execSql("update jxc_goods set g_jy=0");
    // One item for each way to be listed or not: A has stock in the warehouse asked for, B has
    // stock in the other one, and C has a row in the right warehouse with a quantity of 0.
    openingStock("A", "100001", "5", "1");
    openingStock("B", "100002", "5", "1");
    openingStock("C", "100001", "0", "1");
    StockRules ly;
    PickerQuery q;
    q.target = entry("LY26030110001");
    // At 0 the parameter hides items without stock, so C is missing; at 1 it shows them. B stays
    // out both times because its stock is elsewhere.
    setParam("cs_kc", 0);
    EXPECT_EQ(column(ly.pickerGoods(q), "g_sn"), QStringList({"A"}));
    setParam("cs_kc", 1);
    QStringList all = column(ly.pickerGoods(q), "g_sn");
    // Sorted here because this test is about which goods are listed, not their order.
    all.sort();
    EXPECT_EQ(all, QStringList({"A", "C"}));
}

TEST_F(BasketTest, HistoryShowsTheTenNewestLinesOfTheSupplierWhenAsked)
{
    addSupplier("100002", "乙供货商");
    // The quantity doubles as a serial number, so the first row read tells which receipt is
    // newest. Eleven receipts are one more than the list holds. None is approved, so the history
    // takes in pending ones as well.
    for (int i = 1; i <= 11; ++i)
        purchase(QString("CJ260301%1").arg(10000 + i), "2026-03-01", {{"A", QString::number(i), "1"}});
    purchase("CJ26030110012", "2026-03-02", {{"A", "99", "1"}}, "", 1, "100002");
    setParam("cs_employ", 1);
    const QStringList ofSupplier = column(rules.lineHistory("A", entry("x")), "jh_sl");
    EXPECT_EQ(ofSupplier.size(), 10);
    EXPECT_EQ(Decimal::fromString(ofSupplier.first()), Decimal(11));
    EXPECT_EQ(column(rules.lineHistory("A", entry("x")), "j_jhrq").first().left(10), "2026-03-01");
    // With the parameter off, the other supplier's receipt counts too, and its date one day later
    // puts its 99 first.
    setParam("cs_employ", 0);
    EXPECT_EQ(Decimal::fromString(column(rules.lineHistory("A", entry("x")), "jh_sl").first()), Decimal(99));
}

namespace {
// A requisition's copy: goods already on the document are left out.
class SkippingRules : public StockRules {
public:
    BasketCopy basketCopy() const override
    {
        BasketCopy c;
        // No key is named, so the goods code decides whether a row is on the document already.
        c.skipExisting = true;
        return c;
    }
};
}  // namespace

TEST_F(BasketTest, CopyFollowsTheKindsSharedFlagAndSkipsGoodsOnTheDocumentWhereTheKindSays)
{
    SkippingRules ly;
    const DocTarget t{"LY26030110001", "2026-03-01", "100001", ""};
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name) values (?,'A',1,1,1,1,'X')",
            {t.number});
    Basket x(ly, "X");
    x.add("A", line("2", "3"));
    x.add("B", line("4", "5", "n"));
    // The line already there is X's own, so the number is kept. A is left out for being on it, and
    // B is the one line written.
    const Basket::Copy c = x.copyToDraft(t);
    EXPECT_EQ(c.number, t.number);
    EXPECT_EQ(c.lines, 1);
    // The basket row for B carried no ly_flag; the 1 is supplied by the kind during the copy.
    EXPECT_EQ(row("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag,t_ph,a_name from jxc_bmlysp where gl_djh=? and g_sn='B'",
                  {t.number}),
              "B|4|5|20|1|n|X");
    EXPECT_EQ(value("select count(*) from jxc_bmlysp"), "2");
    // The skipped A is cleared along with the copied B, so it will not turn up again in the next
    // copy.
    EXPECT_EQ(x.count(), 0);
}

namespace {
// A return's copy: rows name their source line; a source line on the
// document, or in an earlier basket row, is left out and named.
class SourceKeyedRules : public StockRules {
public:
    BasketCopy basketCopy() const override
    {
        BasketCopy c;
        // These columns and the expressions of basketSelect pair up by position: t_ph takes t_ph,
        // gl_djh2 takes t_zp and id2 takes ghs_sn as a number. A change to one list needs the same
        // change in the other.
        c.lineColumns = "t_ph,gl_djh2,id2";
        c.basketSelect = "t_ph,t_zp,cast(ghs_sn as integer)";
        c.skipExisting = true;
        // The two keys are compared as text, since the basket keeps the source line's id in the
        // text column ghs_sn while id2 is a number. The prefix l is the document's line, and t
        // below is the basket row.
        c.skipLineKey = "cast(l.id2 as varchar(16))";
        c.skipBasketKey = "ghs_sn";
        // Compares the basket with itself: the first row of a source is copied and later ones are
        // left out. skipExisting alone would not see them, as it looks at the document.
        c.skipRepeatedRows = true;
        c.skippedName = "t.g_sn||'/'||t.t_zp";
        // The %1 takes the names of the skipped rows, one to a line.
        c.skippedNotice = "left out:\r\n%1";
        return c;
    }
};
}  // namespace

TEST_F(BasketTest, CopyKeyedBySourceLineSkipsSourcesOnTheDocumentOrRepeatedAndNamesThem)
{
    SourceKeyedRules lt;
    const DocTarget t{"LT26030110001", "2026-03-01", "100001", ""};
    // Source line 7 is on the return already (the key is the source line,
    // not the goods item).
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name,id2) values (?,'B',1,1,1,1,'X',7)",
            {t.number});
    Basket x(lt, "X");
    x.add("A", line("2", "3"), {"7", "LY1"});  // on the document: left out
    x.add("A", line("1", "3"), {"8", "LY1"});  // same goods, another source: copied
    x.add("A", line("4", "3"), {"8", "LY1"});  // the same source again: left out
    x.add("C", line("5", "1", "n"), {"9", "LY2"});
    // The extra pair handed to add lands in ghs_sn and t_zp, the columns basketCopy reads. A
    // quantity of 5 picks out the row of C.
    EXPECT_EQ(value("select ghs_sn||'|'||t_zp from jxc_tempspxf where ts_sl=5"), "9|LY2");
    const Basket::Copy c = x.copyToDraft(t);
    EXPECT_EQ(c.lines, 2);
    // The names repeat because two rows were skipped for different reasons, source 7 being on the
    // document and source 8 coming twice. Equal names are not merged, so the list has one entry
    // per row left out.
    EXPECT_EQ(c.skipped, QStringList({"A/LY1", "A/LY1"}));
    EXPECT_EQ(c.notice, "left out:\r\nA/LY1\r\nA/LY1");
    QSqlQuery q = openSelectQuery("select g_sn,ly_sl,gl_djh2,id2 from jxc_bmlysp where gl_djh=? order by id", {t.number});
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString() + ":" + Decimal::fromVariant(q.value(1)).toString() + ":" +
                     q.value(2).toString() + ":" + q.value(3).toString();
    // B is the line inserted by hand, without a gl_djh2, hence its empty third part. The two
    // copied lines follow in basket order with their source document and line.
    EXPECT_EQ(lines, QStringList({"B:1::7", "A:1:LY1:8", "C:5:LY2:9"}));
    EXPECT_EQ(x.count(), 0);

    // A kind skipping by goods code without names leaves out silently.
    SkippingRules ly;
    // The goods code is the key again under these rules, and B is on the document under any
    // source, so the whole basket is left out and the copy still reports no names.
    Basket y(ly, "X");
    y.add("B", line("1", "1"));
    const Basket::Copy d = y.copyToDraft(t);
    EXPECT_EQ(d.number, t.number);
    EXPECT_EQ(d.lines, 0);
    EXPECT_TRUE(d.skipped.isEmpty());
    EXPECT_TRUE(d.notice.isEmpty());
}

// Picking a goods item again through the line dialog, for every kind by its
// entry.pickRepeat: asked when the basket or the document holds it, refused only
// while the basket holds it (the document may: a sale gives what it sells),
// or let through.
TEST_F(BasketTest, AGoodsItemPickedAgainFollowsTheKindsRepeatRule)
{
    // Inheriting the constructor lets the loop build rules for whichever kind it has reached,
    // without a class for each.
    struct AnyRules : KindRules {
        using KindRules::KindRules;
        void post(const QString &, const Actor &) const override {}
    };
    // The loop below takes its expectation from pickRepeat itself and would pass with a wrong
    // setting. These four pin the setting by name and cover all three answers.
    EXPECT_EQ(documentKind("CJ").entry.pickRepeat, PickRepeat::Ask);
    EXPECT_EQ(documentKind("CT").entry.pickRepeat, PickRepeat::Allow);
    EXPECT_EQ(documentKind("XS").entry.pickRepeat, PickRepeat::Refuse);
    EXPECT_EQ(documentKind("XT").entry.pickRepeat, PickRepeat::Refuse);
    for (const DocumentKind &k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        // Hides the fixture's rules, so that the basket and the check below work for the kind of
        // this pass.
        const AnyRules rules(k);
        Basket basket(rules, "X");
        // Empties what X's basket may still hold from the kind before, so that the A added next is
        // its one row.
        basket.clear();
        basket.add("A", line("1", "5"));
        const QString number = QString(k.prefix) + "26030110001";
        // Line tables name their quantity, price and amount columns differently, so the insert is
        // put together from the kind's storage description.
        QString columns =
            QString("gl_djh,g_sn,%1,%2,%3,a_name").arg(k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount);
        QString marks = "?,'B',1,5,5,'X'";
        if (k.storage.sharedFlag) {
            // The flag's column and its value are appended together, which keeps the two lists
            // equally long.
            columns += QString(",") + k.storage.sharedFlag;
            marks += QString(",%1").arg(k.storage.sharedFlagValue);
        }
        execSql(QString("insert into %1 (%2) values (%3)").arg(k.storage.lines, columns, marks), {number});
        const DocTarget t = entry(number);
        struct Case {
            const char *goods;  // A in the basket, B on the document, C nowhere
            CheckResult ask, refuse, allow;
        };
        const Case cases[] = {
            {"A", {{}, {kRepeatQuestion}}, CheckResult::refused(kRepeatRefusal), {}},
            {"B", {{}, {kRepeatQuestion}}, {}, {}},
            {"C", {}, {}, {}},
        };
        for (const Case &c : cases) {
            const CheckResult &want = k.entry.pickRepeat == PickRepeat::Ask      ? c.ask
                                      : k.entry.pickRepeat == PickRepeat::Refuse ? c.refuse
                                                                                 : c.allow;
            // False reads the number as a draft. The line of B was inserted in X's name, so it
            // counts as X's own.
            const CheckResult got = basket.repeatCheck(c.goods, t, false);
            EXPECT_EQ(got.outcome.ok(), want.outcome.ok()) << c.goods;
            EXPECT_EQ(got.outcome.message(), want.outcome.message()) << c.goods;
            EXPECT_EQ(got.questions, want.questions) << c.goods;
        }
        // On a pending document every operator's lines count.
        if (k.entry.pickRepeat == PickRepeat::Ask) {
            // Y has nothing in the basket and no line on the document, so the question can come
            // only from X's line of B, which counts because the last argument is true.
            EXPECT_EQ(Basket(rules, "Y").repeatCheck("B", t, true).questions, QStringList{kRepeatQuestion});
        }
    }
}
