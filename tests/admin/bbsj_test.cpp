// The report designer: the buttons of the templates, loading, the live
// preview on the account set's own documents, saving, and a template whose
// file is missing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "bbsj.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "messages.h"
#include "report.h"
#include "screenshot.h"
#include "templatedesign.h"

namespace {

// The band between the two "lines" marks is printed once for each document line, while the sum
// stands outside it and gives one total: a single line of 7 at 2 yields 合计 14.00.
const char *kReceipt = "<html><head><meta charset=\"utf-8\"><title>采购入库单</title></head><body>\n"
                       "<p>[comName] 采购入库单 [gl_djh]</p>\n"
                       "<table>\n<!-- lines -->\n<tr><td>[g_name]</td><td>[jh_sl:0.##]</td></tr>\n<!-- /lines -->\n</table>\n"
                       "<p>合计 [sum(jh_zje):0.00]</p>\n</body></html>\n";

// Gives each test a designer window over the account set that EngineTest prepares, plus helpers
// that write and read template files at the path the designer itself uses.
class Designer : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so this one has to stop
        // as well and not build a window without a set.
        if (IsSkipped())
            return;
        // Neither copying nor opening a file creates its folder, so this one is made before a test
        // places templates.
        QDir().mkpath(folder()->file("report"));
        window = std::make_unique<TF_Bbsj>();
        // With a runner that does nothing, a click returns at once and the test works on the edit
        // window through editWindow().
        window->runner = [](TF_BbsjEdit *) {};
    }
    void TearDown() override
    {
        // The window has to go while the set still stands; left to the fixture's destructor, it
        // would outlive the base TearDown.
        window.reset();
        EngineTest::TearDown();
    }
    void writeTemplate(const QString &base, const QByteArray &text) { writeTestFile(design::templateFile(base), text); }
    QString fileText(const QString &base)
    {
        QFile f(design::templateFile(base));
        // The marker keeps a file that cannot be opened apart from an empty one, so a comparison
        // with expected text fails visibly.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<none>");
    }
    std::unique_ptr<TF_Bbsj> window;
};

}  // namespace

TEST_F(Designer, ButtonsNameTheirOwnTemplatesOnly)
{
    struct Case {
        const char *base;
        const char *caption;
    } shown[] = {{"cgjh", "采购入库单"},       {"sctkd", "次品返工单"},       {"kcbjb", "库存报警表"},
                 {"bsby", "商品报损报溢单"},   {"fhdzd", "发货对账单"},       {"ygxxb", "员工信息表"},
                 {"spxs", "商品销售单"},       {"xsthhzb", "顾客退货汇总表"}, {"yskdjb", "应收款登记表"},
                 {"xsmlhzb", "销售毛利汇总表"}};
    for (const Case &c : shown) {
        // button() returns null for a template without a button, so the check has to stop the test
        // before the pointer is used.
        ASSERT_NE(window->button(c.base), nullptr) << c.base;
        EXPECT_EQ(window->button(c.base)->text(), QString::fromUtf8(c.caption));
    }
    // Never shown: the overflow print, which the loss print's button serves.
    EXPECT_EQ(window->button("bsby2"), nullptr);
}

