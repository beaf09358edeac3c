/*
 * Builds classes and goods for the tests and reads back what was stored. Items go through
 * addGoodsItem, so they arrive with the stock and ledger rows of a real save, whereas classes are
 * inserted directly. An item's class must therefore exist before the item is added.
 */
#include "masterdatafixture.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "runtime.h"

void MasterdataTest::SetUp() { EngineTest::SetUp(); }

void MasterdataTest::TearDown()
{
    // Runs before the base class takes down what it set up.
    resetRuntime();
    EngineTest::TearDown();
}

void MasterdataTest::addClass(const QString &name, int key, int pid, const QString &sn)
{
    // The key is bound twice, as gc_key and as gc_cid.
    execSql("insert into jxc_goodsclass (gc_name,gc_key,gc_pid,gc_cid,gc_sn,gc_jm) values (?,?,?,?,?,'')",
            {name, key, pid, key, sn});
}

QString MasterdataTest::addItem(const QString &code, const QString &name, const QString &classSn, const QString &qty,
                                const QString &price)
{
    GoodsInput in;
    in.classSn = classSn;
    in.classCid = value("select gc_cid from jxc_goodsclass where gc_sn=?", {classSn}).toInt();
    in.code = code;
    in.name = name;
    in.unit = "个";
    in.openingQty = Decimal::fromString(qty);
    in.purchasePrice = Decimal::fromString(price);
    const GoodsSaveResult r = addGoodsItem(in, "100001", "主仓库");
    EXPECT_TRUE(succeeded(r.outcome));
    return r.code;
}

qint64 MasterdataTest::goodsId(const QString &code)
{
    return value("select id from jxc_goods where g_sn=?", {code}).toLongLong();
}

int MasterdataTest::count(const QString &sql, const QVariantList &params) { return value(sql, params).toInt(); }

QStringList MasterdataTest::column(const QString &sql, const QVariantList &params) { return getSqlColumn(sql, params); }

QStringList MasterdataTest::classTree()
{
    // The casts let numbers be joined as text, and coalesce keeps a null gc_sn from turning the
    // whole line null.
    return column("select gc_name || ' ' || cast(gc_key as varchar(12)) || ' ' || cast(gc_pid as varchar(12)) || ' ' "
                  "|| coalesce(gc_sn,'') from jxc_goodsclass order by gc_key");
}
