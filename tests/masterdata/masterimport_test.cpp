// The Excel imports of goods, suppliers and customers over workbooks that
// LibreOffice wrote (.xlsx and .xls of the same sources in files/) and that
// the tests write: mapping, preview, one transaction for the run with each
// row undone alone when refused, the stop, refusals with their reason,
// leading zeros, date cells, empty cells, formulas without their results,
// and the wizards driven offscreen with what they say of a bad workbook.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>

#include "combos.h"
#include "workprogressdialog.h"
#include "masterimportwizard.h"
#include "masterdatafixture.h"
#include "masterimport.h"
#include "masterimports.h"
#include "messages.h"
#include "testdb.h"
#include "workbookfile.h"

#include <xlsxwriter.h>

namespace {

QString fixture(const QString &name) { return QStringLiteral(JXC_IMPORT_FILES "/") + name; }

ImportSheet sheetOf(const QString &file)
{
    messages::Script script;
    const std::optional<ImportSheet> s = readImportWorkbook(QFileInfo(file).isAbsolute() ? file : fixture(file));
    EXPECT_TRUE(s.has_value()) << file.toStdString();
    return s.value_or(ImportSheet{});
}

QStringList statuses(const MasterImport &import)
{
    QStringList out;
    for (const ImportPreviewRow &p : import.preview())
        out << p.text + "=" + p.status;
    return out;
}

class MasterImportTest : public MasterdataTest {
protected:
    GoodsImportOptions goods(bool autoNumber = false)
    {
        GoodsImportOptions o;
        o.classSn = "1000";
        o.classCid = "2";
        o.autoNumber = autoNumber;
        o.warehouseSn = "100001";
        o.warehouseName = "主仓库";
        return o;
    }
};

// Every import reads the .xlsx and the .xls that LibreOffice wrote alike.
class WorkbookImport : public MasterImportTest, public ::testing::WithParamInterface<const char *> {
protected:
    QString file(const char *base) const { return QString::fromUtf8(base) + "." + GetParam(); }
};

}  // namespace

TEST_P(WorkbookImport, GoodsOfTheFirstSheetWithTheirOpeningStockAndABadRowRefused)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(sheetOf(file("import_goods")));
    // The first sheet in the workbook's order, not the first by name.
    ASSERT_EQ(import.sheet().columnCount(), 9);
    QStringList mapped;
    for (const ImportMappingRow &m : import.mapping())
        mapped << m.caption + ":" + m.field + (m.ticked ? "+" : "-");
    EXPECT_EQ(mapped,
              QStringList({"商品编号:g_sn+", "商品名称:g_name+", "单位:dw_name+", "规格型号:gg_name+", "期初库存:g_kc+",
                           "商品条码:g_sptm+", "进货日期:-", "备注:g_bz+", "所在货架:hj_name+"}));
    EXPECT_EQ(import.mappingCaption(), "请选择要导入的字段（共9个字段）");

    import.buildPreview(true, goods());
    // The row without a name is not previewed; apostrophes read "‘".
    EXPECT_EQ(import.previewCaption(), "选择要导入的 商品资料（共4条记录）");
    const MasterImportSummary s = import.run(goods());
    EXPECT_EQ(statuses(import), QStringList({"[000123]螺丝刀=导入成功", "[000456]扳手=导入成功",
                                             "[000789]坏数量=导入失败,期初库存必须是数字!", "[001000]钳子‘s=导入成功"}));
    EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入3条\r\n\r\n失败1条\r\n\r\n取消导入0条");

    // Leading zeros of codes and barcodes stay; a long number barcode reads
    // whole; a date cell reads as a date; an empty shelf cell stays empty.
    EXPECT_EQ(testdb::rows("select g_sn,g_name,dw_name,gg_name,g_kc,g_sptm,g_bz,hj_name,gc_sn,g_jj from jxc_goods "
                           "where gc_sn='1000' order by g_sn"),
              QStringList({"000123|螺丝刀|把|十字|12|0069012345|十字头|A区|1000|0",
                           "000456|扳手|把||3|6901234567890|2024-03-16||1000|0", "001000|钳子‘s|把||0|||B区|1000|0"}));
    EXPECT_EQ(testdb::rows("select g_sn,kc_sl from jxc_kcsp where ck_sn='100001' order by g_sn"),
              QStringList({"000123|12", "000456|3", "001000|0"}));
    EXPECT_EQ(testdb::rows("select g_sn,gl_flag,gl_sl,gl_kc,gl_zje,ghs_name from jxc_goodslist order by g_sn"),
              QStringList({"000123|qc|12|12|0|期初建账", "000456|qc|3|3|0|期初建账", "001000|qc|0|0|0|期初建账"}));
    // Names of the small lists are added once; the refused row adds none.
    EXPECT_EQ(count("select count(*) from jxc_ggxh where gg_name='十字'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_ggxh where gg_name='小号'"), 0);
    EXPECT_EQ(count("select count(*) from jxc_hjxx where hj_name='A区'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_hjxx where hj_name='B区'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_hjxx where hj_name=''"), 0);

    // A second run imports nothing twice: only the refused row is tried again.
    const MasterImportSummary again = import.run(goods());
    EXPECT_EQ(again.total, 1);
    EXPECT_EQ(again.failed, 1);
    EXPECT_EQ(count("select count(*) from jxc_goods where gc_sn='1000'"), 3);
}