// Every button opens the template the program ships for it, which previews
// without a notice.
TEST_F(Designer, EveryButtonOpensANonEmptyShippedTemplate)
{
    // The template's name is the file name without its last suffix, so cgjh.html serves "cgjh".
    // QFile::copy never overwrites, so a template already in place would fail here.
    for (const QFileInfo &f : QDir(QStringLiteral(JXC_REPORT_DIR)).entryInfoList({"*.html"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(f.filePath(), design::templateFile(f.completeBaseName())));
    int buttons = 0;
    for (const design::TemplateGroup &g : design::templateGroups())
        for (const design::TemplateButton &b : g.buttons) {
            SCOPED_TRACE((g.caption + " " + b.caption + " " + b.base).toStdString());
            // A new script for each button, so that texts() holds only the notices of this one
            // opening.
            messages::Script script;
            window->button(b.base)->click();
            TF_BbsjEdit *edit = window->editWindow();
            EXPECT_EQ(script.texts(), QStringList());
            EXPECT_EQ(edit->base(), b.base);
            EXPECT_FALSE(edit->editor->toPlainText().trimmed().isEmpty());
            // A template that does not parse is reported in the status line and not in a message,
            // so the empty script alone would not reveal it.
            EXPECT_FALSE(edit->statusLabel->text().startsWith("模板有误"));
            EXPECT_GE(edit->previewPages(), 1);
            if (b.base == "rktjb")
                shoot(edit, "bbsj_edit_rktjb");
            ++buttons;
        }
    // The groups hold 8, 18, 19, 12, 8, 8 and 5 buttons, 78 in all. The count also catches an
    // empty list, for which the loops would check nothing. Adding a template means changing this
    // number and the list in the next test.
    EXPECT_EQ(buttons, 78);
    shoot(window.get(), "bbsj", QSize(1100, 860));
}

// Every group with its buttons in order, as caption and template.
TEST(DesignerTemplates, EveryGroupListsItsTemplatesInOrder)
{
    QStringList shown;
    for (const design::TemplateGroup &g : design::templateGroups()) {
        QStringList buttons;
        for (const design::TemplateButton &b : g.buttons)
            buttons << b.caption + " " + b.base;
        // Each group becomes one string, so a button that is moved, renamed or given another
        // template shows up as a difference in its group's line.
        shown << g.caption + ": " + buttons.join(", ");
    }
    EXPECT_EQ(
        shown,
        (QStringList{
            "表单类: 采购入库单 cgjh, 采购退货单 cgth, 生产入库单 scrkd, 次品返工单 sctkd, 部门领用单 bmlyd, "
            "部门退回单 bmthd, 商品销售单 spxs, 顾客退货单 xsth",
            "入库管理类: 待审核采购单 cgjhdsh, 采购入库单据表 cgjhdjb, 采购入库汇总表 cgjhhzb, 采购入库明细表 cgjhmxb, "
            "采购退货待审核 cgthdsh, 采购退货单据表 cgthdjb, 采购退货汇总表 cgthhzb, 采购退货明细表 cgthmxb, "
            "生产入库待审核 scrkdsh, 生产入库单据表 scrkdjb, 生产入库汇总表 scrkhzb, 生产入库明细表 scrkmxb, "
            "生产退库待审核 sctkdsh, 生产退库单据表 sctkdjb, 生产退库汇总表 sctkhzb, 生产退库明细表 sctkmxb, "
            "入库统计表 rktjb, 退货统计表 thtjb",
            "出库管理类: 部门领用待审核 bmlydsh, 部门领用单据表 bmlydjb, 部门领用汇总表 bmlyhzb, 部门领用明细表 bmlymxb, "
            "部门退回待审核 bmthdsh, 部门退回单据表 bmthdjb, 部门退回汇总表 bmthhzb, 部门退回明细表 bmthmxb, "
            "出库统计表 cktjb, 退库统计表 tktjb, 部门领用综合表 bmlyzhb, 待审核销售单 spxsdsh, 商品销售据表 spxsdjb, "
            "商品销售汇总表 spxshzb, 商品销售明细表 spxsmxb, 顾客退货待审核 xsthdsh, 顾客退货单据表 xsthdjb, "
            "顾客退货汇总表 xsthhzb, 顾客退货明细表 xsthmxb",
            "库存管理类: 库存盘点待审核 kcpddsh, 库存盘点单据表 kcpddjb, 库存盘点明细表 kcpdmxb, 库存报警表 kcbjb, "
            "库存查询表 kccx, 库存盘点单 kcpdd, 库存调拨单 kcdbd, 库存调拨待审核 kcdbdsh, 库存调拨单据表 kcdbdjb, "
            "库存调拨汇总表 kcdbhzb, 库存调拨明细表 kcdbmxb, 商品报损报溢单 bsby",
            "统计报表类: 进销存明细表 jxcmxb, 进销存汇总表 jxchzb, 收货对账单 shdzd, 发货对账单 fhdzd, "
            "发货成本单据表 fhcbdjb, 发货成本汇总表 fhcbhzb, 销售毛利单据表 xsmldjb, 销售毛利汇总表 xsmlhzb",
            "往来账款类: 应收款登记表 yskdjb, 收款登记表 skdjb, 应收款汇总表 yshzb, 应付款登记表 yfkdjb, 付款登记表 fkdjb, "
            "应付款汇总表 yfkhzb, 应收款明细表 yskmxb, 应付款明细表 yfkmxb",
            "系统设置类: 商品信息表 spxx, 供货商信息表 ghsxx, 客户信息表 khxx, 仓库信息表 ckxxb, 员工信息表 ygxxb"}));
}

TEST_F(Designer, LoadsPreviewsWithTheNewestDocumentAndSaves)
{
    // The two purchases have different totals, 3 × 5 = 15 and 7 × 2 = 14, so the 14.00 expected
    // below proves that the later document was taken.
    addGoods("A", "乙商品");
    purchase("CJ26030110001", "2026-03-01", {{"A", "3", "5"}});
    purchase("CJ26030210001", "2026-03-02", {{"A", "7", "2"}});
    // The file has to be there before the click, because opening the window is what loads it.
    writeTemplate("cgjh", kReceipt);

    messages::Script script;
    window->button("cgjh")->click();
    TF_BbsjEdit *edit = window->editWindow();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(edit->base(), "cgjh");
    EXPECT_EQ(edit->editor->toPlainText(), QString::fromUtf8(kReceipt));
    EXPECT_EQ(edit->previewPages(), 1);
    EXPECT_TRUE(edit->previewText().contains("采购入库单 CJ26030210001")) << edit->previewText().toStdString();
    EXPECT_TRUE(edit->previewText().contains("合计 14.00"));
    // The status line names the document whose data fills the preview.
    EXPECT_TRUE(edit->statusLabel->text().contains("CJ26030210001"));

    // An edit shows in the preview; the file changes only on saving.
    QString changed = QString::fromUtf8(kReceipt);
    changed.replace("合计", "总金额");
    edit->editor->setPlainText(changed);
    // Called directly, so the check does not depend on when typing would bring the preview up to
    // date.
    edit->refreshPreview();
    EXPECT_TRUE(edit->previewText().contains("总金额 14.00"));
    EXPECT_EQ(fileText("cgjh"), QString::fromUtf8(kReceipt));
    EXPECT_TRUE(edit->save());
    EXPECT_EQ(fileText("cgjh"), changed);

    // The next print reads the saved template.
    report::Report print("cgjh");
    // The document number is supplied by hand because this report is made without the designer and
    // its preview data.
    print.setVariable("gl_djh", "X1");
    EXPECT_TRUE(print.plainText().contains("总金额"));

    // A text that does not parse keeps the last good preview and says why.
    edit->editor->setPlainText("<html><body><!-- lines --> open band</body></html>");
    // The band is opened but never closed, which is what makes this text unparsable.
    edit->refreshPreview();
    EXPECT_TRUE(edit->statusLabel->text().startsWith("模板有误："));
    EXPECT_TRUE(edit->previewText().contains("总金额 14.00"));
    // The parse error stays in the status line; a message box would interrupt the user in the
    // middle of typing.
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Designer, AMissingTemplateOpensEmptyWithANoticeAndIsCreatedBySaving)
{
    messages::Script script;
    window->button("kcbjb")->click();
    TF_BbsjEdit *edit = window->editWindow();
    // Exactly one notice, and the test stops otherwise, since lastText() needs a message to look
    // at.
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(
        script.lastText().startsWith("报表模板文件不存在：" + QDir::toNativeSeparators(design::templateFile("kcbjb"))));
    EXPECT_TRUE(edit->editor->toPlainText().isEmpty());
    // An empty text gives no page at all, and therefore the status below carries no page count;
    // with one paragraph it ends in "共 1 页".
    EXPECT_EQ(edit->previewPages(), 0);
    EXPECT_EQ(edit->statusLabel->text(), "没有可预览的数据，字段显示为空");
    // Opening alone must not create the file; only save() does.
    EXPECT_FALSE(QFile::exists(design::templateFile("kcbjb")));

    edit->editor->setPlainText("<html><body><p>库存报警 [comName]</p></body></html>");
    edit->refreshPreview();
    EXPECT_EQ(edit->previewPages(), 1);
    EXPECT_EQ(edit->statusLabel->text(), "没有可预览的数据，字段显示为空，共 1 页");
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(fileText("kcbjb"), "<html><body><p>库存报警 [comName]</p></body></html>");
    // Still the one notice from opening: neither the preview nor the saving added another.
    EXPECT_EQ(script.texts().size(), 1);
}

TEST_F(Designer, MasterListsPreviewTheirRows)
{
    addGoods("A", "乙商品");
    addGoods("B", "丙商品");
    writeTemplate(
        "spxx",
        "<html><body><p>商品</p><table><!-- lines --><tr><td>[g_sn]=[g_name]</td></tr><!-- /lines --></table></body></html>");
    // design() takes the caption and the template directly, without going through a button.
    window->design("商品信息表", "spxx");
    const QString text = window->editWindow()->previewText();
    // Two goods and one band give two rows, each filled from its own record.
    EXPECT_TRUE(text.contains("A=乙商品")) << text.toStdString();
    EXPECT_TRUE(text.contains("B=丙商品"));
}

TEST_F(Designer, TheLabelTemplatePreviewsTheGoodsThatHaveABarcode)
{
    addGoods("A", "乙商品");
    addGoods("B", "丙商品");
    // Only A receives a barcode; B stays without one and has to be missing from the rows.
    execSql("update jxc_goods set g_sptm='6901234567892',g_sj=3 where g_sn='A'");
    const design::PreviewData d = design::previewData("txm");
    // Master data has no document number to name, so the source is this general text.
    EXPECT_EQ(d.source, "当前资料");
    // The preview data carries a query and its parameters, not rows, so the test runs it as a
    // report would.
    QSqlQuery q = openSelectQuery(d.linesSql, d.linesParams);
    const report::Dataset rows = report::Dataset::fromQuery(q);
    // Stops here when the count is wrong, because the checks below read row 0.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "tm_code"), "6901234567892");
    EXPECT_EQ(rows.text(0, "g_name"), "乙商品");
}
