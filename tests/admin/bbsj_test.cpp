// The report designer: the buttons of the templates, loading, the live
// preview on the account set's own documents, saving, and a template whose
// file is missing.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "bbsj.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "messages.h"
#include "report.h"
#include "templatedesign.h"

namespace {

const char *kReceipt =
    "<html><head><meta charset=\"utf-8\"><title>采购入库单</title></head><body>\n"
    "<p>[comName] 采购入库单 [gl_djh]</p>\n"
    "<table>\n<!-- lines -->\n<tr><td>[g_name]</td><td>[jh_sl:0.##]</td></tr>\n<!-- /lines -->\n</table>\n"
    "<p>合计 [sum(jh_zje):0.00]</p>\n</body></html>\n";

class Designer : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        QDir().mkpath(folder()->file("report"));
        window = std::make_unique<TF_Bbsj>();
        window->runner = [](TF_BbsjEdit *) {};
    }
    void TearDown() override
    {
        window.reset();
        EngineTest::TearDown();
    }
    void writeTemplate(const QString &base, const QByteArray &text) { writeTestFile(design::templateFile(base), text); }
    QString fileText(const QString &base)
    {
        QFile f(design::templateFile(base));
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
    } shown[] = {{"cgjh", "采购入库单"}, {"sctkd", "次品返工单"},  {"kcbjb", "库存报警表"},
                 {"bsby", "商品报损报溢单"}, {"fhdzd", "发货对账单"}, {"ygxxb", "员工信息表"}};
    for (const Case &c : shown) {
        ASSERT_NE(window->button(c.base), nullptr) << c.base;
        EXPECT_EQ(window->button(c.base)->text(), QString::fromUtf8(c.caption));
    }
    // Never shown: the sales and account rows, the overflow print.
    for (const char *base : {"bsby2", "spxs", "xsth", "spxsdsh", "yskdjb", "xsmlhzb"})
        EXPECT_EQ(window->button(base), nullptr) << base;
}

TEST_F(Designer, LoadsPreviewsWithTheNewestDocumentAndSaves)
{
    addGoods("A", "乙商品");
    purchase("CJ26030110001", "2026-03-01", {{"A", "3", "5"}});
    purchase("CJ26030210001", "2026-03-02", {{"A", "7", "2"}});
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
    EXPECT_TRUE(edit->statusLabel->text().contains("CJ26030210001"));

    // An edit shows in the preview; the file changes only on saving.
    QString changed = QString::fromUtf8(kReceipt);
    changed.replace("合计", "总金额");
    edit->editor->setPlainText(changed);
    edit->refreshPreview();
    EXPECT_TRUE(edit->previewText().contains("总金额 14.00"));
    EXPECT_EQ(fileText("cgjh"), QString::fromUtf8(kReceipt));
    EXPECT_TRUE(edit->save());
    EXPECT_EQ(fileText("cgjh"), changed);

    // The next print reads the saved template.
    report::Report print("cgjh");
    print.setVariable("gl_djh", "X1");
    EXPECT_TRUE(print.plainText().contains("总金额"));

    // A text that does not parse keeps the last good preview and says why.
    edit->editor->setPlainText("<html><body><!-- lines --> open band</body></html>");
    edit->refreshPreview();
    EXPECT_TRUE(edit->statusLabel->text().startsWith("模板有误："));
    EXPECT_TRUE(edit->previewText().contains("总金额 14.00"));
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(Designer, AMissingTemplateOpensEmptyWithANoticeAndIsCreatedBySaving)
{
    messages::Script script;
    window->button("kcbjb")->click();
    TF_BbsjEdit *edit = window->editWindow();
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.lastText().startsWith("报表模板文件不存在：" + QDir::toNativeSeparators(design::templateFile("kcbjb"))));
    EXPECT_TRUE(edit->editor->toPlainText().isEmpty());
    EXPECT_EQ(edit->previewPages(), 0);
    EXPECT_EQ(edit->statusLabel->text(), "没有可预览的数据，字段显示为空");
    EXPECT_FALSE(QFile::exists(design::templateFile("kcbjb")));

    edit->editor->setPlainText("<html><body><p>库存报警 [comName]</p></body></html>");
    edit->refreshPreview();
    EXPECT_EQ(edit->previewPages(), 1);
    EXPECT_EQ(edit->statusLabel->text(), "没有可预览的数据，字段显示为空，共 1 页");
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(fileText("kcbjb"), "<html><body><p>库存报警 [comName]</p></body></html>");
    EXPECT_EQ(script.texts().size(), 1);
}

TEST_F(Designer, MasterListsPreviewTheirRows)
{
    addGoods("A", "乙商品");
    addGoods("B", "丙商品");
    writeTemplate("spxx", "<html><body><p>商品</p><table><!-- lines --><tr><td>[g_sn]=[g_name]</td></tr><!-- /lines --></table></body></html>");
    window->design("商品信息表", "spxx");
    const QString text = window->editWindow()->previewText();
    EXPECT_TRUE(text.contains("A=乙商品")) << text.toStdString();
    EXPECT_TRUE(text.contains("B=丙商品"));
}

TEST_F(Designer, TheLabelTemplatePreviewsTheGoodsThatHaveABarcode)
{
    addGoods("A", "乙商品");
    addGoods("B", "丙商品");
    execSql("update jxc_goods set g_sptm='6901234567892',g_sj=3 where g_sn='A'");
    const design::PreviewData d = design::previewData("txm");
    EXPECT_EQ(d.source, "当前资料");
    QSqlQuery q = openSelectQuery(d.linesSql, d.linesParams);
    const report::Dataset rows = report::Dataset::fromQuery(q);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "tm_code"), "6901234567892");
    EXPECT_EQ(rows.text(0, "g_name"), "乙商品");
}
