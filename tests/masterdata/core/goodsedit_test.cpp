// Saving new and modified goods items: the opening stock, the checks, the
// code change across every table that holds goods codes, the picture.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "goodseditops.h"
#include "goodspictures.h"
#include "masterdatafixture.h"
#include "runtime.h"

namespace {

class GoodsEdit : public MasterdataTest {
protected:
    // The smallest input that the save accepts; each test then changes just the fields it is
    // about. classSn and classCid name the same class and have to be set together, since the goods
    // row stores both.
    GoodsInput item(const QString &code, const QString &name)
    {
        GoodsInput in;
        in.classSn = "1000";
        in.classCid = 2;
        in.code = code;
        in.name = name;
        in.unit = "台";
        return in;
    }
    // A picture file of the given format in the test folder.
    QString pictureFile(const QString &name, const char *format)
    {
        // Unequal sides let the size check notice swapped dimensions.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = folder()->file(name);
        // The format argument wins over the file suffix, so a name ending in .jpg can hold PNG
        // data. The folder in the path must exist already, as save does not create it.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
};

}  // namespace

// item() sets no opening quantity, and the rows must appear all the same: later changes of stock
// and opening stock find them by goods code and warehouse.
TEST_F(GoodsEdit, NewItemWithQuantityZeroStillGetsItsStockRowAndOpeningRow)
{
    ASSERT_TRUE(succeeded(addGoodsItem(item("10000001", "螺丝"), "100001", "主仓库").outcome));
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='10000001'"), "0|0");
    EXPECT_EQ(count("select count(*) from jxc_kcsp where g_sn='10000001'"), 1);
    EXPECT_EQ(row("select gl_flag,gl_djh,ck_sn,ck_name,ghs_name,gl_sl,gl_kc,gl_kczje,a_name,gl_checker from jxc_goodslist "
                  "where g_sn='10000001'"),
              "qc||100001|主仓库|期初建账|0|0|0|admin|admin");
    EXPECT_EQ(count("select count(*) from jxc_goodslist where g_sn='10000001'"), 1);
    EXPECT_EQ(row("select g_kc,g_jm,g_jy,g_dzll,gc_cid,gc_sn,ghs_sn from jxc_goods where g_sn='10000001'"),
              "0|LS|0|1|2|1000|100001");
}

// The one purchase price fills all four price columns of the goods row and the cost of the stock
// row. The ledger amount is 5 * 3.5 = 17.5, which is also the stock value after the booking.
TEST_F(GoodsEdit, OpeningStockBooksQuantityAtThePurchasePrice)
{
    GoodsInput in = item("A1", "扳手");
    in.openingQty = Decimal::fromString("5");
    in.purchasePrice = Decimal::fromString("3.5");
    ASSERT_TRUE(succeeded(addGoodsItem(in, "100001", "主仓库").outcome));
    EXPECT_EQ(row("select g_kc,g_jj,g_scjj,g_cbj,g_pjjj from jxc_goods where g_sn='A1'"), "5|3.5|3.5|3.5|3.5");
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A1'"), "5|3.5");
    EXPECT_EQ(row("select gl_dj,gl_sl,gl_zje,gl_sysl,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,gl_sqje from jxc_goodslist "
                  "where g_sn='A1'"),
              "3.5|5|17.5|5|5|3.5|17.5|0|0");
}

// Each case spoils one field of an otherwise valid item, so the message can come only from that
// check.
TEST_F(GoodsEdit, RefusedItemsWriteNothing)
{
    addItem("X1", "旧");
    struct Case {
        const char *name;
        std::function<void(GoodsInput &)> change;
        const char *message;
    };
    // The code is trimmed before it is checked: two blanks count as missing, and " X1 " collides
    // with the existing X1.
    const Case cases[] = {
        {"no class", [](GoodsInput &in) { in.classSn.clear(); }, "类别名称必须填写！"},
        {"no code", [](GoodsInput &in) { in.code = "  "; }, "商品编号必须填写！"},
        {"no name", [](GoodsInput &in) { in.name.clear(); }, "商品名称必须填写！"},
        {"the add-unit item", [](GoodsInput &in) { in.unit = kAddUnitItem; }, "商品单位错误，请重新填写！"},
        {"code taken", [](GoodsInput &in) { in.code = " X1 "; }, "商品编号已经存在，请重新输入！"},
        {"code with a path", [](GoodsInput &in) { in.code = "../x"; }, "商品编号不能包含“/”、“\\”或“..”，请重新输入！"},
        {"minimum stock not a number", [](GoodsInput &in) { in.minStock = "12a"; }, "库存下限必须是整数！"},
        {"negative opening stock", [](GoodsInput &in) { in.openingQty = Decimal::fromString("-0.01"); },
         "期初库存不能小于0！"},
    };
    // One snapshot around the whole loop is enough, because a write by any of the cases would
    // still show at the end.
    const auto before = snapshot();
    for (const Case &c : cases) {
        GoodsInput in = item("N1", "新");
        c.change(in);
        EXPECT_EQ(addGoodsItem(in, "100001", "主仓库").outcome.message(), c.message) << c.name;
    }
    EXPECT_EQ(snapshot(), before);
}

// Components picked before the item has its code wait in jxc_plxx under a temporary g_sn. Saving a
// composite item moves them to the new code; saving a plain item deletes them.
TEST_F(GoodsEdit, StagedComponentsMoveToTheNewCodeOrAreDropped)
{
    addItem("P1", "配件");
    const QString owner = scratchGoodsOwner("admin");
    auto stage = [&] {
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,'P1',2,'admin')", {owner});
        // Same g_sn as the row above and only a_name differs, so the save has to select by
        // operator as well as by owner.
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl,a_name) values (?,'P1',1,'other')", {owner});
    };
    stage();
    GoodsInput composite = item("K1", "成品");
    composite.composite = true;
    ASSERT_TRUE(succeeded(addGoodsItem(composite, "100001", "主仓库").outcome));
    // Ordered by id, the order of insertion, so the row staged by admin comes first.
    EXPECT_EQ(column("select g_sn || ':' || a_name from jxc_plxx order by id"),
              (QStringList{"K1:admin", owner + ":other"}));

    // Removes the row moved to K1 and the one left by the other operator, so the second half sees
    // only freshly staged rows.
    execSql("delete from jxc_plxx");
    stage();
    ASSERT_TRUE(succeeded(addGoodsItem(item("K2", "单品"), "100001", "主仓库").outcome));
    EXPECT_EQ(column("select a_name from jxc_plxx"), QStringList{"other"}) << "another operator's rows stay";
}

