// The goods import written in sets against the same import written row by
// row: the same goods, stock, ledger and name-list rows, the same refusals
// in the preview and the same summary, with sets small enough that refused
// rows, a row the database refuses and the set boundaries meet.

#include <functional>

#include "datamodule.h"
#include "masterdatafixture.h"
#include "masterimport.h"
#include "schema_build.h"
#include "testdb.h"
#include "transaction.h"

namespace {

struct ImportCase {
    const char *name;
    ImportSheet sheet;
    bool autoNumber = false;
    bool uniqueNames = false;
    // What is there before the preview (goods, ledger rows).
    std::function<void()> setUp = {};
    // What another workstation writes between the preview and the run.
    std::function<void()> meanwhile = {};
};

struct ImportRun {
    QStringList preview;
    QString summary;
    QMap<QString, QStringList> tables;
};

class GoodsImport : public MasterdataTest {
protected:
    GoodsImportOptions options(const ImportCase &c)
    {
        GoodsImportOptions o;
        o.classSn = "1000";
        o.classCid = "2";
        o.autoNumber = c.autoNumber;
        o.uniqueNames = c.uniqueNames;
        o.warehouseSn = "100001";
        o.warehouseName = "主仓库";
        return o;
    }

    // Every table but the log without its keys (the server's sequences do
    // not go back with an undone import), rows in key order.
    QMap<QString, QStringList> tables()
    {
        QStringList keys;
        for (const QString &t : allTableNames())
            keys << t + ".id";
        return snapshot(keys);
    }

    // The import run inside a part of the transaction that is undone
    // afterwards, so that the next way of writing starts from the same
    // tables.
    ImportRun importOnce(const ImportCase &c, const GoodsImportWriting &writing)
    {
        Savepoint undone;
        MasterImport import(MasterImportTarget::Goods);
        import.setGoodsWriting(writing);
        import.setSheet(c.sheet);
        import.buildPreview(true, options(c));
        if (c.meanwhile)
            c.meanwhile();
        ImportRun out;
        out.summary = import.run(options(c)).message();
        for (const ImportPreviewRow &p : import.preview())
            out.preview << p.text + "=" + p.status;
        out.tables = tables();
        return out;
    }
};

const QStringList kCaptions{"商品编号", "商品名称", "单位", "规格型号", "期初库存", "所在货架", "备注"};

}  // namespace

TEST_F(GoodsImport, InSetsWritesWhatRowByRowWrites)
{
    const QList<ImportCase> cases{
        {"new goods, opening stock, refusals",
         {kCaptions,
          {{"A1", "甲", "新单位", "大号", "2.5", "A区", "备注一"},
           {"A2", "乙", "新单位", "", "3", "", ""},
           {"A1", "重复编号", "另一单位", "", "1", "", ""},
           {"E1", "已有编号", "新单位", "", "1", "", ""},
           {"A3", "坏数量", "坏单位", "", "abc", "", ""},
           {"A4", "负数", "", "", "-2", "", ""},
           {"", "无编号", "10", "", "4", "B区", ""},
           {"a/b", "坏编号", "又一单位", "", "1", "", ""},
           {"a/c", "坏编号二", "新单位", "", "1", "", ""},
           {"A5", "甲", "个", "", "0.333", "", "同名"}}},
         false,
         false,
         [this] { addItem("E1", "已有"); }},
        {"the next code counts the codes the set has not written yet",
         {kCaptions,
          {{"200001", "六位", "", "", "1", "", ""},
           {"", "无编号", "", "", "1", "", ""},
           {"", "又无编号", "", "", "1", "", ""}}}},
        {"names unique",
         {kCaptions,
          {{"N1", "已有", "", "", "1", "", ""},
           {"N2", "新名", "", "", "1", "", ""},
           {"N3", "新名", "", "", "1", "", ""},
           {"N4", " 新名 ", "", "", "1", "", ""}}},
         false,
         true,
         [this] { addItem("E1", "已有"); }},
        {"numbering skips codes taken meanwhile",
         {kCaptions, {{"", "一", "", "", "1", "", ""}, {"", "二", "", "", "2", "", ""}, {"", "三", "", "", "", "", ""}}},
         true,
         false,
         [] {},
         [this] { addItem("20000002", "别人的"); }},
        {"a row the database refuses, its code used again after it",
         {kCaptions,
          {{"D1", "好", "单位甲", "", "1", "", ""},
           {"D2", "拒绝", "单位乙", "", "2", "", ""},
           {"D2", "接替", "单位乙", "", "3", "", ""},
           {"D3", "后来", "单位丙", "", "4", "", ""},
           {"D4", "再后来", "单位乙", "", "5", "", ""}}},
         false,
         false,
         [] {}},
        {"a code whose ledger holds rows of a deleted item",
         {kCaptions, {{"O1", "旧编号", "", "", "6", "", ""}, {"O2", "新编号", "", "", "7", "", ""}}},
         false,
         false,
         [] {
             execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,"
                     "gl_kczje) values ('cj','CJ1','2020-01-01','O1','100001',4,2.5,10,4,2.5,10)");
         }},
    };
    for (const ImportCase &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction setUp;  // never committed: the next case starts afresh
        if (c.setUp)
            c.setUp();
        // The database refuses one goods row of the fourth case.
        testdb::FailingTrigger refuse("before insert", "jxc_goods", "数据库拒绝", "new.g_name='拒绝'");
        const ImportRun alone = importOnce(c, {false, 1000});
        for (int rowsPerSet : {1000, 2}) {
            SCOPED_TRACE(rowsPerSet);
            const ImportRun sets = importOnce(c, {true, rowsPerSet});
            EXPECT_EQ(sets.preview, alone.preview);
            EXPECT_EQ(sets.summary, alone.summary);
            EXPECT_EQ(sets.tables, alone.tables);
        }
    }
}
