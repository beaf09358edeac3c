// The line writers of the document frame, once per kind: a new draft line,
// a changed draft line and a changed line of a pending document, with the
// kind's own columns (a stocktaking's lines keep no note); and values the
// database would not keep exactly refused in every writer with the range
// message of the imports, nothing written.

#include <memory>

#include "basket.h"
#include "bmly_rules.h"
#include "bsby_rules.h"
#include "cgjh_rules.h"
#include "cgth_rules.h"
#include "datamodule.h"
#include "dberror.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "kcpd_rules.h"
#include "linewrites.h"
#include "numberrange.h"
#include "scrk_rules.h"
#include "spxs_rules.h"
#include "xsth_rules.h"

namespace {

struct KindCase {
    const char *prefix;
    std::function<std::unique_ptr<KindRules>()> rules;
};

const KindCase kKinds[] = {
    {"CJ", [] { return std::make_unique<CgjhRules>(); }},
    {"CT", [] { return std::make_unique<CgthRules>(); }},
    {"SC", [] { return std::make_unique<ScrkRules>(QStringLiteral("SC")); }},
    {"ST", [] { return std::make_unique<ScrkRules>(QStringLiteral("ST")); }},
    {"LY", [] { return std::make_unique<BmlyRules>(); }},
    {"LT", [] { return std::make_unique<BmthRules>(); }},
    {"DB", [] { return std::make_unique<KcdbRules>(); }},
    {"PD", [] { return std::make_unique<KcpdRules>(); }},
    {"BS", [] { return std::make_unique<BsbyRules>(QStringLiteral("BS")); }},
    {"BY", [] { return std::make_unique<BsbyRules>(QStringLiteral("BY")); }},
    {"XS", [] { return std::make_unique<SpxsRules>(); }},
    {"XT", [] { return std::make_unique<XsthRules>(); }},
};

class LineWrites : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        openingStock("A", "100001", "10", "4");
    }
    // "price|qty|amount" of the lines under the number.
    QStringList lines(const DocumentKind &k, const QString &number)
    {
        return rows(QStringLiteral("select %1,%2,%3 from %4 where gl_djh=? order by id")
                        .arg(QLatin1String(k.storage.linePrice), QLatin1String(k.storage.lineQty),
                             QLatin1String(k.storage.lineAmount), QLatin1String(k.storage.lines)),
                    {number},
                    {QLatin1String(k.storage.linePrice), QLatin1String(k.storage.lineQty),
                     QLatin1String(k.storage.lineAmount)});
    }
    qint64 lastLine(const DocumentKind &k)
    {
        return value(QStringLiteral("select max(id) from %1").arg(QLatin1String(k.storage.lines))).toLongLong();
    }
    static DocTarget targetOf(const KindCase &c)
    {
        return {QString::fromLatin1(c.prefix) + "26030110001", "2026-03-01", "100001", "100001"};
    }
    // The lines' document saved as pending.
    static void pendingHeader(const DocumentKind &k, const QString &number)
    {
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3) values (?,?,0)")
                    .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.date), QLatin1String(k.storage.status)),
                {number, "2026-03-01"});
    }
};

}  // namespace

// A new draft line, a changed one and a changed line of a pending
// document, of every kind with its own columns.
TEST_F(LineWrites, EveryKindsWritersWriteItsLines)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.prefix);
        const std::unique_ptr<KindRules> rules = c.rules();
        const DocumentKind &k = rules->kind();
        const DocTarget target = targetOf(c);
        const QString number = addDraftLine(*rules, "admin", target, "A", {Decimal(2), Decimal(3), Decimal(6), "n"});
        EXPECT_EQ(number, target.number);
        ASSERT_EQ(lines(k, number).size(), 1);
        EXPECT_TRUE(lines(k, number).first().startsWith("3|2|")) << lines(k, number).first().toStdString();
        const qint64 id = lastLine(k);
        EXPECT_TRUE(editDraftLine(*rules, "admin", id, {Decimal(4), Decimal(3), Decimal(12), "m"}));
        EXPECT_TRUE(lines(k, number).first().startsWith("3|4|")) << lines(k, number).first().toStdString();
        pendingHeader(k, number);
        EXPECT_TRUE(succeeded(editPendingLine(*rules, "admin", id, {Decimal(5), Decimal(3), Decimal(15), "p"})));
        EXPECT_TRUE(lines(k, number).first().startsWith("3|5|")) << lines(k, number).first().toStdString();
    }
}

// An amount (or a quantity) beyond what the database keeps exactly: every
// writer of every kind refuses it with the range message of the imports,
// the field named, and writes nothing.
TEST_F(LineWrites, ALineAmountOutOfRangeIsRefusedByEveryWriter)
{
    const QString range = db::exactRangeText(db::currentDialect());
    const QString amountRefusal = QStringLiteral("金额超出了数据库能准确保存的范围（%1），不能保存！").arg(range);
    const QString qtyRefusal = QStringLiteral("数量超出了数据库能准确保存的范围（%1），不能保存！").arg(range);
    const Decimal huge = *Decimal::parse("123456789012345678901234");  // 24 digits: beyond both databases
    const struct {
        LineValues values;
        QString refusal;
    } outOfRange[] = {{{Decimal(1), Decimal(3), huge, "x"}, amountRefusal},
                      {{huge, Decimal(3), Decimal(3), "x"}, qtyRefusal}};
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.prefix);
        const std::unique_ptr<KindRules> rules = c.rules();
        const DocumentKind &k = rules->kind();
        const DocTarget target = targetOf(c);
        const QString number = addDraftLine(*rules, "admin", target, "A", {Decimal(2), Decimal(3), Decimal(6), "n"});
        const qint64 id = lastLine(k);
        const QStringList before = lines(k, number);
        for (const auto &o : outOfRange) {
            EXPECT_EQ(lineValuesRefusal(o.values), o.refusal);
            try {
                addDraftLine(*rules, "admin", target, "A", o.values);
                ADD_FAILURE() << "added";
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), o.refusal);
            }
            EXPECT_THROW(editDraftLine(*rules, "admin", id, o.values), DbError);
            EXPECT_THROW(Basket(*rules, "admin").add("A", o.values), DbError);
        }
        pendingHeader(k, number);
        EXPECT_EQ(editPendingLine(*rules, "admin", id, outOfRange[0].values).message(), amountRefusal);
        EXPECT_EQ(lines(k, number), before);
        EXPECT_EQ(value("select count(*) from jxc_tempspxf"), "0");
    }
}