TEST_P(WorkbookImport, SuppliersWithBlankAndRepeatedNamesRefused)
{
    MasterImport import(MasterImportTarget::Supplier);
    import.setSheet(sheetOf(file("import_suppliers")));
    import.buildPreview(true);
    const MasterImportSummary s = import.run();
    EXPECT_EQ(statuses(import), QStringList({"华东五金=导入成功", "  =导入失败,供货商名称不能为空!",
                                             "华东五金=导入失败,供货商已经存在!", "北方机电=导入成功"}));
    EXPECT_EQ(s.imported, 2);
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(testdb::rows("select ghs_name,ghs_lxr,ghs_tele,gt_name,z_name,ghs_note,ghs_jm from jxc_ghsxx "
                           "where ghs_name in ('华东五金','北方机电') order by ghs_sn"),
              QStringList({"华东五金|张三|0571-88886666|五金类|浙江|2024-03-15|HDWJ", "北方机电||010-5555||北京||BFJD"}));
    EXPECT_EQ(count("select count(*) from jxc_ghstype where gt_name='五金类'"), 1);
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name in ('浙江','北京')"), 2);
}

TEST_P(WorkbookImport, CustomersTakeAKnownLevelElseTheRetailLevel)
{
    MasterImport import(MasterImportTarget::Customer);
    import.setSheet(sheetOf(file("import_customers")));
    import.buildPreview(true);
    import.run();
    EXPECT_EQ(statuses(import), QStringList({"东方商店=导入成功", "西城超市=导入成功",
                                             "东方商店=导入失败,客户已经存在!", "南门小卖部=导入成功"}));
    EXPECT_EQ(testdb::rows("select kh_name,kt_sn,kt_name,kh_tele,kh_note from jxc_khxx "
                           "where kh_name in ('东方商店','西城超市','南门小卖部') order by kh_sn"),
              QStringList({"东方商店|1001|一级|0571-1000|2024-03-15", "西城超市|1000|零售客户|0010|",
                           "南门小卖部|1000|零售客户||"}));
    EXPECT_EQ(count("select count(*) from jxc_khtype"), 6);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, WorkbookImport, ::testing::Values("xlsx", "xls"));

TEST_F(MasterImportTest, UntickedAndHandMappedColumnsAreHonoured)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(sheetOf("import_goods.xlsx"));
    import.setTicked(4, false);  // 期初库存: the bad quantity is no longer read
    import.setTicked(8, false);  // 所在货架: the items get the default shelf
    import.setField(7, {});      // 备注 unmapped
    import.setField(6, "g_bz");  // 进货日期 into the note
    EXPECT_EQ(import.columnOf("g_kc"), -1);
    EXPECT_EQ(import.columnOf("g_bz"), 6);
    import.buildPreview(true, goods());
    const MasterImportSummary s = import.run(goods());
    EXPECT_EQ(s.imported, 4);
    EXPECT_EQ(testdb::rows("select g_sn,g_kc,hj_name,g_bz from jxc_goods where gc_sn='1000' order by g_sn"),
              QStringList(
                  {"000123|0|默认货架|2024-03-15", "000456|0|默认货架|", "000789|0|默认货架|", "001000|0|默认货架|"}));
}

