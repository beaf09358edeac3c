// A document's entry grid fits its columns at the widths users have: a
// 19-digit goods code, the largest quantities, prices and amounts and the
// footer's sums whole, the columns reaching the window's edge; so do the
// amounts below the grid (应付金额, 实付金额) and the import wizard's rows.

#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "datagrid.h"
#include "decimal.h"
#include "displayformats_widgets.h"
#include "datamodule.h"
#include "docimportwizard.h"
#include "documentscreen.h"
#include "drafts.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "fittedgrid.h"
#include "partnerfield.h"
#include "runtime.h"
#include "screenshot.h"
#include "transaction.h"

#include <QLineEdit>
#include <QTableWidget>

namespace {

const QString kLongCode = QStringLiteral("6901234567123456789");

// The purchase receipt's frame whose picker stages thirty lines of the
// longest values.
class LongLinesScreen : public DocumentScreen {
public:
    LongLinesScreen() : DocumentScreen(documentKind("CJ"), std::make_unique<CgjhRules>(), cgjhScreenConfig()) {}

    QString openPicker(const DocTarget &t, bool) override
    {
        Transaction tx;
        const QString number = DraftLines(kind(), runtime().curOperatorName).claim(t.number, t.date);
        for (int i = 0; i < 30; ++i)
            execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values "
                    "(?,?,87654321.55,12345678.99,1082152506785.12,?,'')",
                    {number, kLongCode, runtime().curOperatorName});
        tx.commit();
        return number;
    }
    bool openLineDialog(LineDialogMode, const DocTarget &, const QString &, qint64) override { return false; }
    QString openHeaderEditor(const QString &) override { return {}; }
    PartnerField *makePartnerField(QWidget *parent) override { return new SupplierField(kind(), parent, parent); }
};

// The document import wizard's second step over rows of the longest
// values, every symbol among them.
class LongRowsImport : public DocumentImportWizard {
public:
    LongRowsImport()
        : DocumentImportWizard(QStringLiteral("采购单据导入"), QStringLiteral("采购进货单模板.xlsx"),
                               QStringLiteral("选择要导入的 商品"), nullptr)
    {
    }
    void showLongRows()
    {
        restart({});
        showRows();
    }

protected:
    void clearRows() override {}
    Outcome readRows(const ImportSheet &) override { return Outcome::success(); }
    int rowCount() const override { return 30; }
    QList<PreviewRow> previewRows() const override
    {
        QList<PreviewRow> rows;
        for (int i = 0; i < rowCount(); ++i)
            rows.append({i % 3,
                         {kLongCode, QStringLiteral("不锈钢内六角圆柱头螺钉加长型"), QStringLiteral("千克"),
                          QStringLiteral("M12×200"), QStringLiteral("87654321.55"), QStringLiteral("12345678.99"),
                          QStringLiteral("商品不存在")}});
        return rows;
    }
    ImportRunResult writeRows(const WorkProgress &) override { return {}; }
};

const int kWidths[] = {1024, 1366, 1600};

class GridFitLists : public EngineTest {};

}  // namespace

TEST_F(GridFitLists, TheEntryGridAndItsAmountsShowCodesFiguresAndFootersWholeToTheWindowsEdge)
{
    addGoods(kLongCode, QStringLiteral("不锈钢内六角圆柱头螺钉加长型镀锌防锈"), "87654321.55");
    runtime().costPriceRight = true;
    LongLinesScreen screen;
    screen.activate();
    runtime().costPriceRight = true;
    screen.entryTab()->reset();
    screen.entryTab()->addOldGoods();
    auto *grid = screen.entryTab()->findChild<DataGrid *>(QStringLiteral("gridJhsp"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 30);
    // Below the grid: what is payable, and what is paid at its largest.
    auto *payable = screen.entryTab()->findChild<QLineEdit *>(QStringLiteral("tyfje"));
    auto *paid = screen.entryTab()->findChild<CurrencyEdit *>(QStringLiteral("tsfje"));
    ASSERT_NE(payable, nullptr);
    ASSERT_NE(paid, nullptr);
    paid->setValue(Decimal::fromString(QStringLiteral("123456789012.34")));
    ASSERT_GE(payable->text().size(), 18) << payable->text().toStdString();
    for (int width : kWidths) {
        showAtWidth(&screen, width);
        const QString where = QStringLiteral("entry at %1").arg(width);
        expectFitted(grid, where);
        expectTextWhole(payable, where);
        expectTextWhole(paid, where);
        shoot(&screen, QStringLiteral("cgjh-entry-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}

TEST_F(GridFitLists, TheImportWizardsRowsShowCodesAndFiguresWholeToTheWindowsEdge)
{
    LongRowsImport wizard;
    wizard.showLongRows();
    ASSERT_EQ(wizard.grid()->rowCount(), 30);
    for (int width : kWidths) {
        showAtWidth(&wizard, width);
        expectCellsWhole(wizard.grid(), QStringLiteral("单据导入 at %1").arg(width));
        shoot(&wizard, QStringLiteral("docimport-%1").arg(width), QSize(width, 760));
    }
    wizard.hide();
}