// Whatever the source format, the stored file is a JPEG of the same size. The flag beside the path
// tells the two kinds of source apart: with true, as for the camera's photo, the source file is
// gone after the save.
TEST_F(GoodsEdit, PictureIsStoredAsJpegUnderTheCodeAtSave)
{
    for (const char *format : {"PNG", "BMP", "JPG"}) {
        SCOPED_TRACE(format);
        const QString code = QString("PIC-") + format;
        GoodsInput in = item(code, "图");
        ASSERT_TRUE(succeeded(
            addGoodsItem(in, "100001", "主仓库", {pictureFile(QString("src.") + format, format), false}).outcome));
        // The reader reports the format it finds in the data, so a PNG merely copied under the new
        // name would not pass as jpeg.
        QImageReader stored(goodsPicturePath(code));
        EXPECT_EQ(stored.format(), "jpeg");
        EXPECT_EQ(stored.size(), QSize(8, 6));
    }
    EXPECT_FALSE(QFile::exists(pictureFolder() + "/jxc.bmp"));

    // The camera's photo is moved under the code.
    QDir().mkpath(pictureFolder());
    const QString pending = pictureFile("picture/jxc.jpg", "JPG");
    ASSERT_TRUE(succeeded(addGoodsItem(item("CAM", "拍"), "100001", "主仓库", {pending, true}).outcome));
    EXPECT_TRUE(QFile::exists(goodsPicturePath("CAM")));
    EXPECT_FALSE(QFile::exists(pending));
}