TEST_F(MasterImportTest, DeselectedRowsAreCancelledAndRowsComeFromThePreview)
{
    MasterImport import(MasterImportTarget::Supplier);
    ImportSheet sheet;
    sheet.captions = {"供货商名称", "联系电话"};
    sheet.rows = {{"甲", "1"}, {"乙", "2"}, {"丙", "3"}};
    import.setSheet(sheet);
    import.buildPreview(true);
    import.preview()[1].selected = false;
    const MasterImportSummary s = import.run();
    EXPECT_EQ(s.message(), "导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入1条");
    EXPECT_EQ(column("select ghs_name from jxc_ghsxx where ghs_name in ('甲','乙','丙') order by ghs_sn"),
              QStringList({"甲", "丙"}));
    // Another run of its own (another operator) has its own mapping and
    // preview: this one's rows are untouched.
    MasterImport other(MasterImportTarget::Supplier);
    other.setSheet(ImportSheet{{"供货商名称"}, {{"丁"}}});
    other.buildPreview(false);
    EXPECT_EQ(import.preview().size(), 3);
    EXPECT_TRUE(import.preview()[0].selected);
    EXPECT_EQ(import.preview()[1].status, "");
}

TEST_F(MasterImportTest, AutomaticNumberingSkipsCodesTakenMeanwhile)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(ImportSheet{{"商品名称", "商品编号"}, { {"甲", "X1"}, {"乙", ""}, { "丙", "X3" } }});
    import.buildPreview(true, goods(true));
    QStringList shown;
    for (const ImportPreviewRow &p : import.preview())
        shown << p.text;
    EXPECT_EQ(shown, QStringList({"[20000001]甲", "[20000002]乙", "[20000003]丙"}));
    // Another workstation takes a proposed code before the import.
    addItem("20000002", "别人的");
    const MasterImportSummary s = import.run(goods(true));
    EXPECT_EQ(s.imported, 3);
    EXPECT_EQ(testdb::rows("select g_name,g_sn from jxc_goods where g_name in ('甲','乙','丙') order by g_sn"),
              QStringList({"甲|20000001", "乙|20000003", "丙|20000004"}));
}

TEST_F(MasterImportTest, FreeGoodsCodeCountsUpAtItsOwnLength)
{
    addItem("00010", "甲");
    addItem("00011", "乙");
    EXPECT_EQ(freeGoodsCode("00010"), "00012");
    EXPECT_EQ(freeGoodsCode("00009"), "00009");
}

TEST_F(MasterImportTest, GoodsRowsRefusedByTheirCheckLeaveNothingBehind)
{
    addItem("G1", "已有");
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "单位", "期初库存", "最低库存"},
                                { {"G1", "新的", "新单位", "1", ""},
                                  {"G2", "已有", "新单位", "1", ""},
                                  {"G3", "负数", "新单位", "-1", ""},
                                  {"G4", "下限", "新单位", "1", "1.5"},
                                  { "a/b",
                                    "坏编号",
                                    "新单位",
                                    "1",
                                    "" } }});
    GoodsImportOptions o = goods();
    o.uniqueNames = true;
    import.buildPreview(true, o);
    const auto before = snapshot();
    import.run(o);
    QStringList texts;
    for (const ImportPreviewRow &p : import.preview())
        texts << p.status;
    EXPECT_EQ(texts.mid(0, 4), QStringList({"导入失败,商品编号已经存在!", "导入失败,商品名称已经存在!",
                                            "导入失败,期初库存不能小于0!", "导入失败,最低库存必须是整数!"}));
    // The code check of the goods dialog runs inside the row's transaction,
    // after the unit was added: the unit goes with the row.
    EXPECT_TRUE(texts[4].startsWith("导入失败,")) << texts[4].toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MasterImportTest, AFailingStatementRefusesTheRowWhole)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "单位", "期初库存"}, { { "G1", "甲", "新单位", "2" } }});
    import.buildPreview(true, goods());
    const auto before = snapshot();
    {
        testdb::FailingTrigger fail("before insert", "jxc_goodslist", "ledger refused");
        const MasterImportSummary s = import.run(goods());
        EXPECT_EQ(s.failed, 1);
    }
    EXPECT_TRUE(import.preview()[0].status.startsWith("导入失败,")) << import.preview()[0].status.toStdString();
    EXPECT_EQ(snapshot(), before);
    // The same row goes in once the cause is gone.
    EXPECT_EQ(import.run(goods()).imported, 1);
    EXPECT_EQ(count("select count(*) from jxc_dw where dw_name='新单位'"), 1);
}

