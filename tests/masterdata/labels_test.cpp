// Barcode labels: the print queue (adding, accumulating, copies from 1 to
// 999, changing, deleting), the labels built from each queued item's own
// goods row, goods without a barcode named rather than dropped, and the
// printed sheet whose barcodes a scanner reads back as the goods' codes.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "datagrid.h"
#include "labelqueueops.h"
#include "masterdata_screens.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "pdftext.h"
#include "programfolder.h"
#include "report.h"
#include "schema_decl.h"
#include "screens.h"
#include "testdb.h"
#include "spxxgl.h"
#include "tmdy.h"
#include "transaction.h"

namespace {

class Labels : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        addItem("A1", "扳手");
        addItem("B2", "螺丝刀");
        addItem("C3", "卷尺");
        setGoods("A1", "6901234567892", "12.5");
        setGoods("B2", "JXC-00012", "3");
        setGoods("C3", "", "8");
    }
    void setGoods(const QString &code, const QString &barcode, const QString &price)
    {
        execSql("update jxc_goods set g_sptm=?,g_sj=? where g_sn=?", {barcode, price, code});
    }
    void queue(const QString &code, const QString &copies)
    {
        execSql("insert into jxc_tm (g_sn,tm_sl) values (?,?)", {code, copies});
    }
    QStringList queueRows() { return testdb::rows("select g_sn,tm_sl from jxc_tm order by id"); }
    static QStringList labelNames(const LabelRun &run)
    {
        QStringList names;
        for (const QueuedLabel &l : run.labels)
            names << l.goodsSn + ":" + l.name + ":" + l.barcode;
        return names;
    }
};

}  // namespace

TEST_F(Labels, CopiesAreWholeNumbersFromOneTo999)
{
    struct Case {
        const char *text;
        int copies;
        QString message;
    } cases[] = {
        {"1", 1, ""},
        {" 999 ", 999, ""},
        {"12", 12, ""},
        {"0", 0, kLabelCopiesPositiveText},
        {"-3", 0, kLabelCopiesPositiveText},
        {"1000", 0, kLabelCopiesRangeText},
        {"2.5", 0, kLabelCopiesRangeText},
        {"", 0, kLabelCopiesRangeText},
        {"abc", 0, kLabelCopiesRangeText},
        {"1e2", 0, kLabelCopiesRangeText},
        {"99999999999999999999999999999", 0, kLabelCopiesRangeText},
    };
    for (const Case &c : cases) {
        const LabelCopies parsed = parseLabelCopies(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.message, c.message) << c.text;
        EXPECT_EQ(parsed.copies, c.copies) << c.text;
    }
}

