// A document's entry grid fits its columns at the widths users have: a
// 19-digit goods code, the largest quantities, prices and amounts and the
// footer's sums whole, the columns reaching the window's edge.

#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "datagrid.h"
#include "datamodule.h"
#include "documentscreen.h"
#include "drafts.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "fittedgrid.h"
#include "partnerfield.h"
#include "runtime.h"
#include "screenshot.h"
#include "transaction.h"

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

class GridFitLists : public EngineTest {};

}  // namespace

TEST_F(GridFitLists, TheEntryGridShowsCodesFiguresAndFootersWholeToTheWindowsEdge)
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
    for (int width : {1024, 1366, 1600}) {
        showAtWidth(&screen, width);
        expectFitted(grid, QStringLiteral("entry at %1").arg(width));
        shoot(&screen, QStringLiteral("cgjh-entry-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}