TEST_F(MasterImportTest, ShippedTemplatesCarryEveryFieldOfTheirImport)
{
    const QList<QPair<MasterImportTarget, QString>> templates{{MasterImportTarget::Goods, "商品信息模板.xlsx"},
                                                              {MasterImportTarget::Supplier, "供货商模板.xlsx"},
                                                              {MasterImportTarget::Customer, "客户模板.xlsx"}};
    for (const auto &[target, file] : templates) {
        messages::Script script;
        const std::optional<ImportSheet> sheet = readImportWorkbook(QStringLiteral(JXC_TEMPLATE_DIR "/") + file);
        ASSERT_TRUE(sheet.has_value()) << file.toStdString();
        MasterImport import(target);
        import.setSheet(*sheet);
        QStringList fields;
        for (const ImportMappingRow &m : import.mapping())
            if (m.ticked)
                fields << m.field;
        QStringList catalogue;
        for (const auto &field : import.catalogue())
            catalogue << field.first;
        EXPECT_EQ(fields, catalogue) << file.toStdString();
        EXPECT_EQ(sheet->rowCount(), 0);
    }
}

TEST_F(MasterImportTest, AFormulaWithoutItsResultFailsItsRowInsteadOfReadingEmpty)
{
    // As programs that write workbooks without computing them leave it: the
    // opening stock of G2 and the name of G3 are formulas with no result.
    QTemporaryDir dir;
    const QString path = dir.filePath("uncomputed.xlsx");
    ASSERT_TRUE(writeOneSheetWorkbook(
        path, textRow(1, {"商品编号", "商品名称", "单位", "期初库存"}) + textRow(2, {"G1", "甲", "个"}) +
                  sheetRow(3, {textCell("A3", "G2"), textCell("B3", "乙"), uncomputedCell("D3", "D2*2")}) +
                  sheetRow(4, {textCell("A4", "G3"), uncomputedCell("B4", "B3"), numberCell("D4", "1")}) +
                  sheetRow(5, {textCell("A5", "G4"), textCell("B5", "丁"), uncomputedCell("E5", "1")})));
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(sheetOf(path));
    import.buildPreview(true, goods());
    const MasterImportSummary s = import.run(goods());
    const QString refusal = "导入失败,单元格%1是公式，但文件中没有它的计算结果：请先在Excel中打开并保存该文件，再导入。";
    // A formula in a column that is not read (E) does not matter.
    EXPECT_EQ(statuses(import), QStringList({"[G1]甲=导入成功", "[G2]乙=" + refusal.arg("D3"),
                                             "[G3]=" + refusal.arg("B4"), "[G4]丁=导入成功"}));
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(column("select g_sn from jxc_goods where g_sn like 'G%' order by g_sn"), QStringList({"G1", "G4"}));
}

// openpyxl computes no formula and stores an empty result (<v></v>, <v/>):
// no result either, so the opening stock is not booked as 0 and the row
// whose name is a formula stays in the preview, failed with its note.
TEST_F(MasterImportTest, FormulasOfAnOpenpyxlWorkbookFailTheirRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("openpyxl.xlsx");
    ASSERT_TRUE(writeOpenpyxlWorkbook(
        path, {{openpyxlText("A1", "商品编号"), openpyxlText("B1", "商品名称"), openpyxlText("C1", "期初库存")},
               {openpyxlText("A2", "G1"), openpyxlText("B2", "甲"), openpyxlNumber("C2", "2")},
               {openpyxlText("A3", "G2"), openpyxlText("B3", "乙"), openpyxlFormula("C3", "C2*2")},
               {openpyxlText("A4", "G3"), openpyxlFormula("B4", "B3&\"丙\"", true), openpyxlNumber("C4", "1")}}));
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(sheetOf(path));
    import.buildPreview(true, goods());
    EXPECT_EQ(import.preview().size(), 3);
    const MasterImportSummary s = import.run(goods());
    const QString refusal = "导入失败,单元格%1是公式，但文件中没有它的计算结果：请先在Excel中打开并保存该文件，再导入。";
    EXPECT_EQ(statuses(import),
              QStringList({"[G1]甲=导入成功", "[G2]乙=" + refusal.arg("C3"), "[G3]=" + refusal.arg("B4")}));
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(column("select g_sn from jxc_goods where g_sn like 'G%' order by g_sn"), QStringList({"G1"}));
}

