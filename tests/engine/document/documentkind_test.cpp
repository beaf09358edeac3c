/*
 * Checks the table of document kinds against the declared schema, against itself and against a
 * database. namedColumns flattens an entry into table and column pairs, and declared looks each
 * pair up, so a misspelt name is found without running any SQL. Further tests pin the order,
 * prefixes and names of the kinds, the columns that kinds on the same tables must share, and the
 * defaults an entry gets for what it leaves out. Only the last test needs a database: it runs the
 * SQL the entries hold.
 */
#include <QSet>
#include <utility>
#include <gtest/gtest.h>

#include "datamodule.h"
#include "documentkind.h"
#include "enginefixture.h"
#include "schema_decl.h"

namespace {
// False for an unknown table as well as for an unknown column. The comparison minds upper and
// lower case, so names must be spelt exactly as declared.
bool declared(const char *table, const char *column)
{
    const schema::Table *t = schema::findTable(QLatin1String(table));
    if (!t)
        return false;
    for (const schema::Column &c : t->columns)
        if (QLatin1String(c.name) == QLatin1String(column))
            return true;
    return false;
}

// Every table and column an entry names, as (table, column) pairs; a
// nullptr column stands for the table itself.
QList<std::pair<const char *, const char *>> namedColumns(const DocumentKind &k)
{
    QList<std::pair<const char *, const char *>> out;
    // A null field means that the kind has no such column, and it is skipped. The document number
    // is named gl_djh in the header and line tables alike, so it is written out here rather than
    // read from the entry.
    for (const char *c :
         {"gl_djh", k.storage.status, k.storage.checker, k.storage.checkDate, k.storage.date, k.storage.warehouse,
          k.storage.secondWarehouse, k.storage.department, k.storage.note, k.storage.sharedFlag})
        if (c)
            out.append(std::make_pair(k.storage.header, c));
    if (k.storage.lines)
        for (const char *c :
             {"gl_djh", "g_sn", k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount, k.storage.sharedFlag})
            if (c)
                out.append(std::make_pair(k.storage.lines, c));
    if (k.storage.secondLines)
        out.append(std::make_pair(k.storage.secondLines, "gl_djh"));
    if (const PartnerAccount *p = k.partner) {
        // These five are columns of the document's own header; forbid, key and nameColumn below
        // belong to the partner's table.
        for (const char *c : {p->column, p->due, p->paid, p->discount, p->mode})
            if (c)
                out.append(std::make_pair(k.storage.header, c));
        if (p->forbid)
            out.append(std::make_pair(p->table, p->forbid));
        out.append(std::make_pair(p->table, p->key));
        out.append(std::make_pair(p->table, p->nameColumn));
    }
    // A rights module is the name of a column in jxc_role, so a misspelt module is caught by the
    // same lookup.
    for (const char *module : {k.rights.module, k.rights.approver.module})
        if (module)
            out.append(std::make_pair("jxc_role", module));
    return out;
}
}  // namespace

TEST(DocumentKinds, TwelveKindsEachOnce)
{
    QStringList prefixes;
    QSet<QString> flags;
    for (const DocumentKind &k : documentKinds()) {
        prefixes << QLatin1String(k.prefix);
        flags << QLatin1String(k.flag);
        EXPECT_EQ(QLatin1String(k.flag), QString::fromLatin1(k.prefix).toLower()) << k.prefix;
        // Compares addresses: documentKindOf must return the entry in the table itself, not a
        // copy. The flag above is the prefix in small letters, CJ and cj.
        EXPECT_EQ(documentKindOf(QLatin1String(k.prefix) + "26030110001"), &k);
    }
    EXPECT_EQ(prefixes.join(','), "CJ,CT,SC,ST,LY,LT,DB,PD,BS,BY,XS,XT");
    EXPECT_EQ(flags.size(), 12);
    // The prefix is read without regard to case; one the table does not hold gives a null pointer,
    // which callers have to expect.
    EXPECT_EQ(documentKindOf("cj26030110001"), &documentKind("CJ"));
    EXPECT_EQ(documentKindOf("WF26030110001"), nullptr);
}

