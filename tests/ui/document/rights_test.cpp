// The money of the document screens for an operator without the kind's
// money right (costPriceRight; salePriceRight for the sales kinds): on the
// entry grid, the pending list and its lines, the query views and the line
// dialog's history of every kind, no price, amount or cost is offered in
// the header's column menu, kept by the grid, summed, exported or printed,
// and the line dialog shows no price. The sale line dialog's total, which
// the sale shows without the right, stays.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "approval.h"
#include "bandedheader.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "doclists.h"
#include "documentprint.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "excelreader.h"
#include "docprint.h"
#include "programfolder.h"
#include "userfolder.h"
#include "pdftext.h"
#include "workbookfile.h"
#include "framekinds.h"
#include "gridmenu.h"
#include "linedialog.h"
#include "messages.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "whenshown.h"

namespace {

using messages::Answer;

// Every price, cost and amount the fixture writes is 7.77 a piece or a
// multiple of it: no figure of money shows without "7.7" in its text, and
// no quantity, number or date of the fixture holds it.
const QString kMoneyMark = QStringLiteral("7.7");

// Whether any cell of a money column carries a figure.
bool carriesMoney(const DataGrid *grid)
{
    for (const GridColumn &c : grid->columns())
        if (isMoneyColumn(c))
            for (int row = 0; row < grid->rowCount(); ++row)
                if (grid->displayText(row, c.field).contains(kMoneyMark))
                    return true;
    return false;
}

class Rights : public EngineTest, public testing::WithParamInterface<framekinds::Kind> {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *g : {"A", "B"}) {
            addGoods(g, QString(g) + "商品", "7.77");
            openingStock(g, "100001", "100", "7.77");
        }
        execSql("update jxc_goods set g_jj=7.77,g_sj=7.77,g_scjj=7.77,g_pjjj=7.77");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        setParam("cs_kc", 0);
        GetParam().prepare();
        runtime().costPriceRight = false;
        runtime().salePriceRight = false;
        screen.reset(GetParam().make());
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        EngineTest::TearDown();
    }

    const DocumentKind &kind() const { return GetParam().kind(); }
    EntryTab *entry() const { return screen->entryTab(); }

    // A draft line of the goods on the entry tab: 10 at 7.77.
    QString draft(const QString &goods)
    {
        const QString number = framekinds::writeDraft(kind(), entry()->target(), goods, "admin");
        const DocumentKind &k = kind();
        execSql(QString("update %1 set %2=7.77,%3=10,%4=77.7 where gl_djh=? and g_sn=?")
                    .arg(k.storage.lines, k.storage.linePrice, k.storage.lineQty, k.storage.lineAmount),
                {number, goods});
        entry()->showNumber(number);
        return number;
    }
    // A document of one line, saved pending from the entry tab.
    QString saved(const QString &goods)
    {
        const QString number = draft(goods);
        messages::Script script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(entry()->save()) << script.texts().join('/').toStdString();
        return number;
    }
    void chooseView(const QString &caption) const
    {
        for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
            if (r->text() == caption)
                r->click();
    }
    DataGrid *grid(QWidget *tab, const char *name) const
    {
        auto *g = tab->findChild<DataGrid *>(name);
        EXPECT_NE(g, nullptr) << name;
        return g;
    }

    // An approved document, a pending one and a draft on the entry tab;
    // then every grid of the three tabs with its rows, by its name.
    QList<QPair<QString, DataGrid *>> filledGrids()
    {
        const QString approved = saved("A");
        const Outcome o = approveDocument(kind(), screen->rules(), approved, "admin",
                                          QDate::currentDate().toString("yyyy-MM-dd"));
        EXPECT_TRUE(o.ok()) << o.message().toStdString();
        saved("B");
        screen->activate();
        draft("A");
        QList<QPair<QString, DataGrid *>> grids{{"entry lines", grid(entry(), "gridJhsp")}};

        PendingTab *pending = screen->pendingTab();
        screen->tabs()->setCurrentWidget(pending);
        pending->search();
        grids << QPair<QString, DataGrid *>{"pending list", grid(pending, "pendingList")}
              << QPair<QString, DataGrid *>{"pending lines", grid(pending, "pendingLines")};

        QueryTab *query = screen->queryTab();
        screen->tabs()->setCurrentWidget(query);
        if (auto *kinds = query->findChild<QComboBox *>("queryKind"); kinds && kinds->count() > 1)
            kinds->setCurrentIndex(screen->kindIndex());
        chooseView("单据表");
        query->search();
        grids << QPair<QString, DataGrid *>{"documents", grid(query, "queryDocuments")}
              << QPair<QString, DataGrid *>{"document lines", grid(query, "queryDocumentLines")};
        if (screen->config().query.summaryView) {
            chooseView("汇总表");
            grids << QPair<QString, DataGrid *>{"summary", grid(query, "querySummary")}
                  << QPair<QString, DataGrid *>{"summary lines", grid(query, "querySummaryLines")};
        }
        chooseView("明细表");
        grids << QPair<QString, DataGrid *>{"detail", grid(query, "queryDetail")};
        return grids;
    }

    std::unique_ptr<DocumentScreen> screen;
};