TEST_F(MasterImportTest, ARunIsOneTransactionThatAStopUndoesWhole)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "单位", "期初库存"},
                                { {"G1", "甲", "新单位", "1"},
                                  {"G2", "乙", "新单位", "2"},
                                  { "G3",
                                    "丙",
                                    "个",
                                    "3" } }});
    import.buildPreview(true, goods());
    const auto before = snapshot();
    QStringList heard;
    const MasterImportSummary stopped = import.run(goods(), [&heard](int done, int total) {
        heard << QStringLiteral("%1/%2").arg(done).arg(total);
        return done < 2;
    });
    EXPECT_EQ(heard, QStringList({"1/3", "2/3"}));
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.message(), kImportCancelledText);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(statuses(import), QStringList({"[G1]甲=", "[G2]乙=", "[G3]丙="}));

    const MasterImportSummary s = import.run(goods(), [](int, int) { return true; });
    EXPECT_EQ(s.imported, 3);
    EXPECT_EQ(count("select count(*) from jxc_dw where dw_name='新单位'"), 1);
}

TEST_F(MasterImportTest, ARowUndoneInsideTheRunTakesItsNewNamesWithIt)
{
    // The second row adds 单位二 and is then refused by the goods dialog's
    // code check: the third row adds the unit again, once.
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "单位"},
                                { {"G1", "甲", "单位一"},
                                  {"a/b", "乙", "单位二"},
                                  { "G3",
                                    "丙",
                                    "单位二" } }});
    import.buildPreview(true, goods());
    const MasterImportSummary s = import.run(goods());
    EXPECT_EQ(s.imported, 2);
    EXPECT_TRUE(import.preview()[1].status.startsWith("导入失败,")) << import.preview()[1].status.toStdString();
    EXPECT_EQ(column("select dw_name from jxc_dw where dw_name like '单位%' order by dw_sn"),
              QStringList({"单位一", "单位二"}));
    EXPECT_EQ(testdb::rows("select g_sn,dw_name from jxc_goods where g_sn in ('G1','G3') order by g_sn"),
              QStringList({"G1|单位一", "G3|单位二"}));
}

// ---- the wizards ---------------------------------------------------------