TEST_F(Labels, AddingChecksTheCodeAndTheCopiesAndAccumulatesUpTo999)
{
    struct Refusal {
        const char *code;
        const char *copies;
        QString message;
    } refusals[] = {
        {"  ", "1", kLabelCodeEmptyText},      {"ZZ9", "1", kLabelGoodsUnknownText},
        {"A1", "0", kLabelCopiesPositiveText}, {"A1", "1000", kLabelCopiesRangeText},
        {"A1", "x", kLabelCopiesRangeText},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(checkLabelQueueAdd(QString::fromUtf8(r.code), QString::fromUtf8(r.copies)).outcome.message(), r.message)
            << r.code;

    // Any goods code is accepted, also one without a barcode.
    LabelQueueCheck c = checkLabelQueueAdd(" C3 ", "2");
    ASSERT_TRUE(succeeded(c.outcome));
    EXPECT_EQ(c.code, "C3");
    EXPECT_FALSE(c.alreadyQueued);
    ASSERT_TRUE(succeeded(addToLabelQueue(c.code, c.copies)));
    c = checkLabelQueueAdd("A1", "2");
    ASSERT_TRUE(succeeded(addToLabelQueue(c.code, c.copies)));

    c = checkLabelQueueAdd("A1", "3");
    EXPECT_TRUE(c.alreadyQueued);
    ASSERT_TRUE(succeeded(addToLabelQueue(c.code, c.copies)));
    EXPECT_EQ(queueRows(), QStringList({"C3|2", "A1|5"}));

    // Past 999 in all nothing is added, and the user learns the total.
    const Outcome refused = addToLabelQueue("A1", 995);
    ASSERT_FALSE(refused.ok());
    const QString refusal = refused.message();
    EXPECT_TRUE(refusal.contains("1000")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("999"));
    EXPECT_TRUE(succeeded(addToLabelQueue("A1", 994)));
    EXPECT_EQ(queueRows(), QStringList({"C3|2", "A1|999"}));
}

TEST_F(Labels, ChangingAndRemovingQueuedItems)
{
    queue("A1", "2");
    queue("B2", "1");
    const qint64 id = value("select id from jxc_tm where g_sn='A1'").toLongLong();
    EXPECT_EQ(setLabelCopies(id, "0").message(), kLabelCopiesPositiveText);
    EXPECT_EQ(setLabelCopies(id, "1000").message(), kLabelCopiesRangeText);
    EXPECT_EQ(queueRows(), QStringList({"A1|2", "B2|1"}));
    EXPECT_TRUE(succeeded(setLabelCopies(id, "7")));
    EXPECT_EQ(queueRows(), QStringList({"A1|7", "B2|1"}));

    removeFromLabelQueue("A1");
    EXPECT_EQ(queueRows(), QStringList({"B2|1"}));
    // A row another workstation removed meanwhile is reported, not
    // silently taken as changed.
    EXPECT_EQ(setLabelCopies(id, "3").message(), kLabelRowGoneText);
}

TEST_F(Labels, LabelsComeFromEachQueuedItemsOwnGoodsRowInQueueOrder)
{
    // D4 shares A1's barcode: each still prints its own name, once per copy.
    addItem("D4", "扳手（大）");
    setGoods("D4", "6901234567892", "15");
    queue("B2", "1");
    queue("C3", "2");  // no barcode
    queue("A1", "2");
    queue("E5", "0");
    queue("D4", "1");
    execSql("update jxc_goods set dw_name='把',color_name='红' where g_sn='A1'");
    const auto before = snapshot();

    const LabelRun run = buildLabels();
    EXPECT_EQ(labelNames(run), QStringList({"B2:螺丝刀:JXC-00012", "A1:扳手:6901234567892", "A1:扳手:6901234567892",
                                            "D4:扳手（大）:6901234567892"}));
    EXPECT_EQ(run.labels[1].unit, "把");
    EXPECT_EQ(run.labels[1].colour, "红");
    EXPECT_EQ(run.labels[1].retailPrice, "12.5");

    // The item without a barcode is named with what to do, not dropped.
    ASSERT_EQ(run.skipped.size(), 1);
    EXPECT_EQ(run.skipped[0].goodsSn, "C3");
    EXPECT_EQ(run.skipped[0].reason, SkippedLabel::NoBarcode);
    const QString notice = run.notice();
    EXPECT_TRUE(notice.contains("C3  卷尺")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("请在商品信息中填写商品条码后再打印")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("没有可以打印的标签"));

    // Built in memory: the queue, the label table and everything else stay
    // as they were, and a second print gives the same labels.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(labelNames(buildLabels()), labelNames(run));
}

TEST_F(Labels, AQueueOfGoodsWithoutBarcodesPrintsNothingAndSaysSo)
{
    queue("C3", "3");
    const LabelRun run = buildLabels();
    EXPECT_TRUE(run.labels.isEmpty());
    EXPECT_TRUE(run.notice().startsWith("没有可以打印的标签。")) << run.notice().toStdString();
    EXPECT_TRUE(run.notice().contains("C3"));
    EXPECT_EQ(LabelRun{}.notice(), "");
}

TEST_F(Labels, TwoWorkstationsPrintAtOnceWithoutTouchingEachOthersLabels)
{
    queue("A1", "2");
    const QString other = openSecondConnection();
    // The other workstation is in the middle of a write of its own (its
    // print or a save) and holds the write lock: a print here still builds
    // its labels, because it writes no shared table.
    db::UseConnection useOther(other);
    Transaction busy(other);
    execSql("update jxc_tm set tm_sl=tm_sl+5 where g_sn='A1'");
    {
        db::UseConnection useMain(db::kMainConnection);
        EXPECT_EQ(labelNames(buildLabels()), QStringList({"A1:扳手:6901234567892", "A1:扳手:6901234567892"}));
    }
    EXPECT_EQ(buildLabels().labels.size(), 7);
}

// ---- printed ----

namespace {

class LabelPrint : public Labels {
protected:
    void SetUp() override
    {
        Labels::SetUp();
        owner = std::make_unique<QWidget>();
        QDir().mkpath(ProgramFolder::file("report"));
    }
    void TearDown() override
    {
        owner.reset();
        Labels::TearDown();
    }
    void shipTemplate()
    {
        QFile::remove(ProgramFolder::file("report/txm.html"));
        ASSERT_TRUE(QFile::copy(JXC_REPORT_DIR "/txm.html", ProgramFolder::file("report/txm.html")));
    }
    TF_Tmdy *screen()
    {
        TF_Tmdy *s = labelScreen(owner.get());
        s->activate();
        return s;
    }
    std::unique_ptr<QWidget> owner;
};

// The longest barcode a goods item can hold, of letters, digits and signs.
QString longestBarcode()
{
    int width = 0;
    for (const schema::Column &c : schema::findTable("jxc_goods")->columns)
        if (QLatin1String(c.name) == QLatin1String("g_sptm"))
            width = c.width;
    const QString pattern = QStringLiteral("JXC-abcdefghijklmnopqrstuvwxyz/ABCDEFGHIJKLMNOPQRSTUVWXYZ.0123456789");
    return pattern.left(width);
}

// Where the middle of a printed word lies across the page, in mm from the
// page's left edge; -1 when the word is not printed.
double wordCentreMm(const QString &pdf, const QString &word)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">" +
                                QRegularExpression::escape(word) + "</word>");
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return -1;
    return (m.captured(1).toDouble() + m.captured(2).toDouble()) / 2 * 25.4 / 72;
}

