#include "bulkupdate.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "rowwalk.h"
#include "testfolder.h"
#include "transaction.h"

namespace {
QStringList walk(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    db::walkRows(db::currentConnection(), sql, params, [&](const db::RowCursor &r) {
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.integer(0))
                   .arg(QString::fromUtf8(r.text(1)), r.isNull(2) ? QStringLiteral("null") : r.number(2).toString(),
                        r.number(3).toString());
    });
    return out;
}
}  // namespace

using RowWalk = DbTest;

TEST_F(RowWalk, ReadsNumbersAsStoredAndKeepsTheOrder)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_walk (id %1, f %2, a %3, b %3)")
                .arg(db::columnType(schema::Type::Int, 0, d), db::columnType(schema::Type::VarChar, 8, d),
                     db::columnType(schema::Type::Numeric, 0, d)));
    execSql("insert into t_walk values (3,'cj',?,?)", {QStringLiteral("12.345678"), QStringLiteral("-0.000001")});
    execSql("insert into t_walk values (1,'xs',?,?)", {QVariant(), 20});
    execSql("insert into t_walk values (2,'中文',?,?)", {QStringLiteral("123456789.123456"), 0.1});
    EXPECT_EQ(walk("select id,f,a,b from t_walk where id<>? order by id", {qint64(-1)}),
              QStringList({"1|xs|null|20", "2|中文|123456789.123456|0.1", "3|cj|12.345678|-0.000001"}));
    EXPECT_EQ(walk("select id,f,a,b from t_walk where f=? order by id", {QStringLiteral("cj")}),
              QStringList({"3|cj|12.345678|-0.000001"}));
    EXPECT_THROW(walk("select nosuchcolumn from t_walk"), DbError);
}

TEST_F(RowWalk, BulkUpdateWritesEveryRowAcrossChunks)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_bulk (%1, a %2, b %2)")
                .arg(db::autoKeyDefinition(d), db::columnType(schema::Type::Numeric, 0, d)));
    for (int i = 0; i < 7; ++i)
        execSql("insert into t_bulk (a,b) values (0,0)");
    Transaction tx;
    {
        // Chunks of three rows on the server: two whole chunks and a rest.
        db::NumericColumnsUpdate up(db::currentConnection(), QStringLiteral("t_bulk"), {QStringLiteral("a"), QStringLiteral("b")}, 3);
        QSqlQuery ids = openSelectQuery("select id from t_bulk order by id");
        int n = 0;
        while (ids.next()) {
            ++n;
            const Decimal v[2] = {Decimal::fromUnits(n * 1234567), -Decimal(n)};
            up.add(ids.value(0).toLongLong(), v);
        }
        up.flush();
    }
    tx.commit();
    EXPECT_EQ(getSqlColumn("select " + db::numberText("a") + " || '/' || " + db::numberText("b") + " from t_bulk order by id"),
              QStringList({"1.234567/-1", "2.469134/-2", "3.703701/-3", "4.938268/-4", "6.172835/-5", "7.407402/-6",
                           "8.641969/-7"}));
}