TEST_F(MasterImportTest, SupplierWizardOpensPreviewsAndImports)
{
    TF_Ghsgl_Import w;
    w.activate();
    messages::Script script;
    EXPECT_FALSE(w.btnMapNext->isEnabled());
    // A file that is no workbook.
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.xlsx"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    EXPECT_FALSE(w.openWorkbook(bad.fileName()));
    EXPECT_EQ(script.lastText(), QStringLiteral("无法读取Excel文件“%1”：文件不是有效的Excel工作簿。")
                                     .arg(QDir::toNativeSeparators(bad.fileName())));
    EXPECT_FALSE(w.btnMapNext->isEnabled());

    ASSERT_TRUE(w.openWorkbook(fixture("import_suppliers.xls")));
    EXPECT_EQ(w.mappingGrid()->rowCount(), 7);
    // Unticking a column unmaps it.
    w.mappingGrid()->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(w.import().columnOf("ghs_lxr"), -1);
    w.btnMapNext->click();
    EXPECT_EQ(w.previewGrid()->rowCount(), 4);
    w.btnImport->click();
    EXPECT_EQ(script.lastText(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n取消导入0条");
    EXPECT_EQ(w.previewGrid()->item(2, 3)->text(), "导入失败,供货商已经存在!");
    EXPECT_TRUE(w.importedSomething());
    EXPECT_EQ(value("select coalesce(ghs_lxr,'') from jxc_ghsxx where ghs_name='华东五金'"), "");
}

TEST_F(MasterImportTest, WizardWithNoMatchingCaptionsNamesTheCaptionItNeeds)
{
    TF_Khgl_Import w;
    w.activate();
    messages::Script script;
    w.import().setSheet(ImportSheet{{"名称", "电话"}, {{"甲", "1"}}});
    w.btnMapNext->setEnabled(true);
    w.btnMapNext->click();
    EXPECT_EQ(w.previewGrid()->rowCount(), 0);
    w.btnImport->setEnabled(true);
    w.btnImport->click();
    const QString missing = "工作表第1行的列标题中没有“客户名称”，不能进行导入操作！\r\n\r\n"
                            "请按软件提供的Excel模板，在第一行写上各列的标题后再导入。";
    EXPECT_EQ(script.texts(), QStringList({missing, missing}));
    // The column mapped by hand makes the rows.
    w.import().setField(0, "kh_name");
    w.btnMapNext->click();
    EXPECT_EQ(w.previewGrid()->rowCount(), 1);
    // The caption there, its column not chosen.
    w.import().setSheet(ImportSheet{{"客户名称", "电话"}, {{"甲", "1"}}});
    w.import().setTicked(0, false);
    EXPECT_EQ(w.import().missingNameText(), "没有选择导入“客户名称”列，不能进行导入操作！");
}

TEST_F(MasterImportTest, GoodsWizardChoosesALeafCategoryAndImportsIntoTheWarehouse)
{
    addClass("五金", 3, 1, "1001");
    addClass("手动工具", 4, 3, "1001100");
    TF_Spxxgl_Import w;
    w.activate();
    messages::Script script;
    // 准备开始: the first category without subcategories is chosen.
    w.btnStart->click();
    ASSERT_TRUE(w.btnCategoryNext->isEnabled());
    EXPECT_FALSE(w.chooseCategory(3));  // has a subcategory
    EXPECT_FALSE(w.btnCategoryNext->isEnabled());
    ASSERT_TRUE(w.chooseCategory(4));
    w.btnCategoryNext->click();
    EXPECT_FALSE(w.btnMapNext->isEnabled());
    ASSERT_TRUE(w.openWorkbook(fixture("import_goods.xlsx")));
    w.autoNumberBox()->setChecked(true);
    w.btnMapNext->click();
    EXPECT_EQ(w.previewGrid()->item(0, 2)->text(), "[40000001]螺丝刀");
    EXPECT_EQ(currentComboKey(w.warehouseCombo()), "100001");
    w.btnImport->click();
    EXPECT_EQ(script.lastText(), "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入3条\r\n\r\n失败1条\r\n\r\n取消导入0条");
    EXPECT_EQ(column("select g_sn from jxc_goods where gc_sn='1001100' order by g_sn"),
              QStringList({"40000001", "40000002", "40000004"}));
}

// What the wizards say of a workbook they cannot take: the reader's own
// reason, the caption that is missing, the captions below a title row.
TEST_F(MasterImportTest, WizardsSayWhatIsWrongWithTheWorkbook)
{
    QTemporaryDir dir;
    const QString noName = dir.filePath("no_name.xlsx");
    ASSERT_TRUE(writeOneSheetWorkbook(noName, textRow(1, {"商品编号", "单位"}) + textRow(2, {"G1", "个"})));
    // A title merged across the table above the captions, as it is often
    // typed in.
    auto titled = [&dir](const char *name, const QStringList &captions) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(captions.size() - 1), "2024年资料", nullptr);
        for (int c = 0; c < captions.size(); ++c) {
            worksheet_write_string(sheet, 1, lxw_col_t(c), captions[c].toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, 2, lxw_col_t(c), "甲", nullptr);
        }
        EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
        return path;
    };
    const QString protectedFile = QStringLiteral(JXC_EXCEL_FILES "/excel_protected.xlsx");
    const QString missingHead = "工作表第1行的列标题中没有“%1”，不能进行导入操作！\r\n\r\n";
    const QString titleRow = "“%1”在第2行：请删除它上面的行（例如合并单元格的表头），使列标题位于第一行后再导入。";
    struct Case {
        const char *what;
        MasterImportTarget target;
        QString file;
        QString text;
    };
    const Case cases[] = {
        {"password", MasterImportTarget::Goods, protectedFile,
         QStringLiteral("无法读取Excel文件“%1”：工作簿受密码保护。请在Excel中打开它，取消密码后保存，再导入。")
             .arg(QDir::toNativeSeparators(protectedFile))},
        {"no name column", MasterImportTarget::Goods, noName,
         missingHead.arg("商品名称") + "请按软件提供的Excel模板，在第一行写上各列的标题后再导入。"},
        {"title row, goods", MasterImportTarget::Goods, titled("goods.xlsx", {"商品编号", "商品名称"}),
         missingHead.arg("商品名称") + titleRow.arg("商品名称")},
        {"title row, suppliers", MasterImportTarget::Supplier, titled("suppliers.xlsx", {"供货商名称", "联系人"}),
         missingHead.arg("供货商名称") + titleRow.arg("供货商名称")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MasterImportWizard w(c.target);
        w.activate();
        messages::Script script;
        if (w.openWorkbook(c.file))
            w.btnMapNext->click();
        EXPECT_EQ(script.texts(), QStringList({c.text}));
        EXPECT_TRUE(w.import().preview().isEmpty());
    }
}

TEST_F(MasterImportTest, ProgressDialogCountsTheRowsAndItsCancelStops)
{
    WorkProgressDialog dialog(nullptr);
    const WorkProgress report = dialog.callback();
    EXPECT_TRUE(report(1, 3));
    EXPECT_EQ(dialog.maximum(), 3);
    EXPECT_EQ(dialog.value(), 1);
    EXPECT_EQ(dialog.labelText(), "正在导入，已导入1条，共3条");
    dialog.cancel();
    EXPECT_FALSE(report(3, 3));
}

namespace {
using GoodsImport = MasterImportTest;

// A sheet of the whole height a workbook can have (1,048,576 rows), written
// as a spreadsheet program writes one: its used range declared ahead of the
// rows.
QString fullHeightSheet(const QString &path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "商品编号", nullptr);
    worksheet_write_string(sheet, 0, 1, "商品名称", nullptr);
    for (lxw_row_t r = 1; r < LXW_ROW_MAX; ++r) {
        worksheet_write_number(sheet, r, 0, double(r), nullptr);
        worksheet_write_string(sheet, r, 1, "螺丝刀", nullptr);
    }
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}
}  // namespace