// The suffix says JPEG but the content is plain text, so the refusal has to come from reading the
// file. No goods row may be left behind.
TEST_F(GoodsEdit, UnreadablePictureRefusesTheSave)
{
    QFile f(folder()->file("not-a-picture.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
    // Flushes the text to disk before the save opens the file by name.
    f.close();
    const GoodsSaveResult r = addGoodsItem(item("B1", "坏图"), "100001", "主仓库", {f.fileName(), false});
    EXPECT_TRUE(r.outcome.message().startsWith("图片文件无法读取：")) << r.outcome.message().toStdString();
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn='B1'"), 0);
}

// goodsCodeColumns() drives both the setup and the checks, so a table added to that list is tested
// without further work here.
TEST_F(GoodsEdit, CodeChangeReachesEveryTableThatHoldsGoodsCodes)
{
    addItem("OLD", "旧编号", "1000", "2", "4");
    // One row with the old code in every such table, and one with another
    // code that must stay.
    for (const auto &[table, col] : goodsCodeColumns()) {
        // Only the code column is filled. The ledger and stock tables then hold two OLD rows, this
        // one and the one addItem wrote, and both must move.
        execSql(QString("insert into %1 (%2) values ('OLD')").arg(table, col));
        execSql(QString("insert into %1 (%2) values ('KEEP')").arg(table, col));
    }
    const QStringList tables = [] {
        QStringList t;
        for (const auto &[table, col] : goodsCodeColumns())
            t << table + "." + col;
        return t;
    }();
    // The loops cannot notice a column that is missing from goodsCodeColumns() itself, so the
    // important ones are named here.
    for (const char *expected : {"jxc_goodslist.g_sn", "jxc_jhsp.g_sn", "jxc_bssp.g_sn", "jxc_bysp.g_sn",
                                 "jxc_plxx.pl_gsn", "jxc_khbj.g_sn", "jxc_tm.g_sn", "jxc_tempspxf.g_sn", "jxc_kcsp.g_sn"})
        EXPECT_TRUE(tables.contains(expected)) << expected;

    QDir().mkpath(pictureFolder());
    const QString oldPicture = pictureFile("picture/OLD.jpg", "JPG");
    QFile oldFile(oldPicture);
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    // Windows does not rename a file that is still open, and the save below has to rename this
    // one.
    oldFile.close();
    // A picture a deleted item left under the new code gives way to the
    // renamed one.
    pictureFile("picture/NEW.jpg", "PNG");
    const std::optional<GoodsRecord> rec = readGoodsRecord(goodsId("OLD"));
    ASSERT_TRUE(rec);
    // Starting from the stored record means that the code and the composite flag are the only
    // fields this save changes.
    GoodsInput in = rec->input;
    in.code = "NEW";
    in.composite = true;  // keeps its bill of materials
    ASSERT_TRUE(succeeded(modifyGoodsItem(rec->id, in, {}).outcome));

    for (const auto &[table, col] : goodsCodeColumns()) {
        EXPECT_EQ(count(QString("select count(*) from %1 where %2='OLD'").arg(table, col)), 0) << table.toStdString();
        // At least one, not exactly one, because some tables already held a row from addItem. KEEP
        // was inserted once per column and must still be there once.
        EXPECT_GE(count(QString("select count(*) from %1 where %2='NEW'").arg(table, col)), 1) << table.toStdString();
        EXPECT_EQ(count(QString("select count(*) from %1 where %2='KEEP'").arg(table, col)), 1) << table.toStdString();
    }
    EXPECT_EQ(value("select g_sn from jxc_goods where id=?", {rec->id}), "NEW");
    EXPECT_FALSE(QFile::exists(goodsPicturePath("OLD")));
    QFile renamed(goodsPicturePath("NEW"));
    ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
    // NEW.jpg held PNG data before the save, so equal bytes prove that the old picture replaced it
    // and was not encoded again.
    EXPECT_EQ(renamed.readAll(), oldBytes);
}

// No goods item is called NEW, so the check for a taken code passes and the database itself stops
// the save. That surfaces as an exception, not as a refusal in the outcome, and the updates
// already made must be undone.
TEST_F(GoodsEdit, FailedCodeChangeLeavesEverythingAsItWas)
{
    addItem("OLD", "旧编号", "1000", "2", "4");
    // A stock row already under the new code in the same warehouse makes the
    // cascade fail at the stock table, after the ledger was moved.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('NEW','100001',0)");
    // Taken after the blocking stock row was inserted, which therefore has to survive too.
    const auto before = snapshot();
    const std::optional<GoodsRecord> rec = readGoodsRecord(goodsId("OLD"));
    GoodsInput in = rec->input;
    in.code = "NEW";
    EXPECT_ANY_THROW(modifyGoodsItem(rec->id, in, {}));
    EXPECT_EQ(snapshot(), before);
}

// The record read at opening holds stock 2 and cost 4, which are out of date by the time of the
// save. Posted values are written only if GoodsPostedChanges marks them, so a save of the name
// must not bring the old figures back.
TEST_F(GoodsEdit, ModifyLeavesPostedValuesAloneUnlessChanged)
{
    addItem("M1", "改", "1000", "2", "4");
    const std::optional<GoodsRecord> rec = readGoodsRecord(goodsId("M1"));
    // A posting moves stock and cost while the dialog is open.
    execSql("update jxc_goods set g_kc=7,g_pjjj=4.25,g_scjj=4.5 where g_sn='M1'");
    GoodsInput in = rec->input;
    in.name = "改名";
    ASSERT_TRUE(succeeded(modifyGoodsItem(rec->id, in, {}).outcome));
    // The short code g_jm follows the new name, while the three posted values stay as the posting
    // left them.
    EXPECT_EQ(row("select g_name,g_jm,g_kc,g_pjjj,g_scjj from jxc_goods where g_sn='M1'"), "改名|GM|7|4.25|4.5");

    in.averageCost = Decimal::fromString("5.125");
    GoodsPostedChanges changes;
    // Only the average cost is marked: 5.125 is stored rounded to two decimals as 5.13, and the
    // stock stays 7 although the input still says 2.
    changes.averageCost = true;
    ASSERT_TRUE(succeeded(modifyGoodsItem(rec->id, in, changes).outcome));
    EXPECT_EQ(row("select g_kc,g_pjjj from jxc_goods where g_sn='M1'"), "7|5.13");
}

TEST_F(GoodsEdit, ModifyChecksTheCodeAgainstOtherItemsOnly)
{
    addItem("C1", "甲");
    addItem("C2", "乙");
    const std::optional<GoodsRecord> rec = readGoodsRecord(goodsId("C1"));
    GoodsInput in = rec->input;
    EXPECT_TRUE(succeeded(modifyGoodsItem(rec->id, in, {}).outcome)) << "its own code is no conflict";
    in.code = "C2";
    EXPECT_EQ(modifyGoodsItem(rec->id, in, {}).outcome.message(), "商品编号已存在！");
    // The refused save left C2 in the input, so the code has to be set back before the next one.
    in.code = "C1";
    in.composite = false;
    // Gives C1 a component that the save as a plain item has to remove.
    execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('C1','C2',1)");
    ASSERT_TRUE(succeeded(modifyGoodsItem(rec->id, in, {}).outcome));
    EXPECT_EQ(count("select count(*) from jxc_plxx where g_sn='C1'"), 0) << "not composite: its bill of materials goes";
}