// The kinds whose screens keep the operator's money right (the purchase,
// production and sale screens clear it at every opening).
class RightsKept : public Rights {};
// The sale.
class SaleRights : public Rights {};
// The prints of a stored document.
class DocumentPrint : public Rights {};

QList<framekinds::Kind> kindsOf(const QStringList &prefixes)
{
    QList<framekinds::Kind> out;
    for (const framekinds::Kind &k : framekinds::kinds())
        if (prefixes.contains(k.prefix))
            out << k;
    return out;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, Rights, testing::ValuesIn(framekinds::kinds()), framekinds::kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, RightsKept, testing::ValuesIn(kindsOf({"LY", "LT", "DB", "BS", "BY", "XT", "PD"})),
                         framekinds::kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, DocumentPrint, testing::ValuesIn(framekinds::kinds()), framekinds::kindName);
INSTANTIATE_TEST_SUITE_P(Kinds, SaleRights, testing::ValuesIn(kindsOf({"XS"})), framekinds::kindName);

TEST_P(Rights, DocumentScreensOfferNoMoneyWithoutTheRight)
{
    const auto grids = filledGrids();
    // The list prints read templates the program folder lacks: the notices
    // about that are no concern here.
    messages::Script script;
    QTemporaryDir dir;
    for (const auto &[name, g] : grids) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(g, nullptr);
        ASSERT_GT(g->rowCount(), 0);
        QStringList otherCaptions;
        for (const GridColumn &c : g->columns())
            if (!isMoneyColumn(c))
                otherCaptions << c.caption;
        const QStringList offered = offeredCaptions(g);
        for (const GridColumn &c : g->columns()) {
            if (!isMoneyColumn(c))
                continue;
            SCOPED_TRACE(c.field.toStdString());
            EXPECT_TRUE(g->isColumnWithheld(c.field));
            if (!c.caption.isEmpty() && !otherCaptions.contains(c.caption)) {
                EXPECT_FALSE(offered.contains(c.caption));
            }
            // As a layout stored by an operator with the right would ask.
            g->setColumnVisible(c.field, true);
            EXPECT_FALSE(g->isColumnVisible(c.field));
            EXPECT_EQ(g->footerText(c.field), QString());
            for (int row = 0; row < g->rowCount(); ++row)
                EXPECT_TRUE(g->value(row, c.field).isNull());
        }
        // Nor any other column: every cell the grid gives is free of money.
        for (int row = 0; row < g->rowCount(); ++row)
            for (const GridColumn &c : g->columns())
                EXPECT_FALSE(g->displayText(row, c.field).contains(kMoneyMark)) << c.field.toStdString();

        const QString file = dir.filePath(QString("%1.xlsx").arg(name));
        ASSERT_EQ(g->exportXlsx(file), QString());
        const excel::Sheet sheet = excel::readFirstSheet(file);
        ASSERT_GT(sheet.rowCount(), 1);
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int col = 0; col < sheet.columnCount(); ++col)
                EXPECT_FALSE(sheet.cell(r, col).contains(kMoneyMark)) << r << "," << col;

        const report::Dataset printed = gridListReport("none", name, *g, {})->lines();
        ASSERT_GT(printed.rowCount(), 0);
        for (int r = 0; r < printed.rowCount(); ++r)
            for (int col = 0; col < printed.columns.size(); ++col)
                EXPECT_FALSE(printed.text(r, col).contains(kMoneyMark)) << printed.columns.at(col).toStdString();
    }

    // The line dialog of the draft on the entry tab: neither its price nor
    // the last price nor a figure of its history.
    const qint64 id = getSqlValue(QString("select max(id) from %1 where gl_djh=?").arg(kind().storage.lines),
                                  {entry()->shownNumber()})
                          .toLongLong();
    std::unique_ptr<LineDialog> dialog(GetParam().lineDialog(screen->rules(), screen->config()));
    bool opened = false, priceShown = true, lastPriceShown = true;
    QStringList historyMoney;
    whenShown<LineDialog>([&](LineDialog *d) {
        opened = true;
        priceShown = d->tgpjjj->isVisibleTo(d);
        lastPriceShown = d->lblLastPrice->isVisibleTo(d);
        const DataGrid *history = d->historyGrid;
        for (const GridColumn &c : history->columns()) {
            if (isMoneyColumn(c) && !history->isColumnWithheld(c.field))
                historyMoney << c.field;
            for (int row = 0; row < history->rowCount(); ++row)
                if (history->displayText(row, c.field).contains(kMoneyMark))
                    historyMoney << history->displayText(row, c.field);
        }
        d->reject();
    });
    dialog->open(LineDialogMode::EntryEdit, entry()->target(), QString(), id);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(priceShown);
    EXPECT_FALSE(lastPriceShown);
    EXPECT_EQ(historyMoney, QStringList());
}

