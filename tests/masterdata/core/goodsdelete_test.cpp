// Deleting goods items: refused while anything refers to them, whole
// otherwise.

#include <QDir>
#include <QFile>

#include "goodsdeleteops.h"
#include "goodspictures.h"
#include "masterdatafixture.h"

namespace {
// Puts a picture on disk beside the rows, because snapshot() compares tables and would not show
// whether a delete touched the file.
class GoodsDelete : public MasterdataTest {
protected:
    void putPicture(const QString &code)
    {
        // QFile::open does not create missing folders, so the picture folder must exist first.
        QDir().mkpath(pictureFolder());
        QFile f(goodsPicturePath(code));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};
}  // namespace

// One item serves all cases: each case adds a single reference, expects the refusal that belongs
// to it, and removes it again so that the next case meets only its own.
TEST_F(GoodsDelete, EveryKindOfReferenceRefusesTheItem)
{
    struct Case {
        const char *name;
        const char *statement;  // puts the reference to G1 in place
        const char *refusal;
    };
    // The ledger cases differ in gl_djh: a posted row puts its document number into the refusal,
    // while the carried-forward row has none, so nothing stands after the colon.
    const Case cases[] = {
        {"purchase line", "insert into jxc_jhsp (gl_djh,g_sn) values ('CJ26010110001','G1')",
         "该商品已发生过业务，单据号：CJ26010110001 不能删除！"},
        {"pending loss line", "insert into jxc_bssp (gl_djh,g_sn) values ('BS26010110001','G1')",
         "该商品已发生过业务，单据号：BS26010110001 不能删除！"},
        {"material of a processing document", "insert into jxc_scjgdpl (gl_djh,g_sn,pl_gsn) values ('JG1','P9','G1')",
         "该商品已发生过业务，单据号：JG1 不能删除！"},
        {"posted ledger row",
         "insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ghs_name) values ('xs','XS26010110001','G1','')",
         "该商品已发生过业务，单据号：XS26010110001 不能删除！"},
        {"carried-forward opening row",
         "insert into jxc_goodslist (gl_flag,gl_djh,g_sn,ghs_name) values ('qc','','G1','结转')",
         "该商品已发生过业务，单据号： 不能删除！"},
        {"customer quote", "insert into jxc_khbj (g_sn,kh_sn) values ('G1','100001')", "该商品已有客户报价，不能删除！"},
        {"label queue", "insert into jxc_tm (g_sn,tm_sl) values ('G1',1)", "该商品在条码打印队列中，不能删除！"},
    };
    addItem("G1", "有引用", "1000", "3", "2");
    putPicture("G1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql(c.statement);
        // Taken after the reference is in place, so the comparison below covers only what the
        // delete call did.
        const auto before = snapshot();
        const GoodsReference ref = deleteGoodsItem("G1");
        EXPECT_NE(ref.kind, GoodsReference::None);
        EXPECT_EQ(singleDeleteRefusalText(ref), c.refusal);
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(QFile::exists(goodsPicturePath("G1")));
        // Take the reference away for the next case.
        for (const char *t : {"jxc_jhsp", "jxc_bssp", "jxc_scjgdpl", "jxc_khbj", "jxc_tm"})
            execSql(QString("delete from %1").arg(t));
        // Keeps the opening row that addItem booked. The comparison is never true for a null
        // ghs_name, which is why the ledger cases fill that column.
        execSql("delete from jxc_goodslist where g_sn='G1' and ghs_name<>'期初建账'");
    }
}

// The opening row of the ledger does not count as business. G1 is also both a composite and a
// component here, and neither bill of materials row stops the delete.
TEST_F(GoodsDelete, ItemWithOnlyItsOpeningStockGoesWithAllItsRows)
{
    addItem("G1", "只有期初", "1000", "3", "2");
    addItem("G2", "成品");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('G1','G2',1)");
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('G2','G1',1)");
    putPicture("G1");
    EXPECT_EQ(deleteGoodsItem("G1").kind, GoodsReference::None);
    for (const char *sql :
         {"select count(*) from jxc_goods where g_sn='G1'", "select count(*) from jxc_kcsp where g_sn='G1'",
          "select count(*) from jxc_goodslist where g_sn='G1'",
          "select count(*) from jxc_plxx where g_sn='G1' or pl_gsn='G1'"})
        EXPECT_EQ(count(sql), 0) << sql;
    EXPECT_FALSE(QFile::exists(goodsPicturePath("G1")));
    // G2 shared both bill of materials rows with G1, yet its own goods row must stay.
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn='G2'"), 1);
}

// Five entries go in: B2 is held by a purchase line and 00000000 is built in, so three are
// deleted. B3 and B4 come after the refusals and show that the batch goes on.
TEST_F(GoodsDelete, BatchReportsEachRefusedItemAndGoesOn)
{
    for (const char *code : {"B1", "B2", "B3", "B4"})
        addItem(code, QString("批") + code);
    execSql("insert into jxc_jhsp (gl_djh,g_sn) values ('CJ26010110001','B2')");
    const BatchDeleteResult r = deleteGoodsBatch(
        {{"B1", "批B1"}, {"B2", "批B2"}, {"00000000", "优惠商品"}, {"B3", "批B3"}, {"B4", "批B4"}});
    EXPECT_EQ(r.deleted, 3);
    EXPECT_EQ(r.lines, (QStringList{"商品编号：B2 商品名称：批B2  已发生过业务，单据号：CJ26010110001 不能删除！",
                                    "商品编号：00000000 商品名称：优惠商品  为系统内置商品，不能删除！"}));
    EXPECT_EQ(batchDeleteSummary(r.deleted), "成功删除：3  个商品信息。");
    // 00000000 is in the table without this test adding it, so it belongs in the expected list.
    EXPECT_EQ(column("select g_sn from jxc_goods order by g_sn"), (QStringList{"00000000", "B2"}));
}