// The kinds outside the document frame: what the settlement deletes and
// counts.
TEST(DocumentKinds, TheOtherKindsNameTheirTables)
{
    QStringList names;
    for (const DocumentKind &k : documentKinds())
        names << kindText(k.name);
    for (const DocumentKind &k : otherDocumentKinds()) {
        SCOPED_TRACE(k.storage.header);
        names << kindText(k.name);
        for (const auto &[table, column] : namedColumns(k))
            EXPECT_TRUE(declared(table, column)) << table << "." << column;
        // Some of these kinds have no prefix. Those that have one must stay unknown to
        // documentKindOf, which answers for the twelve framed kinds only.
        if (k.prefix) {
            EXPECT_EQ(documentKindOf(QLatin1String(k.prefix) + "26030110001"), nullptr);
        }
    }
    EXPECT_EQ(names.join(','),
              "采购进货单,采购退货单,生产入库单,生产退库单,部门领用单,部门退回单,库存调拨单,库存盘点单,"
              "商品报损单,商品报溢单,商品销售单,顾客退货单,生产加工单,生产计划单,应收款,收款,应付款,付款");
}

TEST(DocumentKinds, EveryTableAndColumnNamedIsDeclared)
{
    for (const DocumentKind &k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        for (const auto &[table, column] : namedColumns(k))
            EXPECT_TRUE(declared(table, column)) << table << "." << column;
        // What the kinds sharing a pair of tables tell apart by a flag.
        if (k.storage.sharedFlag) {
            // Kinds on the same tables carry opposite values, such as 1 and -1; zero is its own
            // opposite and could not tell them apart.
            EXPECT_NE(k.storage.sharedFlagValue, 0);
        }
        EXPECT_TRUE(k.rights.enter > 0 && k.rights.approve > 0 && k.rights.cancel > 0);
        EXPECT_NE(QString::fromUtf8(k.name), "");
        EXPECT_NE(QString::fromUtf8(k.print.log), "");
        // The log text is required only where the kind uses the shared cancelling.
        if (k.cancel.shared) {
            EXPECT_NE(QString::fromUtf8(k.cancel.log), "");
        }
    }
}

TEST(DocumentKinds, KindsSharingTablesShareTheirColumns)
{
    for (const DocumentKind &a : documentKinds())
        for (const DocumentKind &b : documentKinds()) {
            // Tables are compared by their text, since equal literals need not have equal
            // addresses. Each pair comes up twice, once from either side.
            if (&a == &b || QLatin1String(a.storage.header) != QLatin1String(b.storage.header))
                continue;
            SCOPED_TRACE(std::string(a.prefix) + "/" + b.prefix);
            // EXPECT_STREQ takes two null pointers as equal, so a column that both kinds lack
            // passes, while one that only one of them has fails.
            EXPECT_STREQ(a.storage.sharedFlag, b.storage.sharedFlag);
            EXPECT_EQ(a.storage.sharedFlagValue, -b.storage.sharedFlagValue);
            EXPECT_STREQ(a.storage.lines, b.storage.lines);
            EXPECT_STREQ(a.storage.status, b.storage.status);
            EXPECT_STREQ(a.storage.date, b.storage.date);
        }
}