QStringList times(int n, const QString &code)
{
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << code;
    return list;
}

}  // namespace

TEST_F(LabelPrint, PrintedLabelsScanBackAsTheGoodsBarcodes)
{
    shipTemplate();
    addItem("F6", "胶带");
    setGoods("F6", "abc 42/7", "1.2");
    queue("A1", "3");
    queue("C3", "1");  // no barcode
    queue("B2", "2");
    queue("F6", "1");
    TF_Tmdy *s = screen();

    messages::Script script;
    const std::unique_ptr<report::Report> r = s->labelReport();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.lastText().contains("C3  卷尺")) << script.lastText().toStdString();
    EXPECT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();

    const QString pdf = folder()->file("labels.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_EQ(script.texts().size(), 1) << script.lastText().toStdString();
    const QStringList expected = QStringList{"CODE-128:JXC-00012", "CODE-128:JXC-00012", "CODE-128:abc 42/7"} +
                                 times(3, "CODE-128:6901234567892");
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(scannedSymbols(pdf, 300), sorted);

    // Each label shows its item's name and retail price, four to a row.
    const QString text = foldedPdfText(pdf);
    EXPECT_TRUE(text.contains("扳手扳手扳手螺丝刀")) << text.toStdString();
    EXPECT_TRUE(text.contains("12.50")) << text.toStdString();
    EXPECT_TRUE(text.contains("1.20"));
    EXPECT_FALSE(text.contains("卷尺"));
}

TEST_F(LabelPrint, ManyCopiesRunOverSeveralPagesAndEveryLabelScans)
{
    shipTemplate();
    queue("A1", "60");
    queue("B2", "9");
    TF_Tmdy *s = screen();
    messages::Script script;
    const std::unique_ptr<report::Report> r = s->labelReport();
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->pageCount(), 1);
    const QString pdf = folder()->file("many.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_TRUE(script.texts().isEmpty()) << script.lastText().toStdString();
    QStringList expected = times(60, "CODE-128:6901234567892") + times(9, "CODE-128:JXC-00012");
    expected.sort();
    EXPECT_EQ(scannedSymbols(pdf, 300), expected);
}