// The goods, supplier and customer imports take at most 50,000 rows: a sheet
// of the whole height, or a .xls declaring 65,536 rows over six, is refused
// from its declared size before a row is read, in the words of the document
// imports' limit; one more row than the limit read from a sheet without a
// declared size is refused the same way, and the limit itself is taken.
TEST_F(GoodsImport, FullHeightSheetsAreRefusedBeforeTheirRowsAreRead)
{
    QTemporaryDir dir;
    const QString full = fullHeightSheet(dir.filePath("full.xlsx"));
    const QString tallXls = dir.filePath("tall.xls");
    {
        QFile f(tallXls);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bytes = xlsDeclaring(fixture("import_goods.xls"), 65536, 256);
        ASSERT_FALSE(bytes.isEmpty());
        f.write(bytes);
    }
    const QString refusal = "工作表中的数据超过了50000行，一次最多只能导入50000条%1资料，不能导入！\r\n\r\n"
                            "工作表记录的范围到第%2行：如果其中多是空行，请在Excel中删除这些空行后保存，再导入；"
                            "否则请把数据分到几个工作簿中，分几次导入。";
    const struct {
        MasterImportTarget target;
        QString file;
        QString text;
    } cases[] = {
        {MasterImportTarget::Goods, full, refusal.arg("商品").arg(1048576)},
        {MasterImportTarget::Supplier, full, refusal.arg("供货商").arg(1048576)},
        {MasterImportTarget::Customer, tallXls, refusal.arg("客户").arg(65536)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        MasterImportWizard w(c.target);
        w.activate();
        messages::Script script;
        EXPECT_FALSE(w.openWorkbook(c.file));
        EXPECT_EQ(script.texts(), QStringList({c.text}));
        EXPECT_FALSE(w.btnMapNext->isEnabled());
        EXPECT_EQ(w.mappingGrid()->rowCount(), 0);
    }

    // Read to one row beyond the limit where the file declares no size.
    MasterImport import(MasterImportTarget::Goods);
    ImportSheet sheet({"商品编号", "商品名称"}, {});
    for (int r = 0; r < kMaxMasterImportRows; ++r)
        sheet.rows << QStringList{QString::number(r), "螺丝刀"};
    EXPECT_EQ(import.tooManyRowsText(sheet), QString());
    sheet.rows << QStringList{"X", "螺丝刀"};
    EXPECT_EQ(import.tooManyRowsText(sheet), "工作表中的数据超过了50000行，一次最多只能导入50000条商品资料，不能导入！\r\n\r\n"
                                             "请把数据分到几个工作簿中，分几次导入。");
    sheet.rows.removeLast();
    sheet.beyondRowLimit = true;  // as the reader marks a sheet it stopped
    EXPECT_NE(import.tooManyRowsText(sheet), QString());
}