// An entry names only the groups where its kind differs: every group left
// out holds the frame's behaviour.
TEST(DocumentKinds, AGroupLeftOutHoldsTheFramesBehaviour)
{
    // Default-constructed, so it shows what an entry gets for a group it does not mention.
    // Changing a default in DocumentKind changes every kind that relies on it.
    const DocumentKind none;
    EXPECT_TRUE(none.cancel.shared);
    EXPECT_EQ(none.cancel.lock, CancelLock::LaterStocktaking);
    EXPECT_FALSE(none.cancel.checksStock || none.cancel.refusedByReturns || none.cancel.restoresCost);
    EXPECT_EQ(kindText(none.cancel.question), "您的操作将取消当前选中的已审核单据：%1，确认吗？");
    EXPECT_EQ(none.entry.numbering, Numbering::NextOnDate);
    EXPECT_EQ(none.entry.qtyRule, QtyRule::AboveZero);
    EXPECT_EQ(none.entry.pickRepeat, PickRepeat::Ask);
    EXPECT_FALSE(none.entry.queryFromPreviousMonth || none.entry.totalExcludesDiscount);
    EXPECT_EQ(none.approval.ledgerSelect, nullptr);
    EXPECT_EQ(none.approval.stockShort.refusal, nullptr);  // no stock check
    EXPECT_EQ(none.texts.noLinesRefusal, nullptr);         // the frame's text
    EXPECT_EQ(none.rights.addGoods + none.rights.deleteDocument + none.settlement.line, 0);

    // Kinds whose entries leave a field of a group out, and what they get.
    struct Case {
        const char *prefix;
        bool asksFramesCancelQuestion;
        Numbering numbering;
        PickRepeat pickRepeat;
    };
    for (const Case &c : {Case{"CJ", true, Numbering::NextOnDate, PickRepeat::Ask},
                          Case{"LY", true, Numbering::NextOnDate, PickRepeat::Ask},
                          Case{"DB", true, Numbering::AlwaysToday, PickRepeat::Allow},
                          Case{"XS", false, Numbering::NextOnDate, PickRepeat::Refuse}}) {
        const DocumentKind &k = documentKind(c.prefix);
        SCOPED_TRACE(c.prefix);
        // Compares two truth values: the kind's question must equal the default text exactly when
        // the case says so. Of these four only XS asks its own.
        EXPECT_EQ(kindText(k.cancel.question) == kindText(none.cancel.question), c.asksFramesCancelQuestion);
        EXPECT_EQ(k.entry.numbering, c.numbering);
        EXPECT_EQ(k.entry.pickRepeat, c.pickRepeat);
        EXPECT_TRUE(k.cancel.shared);
    }
    // Sharing the frame's cancelling and registering an amount exclude each other: an entry with
    // registration.amount must switch cancel.shared off.
    for (const DocumentKind &k : otherDocumentKinds())
        EXPECT_EQ(k.cancel.shared, k.registration.amount == nullptr) << kindText(k.name).toStdString();
}

class DocumentKindStatements : public EngineTest {};

// The statements an entry holds run on a fresh account set, on either
// database.
TEST_F(DocumentKindStatements, RunOnAFreshAccountSet)
{
    for (const DocumentKind &k : documentKinds()) {
        SCOPED_TRACE(k.prefix);
        if (!k.print.lines.isEmpty()) {
            // No document is numbered X, so the statement returns nothing; what counts is that its
            // tables and columns exist.
            EXPECT_NO_THROW(openSelectQuery(k.print.lines, {"X"}));
        }
        if (k.approval.ledgerSelect) {
            // The statement below reads the partner's table, and a null partner would be
            // dereferenced; the assertion ends the test before that.
            ASSERT_NE(k.partner, nullptr);
            // Joins lines b, header c, goods d, warehouse e, user f and partner g, the aliases a
            // ledgerSelect has to use. Its three placeholders come before the document number,
            // hence three empty values and then X. As no document X exists, nothing is inserted.
            // The texts go in through one arg call, so a % inside one of them is not taken for a
            // further marker.
            EXPECT_NO_THROW(execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b,%4 c,jxc_goods d,"
                                                   "jxc_ckxx e,jxc_user f,%5 g where b.gl_djh=c.gl_djh and "
                                                   "c.%6=g.%7 and b.gl_djh=?")
                                        .arg(QLatin1String(ledgerInsertColumns()),
                                             QLatin1String(k.approval.ledgerSelect), QLatin1String(k.storage.lines),
                                             QLatin1String(k.storage.header), QLatin1String(k.partner->table),
                                             QLatin1String(k.partner->column), QLatin1String(k.partner->key)),
                                    {"", "", "", "X"}));
        }
    }
}