TEST_F(LabelPrint, WithoutTheTemplateTheBuiltInSheetPrintsCode39)
{
    queue("B2", "2");
    TF_Tmdy *s = screen();
    messages::Script script;
    const std::unique_ptr<report::Report> r = s->labelReport();
    ASSERT_NE(r, nullptr);
    const QString pdf = folder()->file("builtin.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_TRUE(r->usesBuiltinLayout());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.lastText().contains("txm.html")) << script.lastText().toStdString();
    EXPECT_EQ(scannedSymbols(pdf, 300), QStringList({"CODE-39:JXC-00012", "CODE-39:JXC-00012"}));
}

TEST_F(LabelPrint, LongCodesStayInTheirFixedCellsAndEveryLabelScans)
{
    // A code too wide for its label once widened the label's cell and
    // pushed the labels after it past the page edge. Each label keeps its
    // 47.5 mm: a longer code gets narrower bars, and a code that Code 128
    // cannot hold in that width prints as a QR code.
    shipTemplate();
    const QString longest = longestBarcode();
    ASSERT_EQ(longest.size(), 64);
    const QString letters32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    const QString digits32 = QStringLiteral("12345678901234567890123456789012");
    const QString mixed16 = QStringLiteral("JXC-2026-ABCDEFG");
    addItem("G1", "长码一");
    addItem("G2", "长码二");
    addItem("G3", "长码三");
    addItem("G4", "长码四");
    setGoods("G1", longest, "1");
    setGoods("G2", letters32, "2");
    setGoods("G3", digits32, "3");
    setGoods("G4", mixed16, "4");
    for (const char *code : {"G1", "A1", "G2", "B2", "G3", "G4"})
        queue(code, "1");
    TF_Tmdy *s = screen();
    messages::Script script;
    const std::unique_ptr<report::Report> r = s->labelReport();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->barcodeProblems().isEmpty());
    const QString pdf = folder()->file("long.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_TRUE(script.texts().isEmpty()) << script.lastText().toStdString();
    QStringList expected{"QR-Code:" + longest, "QR-Code:" + letters32, "CODE-128:6901234567892",
                         "CODE-128:JXC-00012", "CODE-128:" + digits32, "CODE-128:" + mixed16};
    expected.sort();
    EXPECT_EQ(scannedBarcodes(pdf, 300), expected);
    // Four labels to a row, in queue order.
    const QString text = foldedPdfText(pdf);
    EXPECT_TRUE(text.contains("长码一扳手长码二螺丝刀")) << text.toStdString();
    EXPECT_TRUE(text.contains("长码三长码四")) << text.toStdString();

    // A lone label keeps its cell as well: centred in the first 47.5 mm
    // column inside the 10 mm margin, not in a cell widened by its code.
    execSql("delete from jxc_tm");
    queue("G2", "1");
    const std::unique_ptr<report::Report> lone = s->labelReport();
    ASSERT_NE(lone, nullptr);
    const QString lonePdf = folder()->file("lone.pdf");
    ASSERT_TRUE(lone->exportPdf(lonePdf));
    EXPECT_NEAR(wordCentreMm(lonePdf, "长码二"), 10 + 47.5 / 2, 1);
    EXPECT_EQ(scannedBarcodes(lonePdf, 300), QStringList({"QR-Code:" + letters32}));
}

TEST_F(LabelPrint, ACodeTheLayoutCannotPrintIsNamedAndItsLabelsLeftOut)
{
    // The built-in sheet prints Code 39 only: the longest code does not fit
    // a label at any bar width a scanner reads.
    const QString longest = longestBarcode();
    addItem("G1", "长码一");
    setGoods("G1", longest, "1");
    queue("G1", "2");
    queue("B2", "1");
    TF_Tmdy *s = screen();
    messages::Script script;
    const std::unique_ptr<report::Report> r = s->labelReport();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(script.texts().size(), 2) << script.lastText().toStdString();
    EXPECT_TRUE(script.texts()[0].contains("txm.html"));
    const QString notice = script.lastText();
    EXPECT_TRUE(notice.startsWith("下列商品的条码无法印在标签上，没有为它们打印标签：")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("G1  长码一：条码“" + longest + "”太长")) << notice.toStdString();
    EXPECT_EQ(notice.count("G1"), 1) << "named once however many copies";
    const QString pdf = folder()->file("refused.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_EQ(script.texts().size(), 2);
    EXPECT_EQ(scannedSymbols(pdf, 300), QStringList({"CODE-39:JXC-00012"}));
    EXPECT_FALSE(foldedPdfText(pdf).contains(longest.left(10)));

    // Nothing left to print: the notice says so and nothing is shown.
    removeFromLabelQueue("B2");
    script.clear();
    EXPECT_EQ(s->labelReport(), nullptr);
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_TRUE(script.lastText().startsWith("没有可以打印的标签。")) << script.lastText().toStdString();
}

TEST_F(LabelPrint, PrintingAQueueWithoutBarcodesShowsNoPreview)
{
    queue("C3", "1");
    TF_Tmdy *s = screen();
    int previews = 0;
    s->previewer = [&](report::Report &) { ++previews; };
    messages::Script script;
    ASSERT_TRUE(s->btnPrint->isEnabled());
    s->btnPrint->click();
    EXPECT_EQ(previews, 0);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.lastText().startsWith("没有可以打印的标签。"));

    queue("A1", "1");
    s->activate();
    s->btnPrint->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(queueRows(), QStringList({"C3|1", "A1|1"})) << "printing leaves the queue";
}

// ---- the screen ----

namespace {

using LabelScreen = LabelPrint;

QStringList queueCodes(const DataGrid *grid)
{
    QStringList list;
    for (int r = 0; r < grid->rowCount(); ++r)
        list << grid->displayText(r, "g_sn") + "|" + grid->displayText(r, "tm_sl");
    return list;
}

// Types the copies into the change dialog once it shows and saves with F5;
// closes it when it stays open.
void saveCopies(const QString &copies, bool *stayedOpen)
{
    QTimer::singleShot(0, [copies, stayedOpen] {
        auto *d = qobject_cast<TF_Tmdy_Modi *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->tsl->setText(copies);
        QTest::keyClick(d, Qt::Key_F5);
        *stayedOpen = d->isVisible();
        if (d->isVisible())
            d->reject();
    });
}

}  // namespace

TEST_F(LabelScreen, TheGoodsScreensBarcodeButtonAndTheRegistryOpenIt)
{
    registerMasterdataScreens();
    EXPECT_TRUE(screens::isRegistered("TF_Tmdy"));
    TF_Spxxgl goods;
    EXPECT_TRUE(goods.btnBarcode->isEnabled());
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TF_Tmdy *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "条码打印");
        d->reject();
    });
    goods.btnBarcode->click();
}