// The same grids for an operator with both rights: on the screens that keep
// the right, the money is there (shown, or offered where the screen hides
// its prices), so that the test above withholds figures that exist.
TEST_P(RightsKept, DocumentScreensGiveTheirMoneyWithTheRight)
{
    runtime().costPriceRight = true;
    runtime().salePriceRight = true;
    ASSERT_FALSE(screen->config().resetHidesCostPrices);
    bool anyMoney = false;
    for (const auto &[name, g] : filledGrids()) {
        SCOPED_TRACE(name.toStdString());
        const QStringList offered = offeredCaptions(g);
        for (const GridColumn &c : g->columns()) {
            if (!isMoneyColumn(c) || c.caption.isEmpty())
                continue;
            EXPECT_FALSE(g->isColumnWithheld(c.field)) << c.field.toStdString();
            EXPECT_TRUE(offered.contains(c.caption)) << c.field.toStdString();
            EXPECT_EQ(g->isColumnVisible(c.field), !screen->config().pricesHidden) << c.field.toStdString();
        }
        anyMoney = anyMoney || carriesMoney(g);
    }
    EXPECT_TRUE(anyMoney);
}

// The sale's line dialog shows its total without the right (the rate and
// the total stay editable); its price and the history's money do not.
TEST_P(SaleRights, DocumentScreensKeepTheSaleLineDialogsTotal)
{
    const QString number = draft("A");
    const qint64 id = getSqlValue("select max(id) from jxc_lsxssp where gl_djh=?", {number}).toLongLong();
    std::unique_ptr<LineDialog> dialog(GetParam().lineDialog(screen->rules(), screen->config()));
    bool totalShown = false, priceShown = true;
    QString total;
    QStringList historyMoney;
    whenShown<LineDialog>([&](LineDialog *d) {
        totalShown = d->tzje->isVisibleTo(d);
        total = d->tzje->text();
        priceShown = d->tgpjjj->isVisibleTo(d);
        for (const GridColumn &c : d->historyGrid->columns())
            if (isMoneyColumn(c) && !d->historyGrid->isColumnWithheld(c.field))
                historyMoney << c.field;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    dialog->open(LineDialogMode::EntryEdit, entry()->target(), "A", id);
    EXPECT_TRUE(totalShown);
    EXPECT_TRUE(total.contains("77.7")) << total.toStdString();
    EXPECT_FALSE(priceShown);
    EXPECT_EQ(historyMoney, QStringList());
}

// Every output of a stored document's print, read as text, for each of
// the four pairs of price rights of the operator's role: no cost or
// purchase price without the cost right, no sale price or what adds up
// from sale prices without the sale right, whether the print uses the
// shipped template or one the user designed with every figure in it.
TEST_P(DocumentPrint, NoOutputShowsAFigureWithoutCostRightOrSaleRight)
{
    const DocumentKind &k = kind();
    const bool sales = k.family == KindFamily::Sales;
    const QString number = saved("A");
    // Costs and purchase prices are 3.33 a piece (33.3 a line), sale prices
    // 7.77 (77.7): a cost never prints without "3.3" or its capital "叁",
    // a sale price never without "7.7" or "柒".
    execSql("update jxc_goods set g_jj=3.33,g_pjjj=3.33,g_scjj=3.33,g_sj=7.77");
    const QString price = sales ? "7.77" : "3.33", amount = sales ? "77.7" : "33.3";
    execSql(QString("update %1 set %2=%4,%3=%5 where gl_djh=?")
                .arg(k.storage.lines, k.storage.linePrice, k.storage.lineAmount, price, amount),
            {number});
    if (k.prefix == QLatin1String("XS"))
        execSql("update jxc_lsxssp set ls_cbj=3.33,ls_zcb=33.3,ls_dzl=1 where gl_djh=?", {number});
    if (k.prefix == QLatin1String("XT"))
        execSql("update jxc_xsthsp set th_cbj=3.33,th_zcb=33.3,th_dzl=1 where gl_djh=?", {number});
    if (k.prefix == QLatin1String("DB"))
        execSql("update jxc_dbsp set db_sj=7.77 where gl_djh=?", {number});
    if (k.partner) {
        const QString sign = k.storage.totalSign < 0 ? "-" : "";
        QString set = QString("%1=%3%2,%4=%3%2").arg(k.partner->due, amount, sign, k.partner->paid);
        if (k.partner->discount)
            set += QString(",%1=%2").arg(k.partner->discount, amount);
        execSql(QString("update %1 set %2 where gl_djh=?").arg(k.storage.header, set), {number});
    }
    // The kind's templates beside the program, as they ship.
    QStringList templates{QString::fromLatin1(k.templates.document)};
    if (k.templates.documentWithoutCost)
        templates << QString::fromLatin1(k.templates.documentWithoutCost);
    QDir().mkpath(ProgramFolder::file("report"));
    for (const QString &t : templates)
        ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/") + t + ".html", ProgramFolder::file("report/" + t + ".html")));

    const QStringList costMarks{"3.3", "叁"}, saleMarks{"7.7", "柒"};
    QTemporaryDir dir;
    messages::Script script;
    const QString role = runtime().curRoleSn;
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "the user's own template" : "the shipped template");
        if (own) {
            // A designed template that prints everything: the full one under
            // every name the kind prints with.
            QDir().mkpath(UserFolder::file("report"));
            for (const QString &t : templates) {
                QFile::remove(UserFolder::file("report/" + t + ".html"));
                ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/") + QString::fromLatin1(k.templates.document) +
                                            ".html",
                                        UserFolder::file("report/" + t + ".html")));
            }
        }
        for (const bool costRight : {false, true})
            for (const bool saleRight : {false, true}) {
                SCOPED_TRACE(QString("cost right %1, sale right %2").arg(costRight).arg(saleRight).toStdString());
                QString rights(15, '1');
                rights[12] = costRight ? '1' : '0';
                rights[14] = saleRight ? '1' : '0';
                execSql("update jxc_role set qtcz=? where r_sn=?", {rights, role});
                const auto r = storedDocumentReport(k, number);
                ASSERT_NE(r, nullptr);
                const QString base = dir.filePath(QString("%1%2%3").arg(own).arg(costRight).arg(saleRight));
                ASSERT_TRUE(r->exportPdf(base + ".pdf"));
                ASSERT_TRUE(r->exportHtml(base + ".html"));
                ASSERT_TRUE(r->exportOdt(base + ".odt"));
                ASSERT_TRUE(r->exportXlsx(base + ".xlsx"));
                QFile html(base + ".html");
                ASSERT_TRUE(html.open(QIODevice::ReadOnly));
                const excel::Sheet sheet = excel::readFirstSheet(base + ".xlsx");
                QStringList cells;
                for (int row = 0; row < sheet.rowCount(); ++row)
                    for (int col = 0; col < sheet.columnCount(); ++col)
                        cells << sheet.cell(row, col);
                const QList<QPair<const char *, QString>> outputs{
                    {"preview", r->plainText()},
                    {"PDF", pdfText(base + ".pdf")},
                    {"HTML", QString::fromUtf8(html.readAll())},
                    {"ODT", QString::fromUtf8(zipEntry(base + ".odt", "content.xml"))
                                .remove(QRegularExpression(QStringLiteral("<[^>]*>")))},
                    {"workbook", cells.join('|')},
                };
                for (const auto &[output, text] : outputs) {
                    SCOPED_TRACE(output);
                    // The workbook holds the lines alone.
                    if (QLatin1String(output) != QLatin1String("workbook")) {
                        ASSERT_TRUE(text.contains(number)) << text.toStdString();
                    }
                    for (const QString &mark : costMarks) {
                        if (!costRight) {
                            EXPECT_FALSE(text.contains(mark)) << text.toStdString();
                        }
                    }
                    for (const QString &mark : saleMarks) {
                        if (!saleRight) {
                            EXPECT_FALSE(text.contains(mark)) << text.toStdString();
                        }
                    }
                    // With both rights the kind's own figures are there: the
                    // test above withholds figures that print.
                    if (costRight && saleRight) {
                        EXPECT_TRUE(text.contains(sales ? saleMarks.first() : costMarks.first())) << text.toStdString();
                    }
                }
            }
    }
}