TEST_F(LabelScreen, LabelDesignOpensTheDesignerOnTheLabelTemplate)
{
    TF_Tmdy *s = screen();
    messages::Script script;
    screens::setTemplateDesigner({});
    s->btnDesign->click();
    EXPECT_EQ(script.texts().size(), 1);
    QString opened;
    screens::setTemplateDesigner(
        [&](QWidget *, const QString &caption, const QString &base) { opened = caption + "|" + base; });
    s->btnDesign->click();
    screens::setTemplateDesigner({});
    EXPECT_EQ(opened, "条码标签|txm");
}

TEST_F(LabelScreen, AddingByKeysAccumulatesOnlyWhenTheUserSaysYes)
{
    TF_Tmdy *s = screen();
    EXPECT_FALSE(s->btnPrint->isEnabled());
    EXPECT_FALSE(s->btnModify->isEnabled());
    EXPECT_EQ(s->tsl->text(), "1");
    messages::Script script;

    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(script.lastText(), kLabelCodeEmptyText);
    s->tgsn->setText("A1");
    s->tsl->setText("2");
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|2"}));
    EXPECT_EQ(s->tgsn->text(), "");
    EXPECT_TRUE(s->btnPrint->isEnabled());
    EXPECT_EQ(s->grid->footerText("g_sn"), "商品合计：1");
    EXPECT_EQ(s->grid->footerText("tm_sl"), "2");

    s->tgsn->setText("A1");
    s->tsl->setText("3");
    script.answer(messages::Answer::No);
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(script.lastText(), kLabelAccumulateQuestion);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|2"}));
    script.answer(messages::Answer::Yes);
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|5"}));

    // F3 resets the copies to 1; an unknown code adds nothing.
    s->tsl->setText("7");
    QTest::keyClick(s, Qt::Key_F3);
    EXPECT_EQ(s->tsl->text(), "1");
    s->tgsn->setText("NOPE");
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(script.lastText(), kLabelGoodsUnknownText);
    s->tgsn->setText("C3");
    s->tsl->setText("0");
    QTest::keyClick(s, Qt::Key_F4);
    EXPECT_EQ(script.lastText(), kLabelCopiesPositiveText);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|5"}));
    // The copies edit takes no more than three digits.
    s->tsl->clear();
    QTest::keyClicks(s->tsl, "12345-");
    EXPECT_EQ(s->tsl->text(), "123");
}

TEST_F(LabelScreen, TheGoodsPanelFiltersAsTheUserTypesAndHandsOverTheCode)
{
    TF_Tmdy *s = screen();
    s->show();
    EXPECT_FALSE(s->goodsPanel->isVisible());
    // Only goods with a barcode are offered.
    EXPECT_EQ(s->goodsGrid->rowCount(), 2);
    s->tgsn->setFocus();
    // By name, or by the name's initials.
    QTest::sendKeyEvent(QTest::Click, s->tgsn, Qt::Key_unknown, QStringLiteral("丝"), Qt::NoModifier);
    EXPECT_TRUE(s->goodsPanel->isVisible());
    EXPECT_EQ(s->goodsGrid->rowCount(), 1);
    s->tgsn->clear();
    QTest::keyClicks(s->tgsn, "LSD");
    EXPECT_TRUE(s->goodsPanel->isVisible());
    ASSERT_EQ(s->goodsGrid->rowCount(), 1);
    EXPECT_EQ(s->goodsGrid->footerText("g_sn"), "商品合计:1");
    s->pickGoods();
    EXPECT_EQ(s->tgsn->text(), "B2");
    EXPECT_FALSE(s->goodsPanel->isVisible());
    EXPECT_EQ(s->focusWidget(), s->tsl);
    // The panel button shows every item, but only while no code is typed.
    s->btnGoods->click();
    EXPECT_FALSE(s->goodsPanel->isVisible());
    QTest::keyClick(s, Qt::Key_F2);
    EXPECT_EQ(s->tgsn->text(), "");
    s->btnGoods->click();
    EXPECT_TRUE(s->goodsPanel->isVisible());
    EXPECT_EQ(s->goodsGrid->rowCount(), 2);
    s->hide();
}

TEST_F(LabelScreen, TheChangeDialogKeepsWrongCopiesAndDeletingAsks)
{
    queue("A1", "2");
    queue("B2", "4");
    TF_Tmdy *s = screen();
    ASSERT_TRUE(s->grid->locate("g_sn", "B2"));
    messages::Script script;
    bool stayedOpen = false;
    saveCopies("0", &stayedOpen);
    s->btnModify->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.lastText(), kLabelCopiesPositiveText);
    saveCopies("1000", &stayedOpen);
    s->btnModify->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(script.lastText(), kLabelCopiesRangeText);
    saveCopies("12", &stayedOpen);
    s->btnModify->click();
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|2", "B2|12"}));
    EXPECT_EQ(s->modifyDialog()->lblCode->text(), "B2");

    ASSERT_TRUE(s->grid->locate("g_sn", "A1"));
    script.answer(messages::Answer::No);
    s->btnDelete->click();
    EXPECT_EQ(script.lastText(), kLabelDeleteQuestion);
    EXPECT_EQ(queueCodes(s->grid), QStringList({"A1|2", "B2|12"}));
    script.answer(messages::Answer::Yes);
    s->btnDelete->click();
    EXPECT_EQ(queueCodes(s->grid), QStringList({"B2|12"}));
}
