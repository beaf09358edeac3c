// A list too long to lay out at once is laid out and painted a part of its
// rows at a time: its pages read as one print.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QTemporaryDir>

#include "excelreader.h"
#include "pdftext.h"
#include "report.h"
#include "reportnumber.h"

using report::Report;

namespace {

// A list of codes, names (some wrapping over several lines, so that page
// breaks cut rows) and two figures with totals.
report::Layout listLayout()
{
    report::Layout l;
    l.name = l.title = QStringLiteral("长清单");
    l.fields = {{QStringLiteral("查询日期："), QStringLiteral("2026-01-01 至 2026-12-31")}};
    l.columns = {{QStringLiteral("序号"), QStringLiteral("rowno"), QString()},
                 {QStringLiteral("编号"), QStringLiteral("code"), QString()},
                 {QStringLiteral("商品名称"), QStringLiteral("name"), QString()},
                 {QStringLiteral("数量"), QStringLiteral("qty"), QString(), true, 0, true},
                 {QStringLiteral("金额"), QStringLiteral("amount"), QString(), true, 0, true}};
    return l;
}

QString code(int i) { return QStringLiteral("R%1").arg(i, 5, 10, QLatin1Char('0')); }

// Row i of the list; the code of row `wideAt` is the widest of its column.
// Every seventh name wraps over several lines, or every name.
QVariantList row(int i, int wideAt, bool allWrap = false)
{
    const QString name = i % 7 == 0 || allWrap
                             ? QStringLiteral("不锈钢内六角圆柱头螺钉，加长型，带弹簧垫圈和平垫圈，工业级，"
                                              "每盒一百只，出口包装，另附检验报告与合格证书一份")
                             : QStringLiteral("螺母M%1").arg(i % 20);
    return {i == wideAt ? code(i) + QStringLiteral("-1234567890123456") : code(i), name, i % 13 + 0.25,
            (i % 13 + 0.25) * 10};
}

report::Dataset columns()
{
    report::Dataset d;
    d.columns = QStringList{QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("qty"),
                            QStringLiteral("amount")};
    d.formats.insert(QStringLiteral("qty"), QStringLiteral("0.00"));
    d.formats.insert(QStringLiteral("amount"), QStringLiteral("#,##0.00"));
    return d;
}

std::unique_ptr<Report> listReport(int rows, int partRows, int wideAt = -1, bool allWrap = false)
{
    auto r = std::make_unique<Report>(QStringLiteral("longlist"));
    r->setTemplateText(report::templateText(listLayout()));
    r->setPartRows(partRows);
    r->setLines(columns(), [rows, wideAt, allWrap](const report::RowVisitor &visit) {
        for (int i = 1; i <= rows; ++i)
            visit(row(i, wideAt, allWrap));
    });
    return r;
}

// The positions of the codes in the PDF's text, one list per code.
struct Printed {
    QString text;
    QList<QString> pages;
};

Printed printed(Report &r, const QString &pdf)
{
    EXPECT_TRUE(r.exportPdf(pdf));
    Printed p{pdfText(pdf), {}};
    for (int page = 1; page <= r.pageCount(); ++page)
        p.pages << pdfText(pdf, page);
    return p;
}

}  // namespace

// Every row prints once, in order, whatever the parts; the pages count
// through the parts and the totals come once, after the last row, summed
// over every row.
TEST(LongPrint, EveryRowOnceInOrderAcrossParts)
{
    // Where every row wraps, page breaks cut rows and a part may have to
    // end before the row its last page starts with the rest of.
    struct Case {
        int rows, partRows;
        bool allWrap;
    };
    for (const Case c :
         {Case{100, 30, false}, Case{151, 47, false}, Case{151, 5, false}, Case{60, 1000, false}, Case{90, 12, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 rows, parts of %2").arg(c.rows).arg(c.partRows).toStdString());
        const auto r = listReport(c.rows, c.partRows, -1, c.allWrap);
        EXPECT_EQ(r->isLong(), c.rows > c.partRows);
        QTemporaryDir dir;
        const Printed p = printed(*r, dir.filePath(QStringLiteral("list.pdf")));
        const int pages = r->pageCount();
        ASSERT_EQ(p.pages.size(), pages);
        if (r->isLong()) {
            // The parts follow each other without a gap or an overlap.
            qint64 next = 0, pageSum = 0;
            for (const auto &part : r->parts()) {
                EXPECT_EQ(part[0], next);
                next += part[1];
                pageSum += part[2];
            }
            EXPECT_EQ(next, c.rows);
            EXPECT_EQ(pageSum, pages);
            EXPECT_GT(r->parts().size(), 1);
        }
        qsizetype at = 0;
        for (int i = 1; i <= c.rows; ++i) {
            const qsizetype found = p.text.indexOf(code(i), at);
            ASSERT_GE(found, 0) << "row " << i << " missing or out of order";
            EXPECT_EQ(p.text.indexOf(code(i), found + 1), -1) << "row " << i << " printed twice";
            at = found;
        }
        double qty = 0, amount = 0;
        for (int i = 1; i <= c.rows; ++i) {
            qty += row(i, -1, c.allWrap)[2].toDouble();
            amount += row(i, -1, c.allWrap)[3].toDouble();
        }
        const QString totals = QStringLiteral("合计%1%2")
                                   .arg(QString::number(qty, 'f', 2),
                                        report::formatNumber(QString::number(amount, 'f', 2), QStringLiteral("#,##0.00")));
        for (int page = 1; page <= pages; ++page) {
            const QString &text = p.pages[page - 1];
            EXPECT_TRUE(text.contains(QStringLiteral("第%1页共%2页").arg(page).arg(pages))) << text.toStdString();
            // The captions head every page; the title the first alone.
            EXPECT_TRUE(text.contains(QStringLiteral("序号编号商品名称数量金额"))) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("长清单")), page == 1);
            EXPECT_EQ(text.contains(QStringLiteral("合计")), page == pages) << text.toStdString();
        }
        EXPECT_TRUE(p.pages.last().contains(totals)) << totals.toStdString() << "\n" << p.pages.last().toStdString();
        // Row numbers count on through the parts.
        EXPECT_TRUE(p.pages.last().contains(QString::number(c.rows) + code(c.rows))) << p.pages.last().toStdString();
        // The pages are those of the list laid out whole.
        if (!c.allWrap) {
            const auto whole = listReport(c.rows, c.rows);
            const Printed w = printed(*whole, dir.filePath(QStringLiteral("whole.pdf")));
            EXPECT_EQ(w.pages, p.pages);
        }
    }
}

// The columns are sized once for every part, on the widest texts of all
// rows: the widest code sits in a late part and still prints whole, every
// page's captions stand at the same places, and no row is drawn over them.
TEST(LongPrint, SameColumnsOnEveryPageNoRowOverTheCaptions)
{
    const int rows = 140;
    const auto r = listReport(rows, 25, 131);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(r->exportPdf(pdf));
    EXPECT_TRUE(pdfText(pdf).contains(code(131) + QStringLiteral("-1234567890123456")));
    const QList<PdfPage> pages = pdfWords(pdf);
    ASSERT_EQ(pages.size(), r->pageCount());
    QList<double> captionsAt;
    for (int page = 0; page < pages.size(); ++page) {
        QList<double> at;
        double captionsBottom = -1;
        for (const PdfWord &w : pages[page].words)
            if (w.text == QStringLiteral("序号") || w.text == QStringLiteral("编号") ||
                w.text == QStringLiteral("数量") || w.text == QStringLiteral("金额")) {
                at << w.box.left();
                captionsBottom = std::max(captionsBottom, w.box.bottom());
            }
        ASSERT_EQ(at.size(), 4) << "page " << page + 1;
        if (page == 0)
            captionsAt = at;
        for (int i = 0; i < at.size(); ++i)
            EXPECT_NEAR(at[i], captionsAt[i], 0.5) << "page " << page + 1;
        for (const PdfWord &w : pages[page].words)
            if (w.text.startsWith(QLatin1Char('R')) || w.text.startsWith(QStringLiteral("螺"))) {
                EXPECT_GT(w.box.top(), captionsBottom) << w.text.toStdString() << " on page " << page + 1;
            }
    }
}

// A list of no more rows than a part prints as lines handed over whole do.
TEST(LongPrint, ShortListPrintsAsBefore)
{
    const int rows = 40;
    const auto streamed = listReport(rows, 1000);
    Report whole(QStringLiteral("longlist"));
    whole.setTemplateText(report::templateText(listLayout()));
    report::Dataset lines = columns();
    for (int i = 1; i <= rows; ++i)
        lines.rows << row(i, -1);
    whole.setLines(lines);
    EXPECT_FALSE(streamed->isLong());
    EXPECT_EQ(streamed->lines().rowCount(), rows);
    EXPECT_EQ(streamed->pageCount(), whole.pageCount());
    EXPECT_EQ(streamed->plainText(), whole.plainText());
}

// The workbook of a long list holds every row once, numbered on through the
// parts, and the totals of all of them after the last; so it does where no
// temporary file can be made and the rows are kept in memory instead.
TEST(LongPrint, WorkbookHoldsEveryRowAndTheWholeTotals)
{
    const int rows = 151;
    QTemporaryDir dir;
    for (const bool fileUsable : {true, false}) {
        SCOPED_TRACE(fileUsable ? "in a temporary file" : "in memory");
        const QByteArray tmp = qgetenv("TMPDIR");
        if (!fileUsable)
            qputenv("TMPDIR", dir.filePath(QStringLiteral("missing")).toLocal8Bit());
        const auto r = listReport(rows, 47);
        qputenv("TMPDIR", tmp);
        ASSERT_TRUE(r->isLong());
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        ASSERT_TRUE(r->exportXlsx(path));
        const excel::Sheet sheet = excel::readFirstSheet(path);
        ASSERT_EQ(sheet.rowCount(), rows + 1);
        double qty = 0;
        for (int i = 1; i <= rows; ++i) {
            EXPECT_EQ(sheet.cell(i - 1, QStringLiteral("序号")), QString::number(i));
            EXPECT_EQ(sheet.cell(i - 1, QStringLiteral("编号")), code(i));
            qty += row(i, -1)[2].toDouble();
        }
        EXPECT_EQ(sheet.cell(rows, 0), QStringLiteral("合计"));
        EXPECT_EQ(sheet.cell(rows, QStringLiteral("数量")), QString::number(qty));
    }
}

TEST(LongPrint, APreparationStoppedLaysOutNothingAndTheNextOneIsWhole)
{
    // The preview and the prints count a long list's pages under a progress
    // dialog: it hears both passes over the rows rise to their end, and its
    // 取消 leaves the report as if nothing had been prepared.
    const auto heard = [](Report &r, int stopAfter, QList<qint64> *done) {
        return r.prepare([=](qint64 d, qint64 total) {
            EXPECT_LE(d, total);
            EXPECT_EQ(total, 2 * 900);
            *done << d;
            return stopAfter == 0 || done->size() < stopAfter;
        });
    };
    const auto whole = listReport(900, 100);
    QList<qint64> all;
    ASSERT_TRUE(heard(*whole, 0, &all));
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.last(), 2 * 900);

    const auto stopped = listReport(900, 100);
    QList<qint64> some;
    EXPECT_FALSE(heard(*stopped, 3, &some));
    EXPECT_EQ(some.size(), 3);
    QList<qint64> again;
    ASSERT_TRUE(heard(*stopped, 0, &again));
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(again.last(), 2 * 900);
    EXPECT_EQ(stopped->parts(), whole->parts());
    EXPECT_EQ(stopped->pageCount(), whole->pageCount());
}

// A template may give a line two rows of its table (the name under the
// code): the parts are cut between lines, never inside one, and the pages
// are those of the list laid out whole.
TEST(LongPrint, LinesOfTwoTableRowsEachPrintOnce)
{
    const QString text = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>长清单</title>\n"
        "<meta name=\"page-size\" content=\"A4\">\n</head>\n<body>\n"
        "<!-- page-footer -->\n<p align=\"center\">第 [page] 页　共 [pages] 页</p>\n<!-- /page-footer -->\n"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\">\n<thead>\n"
        "<tr><th>序号</th><th>编号</th><th>数量</th></tr>\n</thead>\n<!-- lines -->\n"
        "<tr><td>[rowno]</td><td>[code]</td><td>[qty]</td></tr>\n"
        "<tr><td></td><td colspan=\"2\">[name]</td></tr>\n<!-- /lines -->\n"
        "<tr><td colspan=\"2\">合计</td><td>[sum(qty)]</td></tr>\n</table>\n</body>\n</html>\n");
    const int rows = 300;
    const auto print = [&](int partRows, const QString &pdf) {
        Report r(QStringLiteral("longlist"));
        r.setTemplateText(text);
        r.setPartRows(partRows);
        r.setLines(columns(), [](const report::RowVisitor &visit) {
            for (int i = 1; i <= rows; ++i)
                visit(row(i, -1));
        });
        EXPECT_EQ(r.isLong(), partRows < rows);
        return printed(r, pdf);
    };
    QTemporaryDir dir;
    const Printed whole = print(rows, dir.filePath(QStringLiteral("whole.pdf")));
    const Printed parts = print(40, dir.filePath(QStringLiteral("parts.pdf")));
    qsizetype at = 0;
    for (int i = 1; i <= rows; ++i) {
        const qsizetype found = parts.text.indexOf(code(i), at);
        ASSERT_GE(found, 0) << "row " << i << " missing or out of order";
        EXPECT_EQ(parts.text.indexOf(code(i), found + 1), -1) << "row " << i << " printed twice";
        at = found;
    }
    // A page break the whole list puts inside a line is a break before it
    // here: the pages number on, the totals close the last.
    for (int page = 1; page <= parts.pages.size(); ++page)
        EXPECT_TRUE(parts.pages[page - 1].contains(QStringLiteral("第%1页共%2页").arg(page).arg(parts.pages.size())));
    EXPECT_GE(parts.pages.size(), whole.pages.size());
    double qty = 0;
    for (int i = 1; i <= rows; ++i)
        qty += row(i, -1)[2].toDouble();
    EXPECT_TRUE(parts.pages.last().contains(QStringLiteral("合计") + QString::number(qty, 'f', 2)))
        << parts.pages.last().toStdString();
}


// A screen asks whether the built-in layout prints before it sets the
// title: that reads the template and lays nothing out, so that the long
// list's pages are still counted under the progress dialog, where 取消
// stops them.
TEST(LongPrint, AskingForTheTemplateLaysNothingOut)
{
    const auto r = listReport(900, 100);
    EXPECT_FALSE(r->usesBuiltinLayout());
    QList<qint64> heard;
    EXPECT_FALSE(r->prepare([&heard](qint64 done, qint64) {
        heard << done;
        return false;
    }));
    EXPECT_EQ(heard.size(), 1);
}

// The progress dialog over a long list's preview names the print by its
// title, as the preview does, not by its template's file name.
TEST(LongPrint, ItsProgressDialogNamesThePrint)
{
    const auto r = listReport(1500, 100);
    QString title;
    QTimer scan;
    scan.setInterval(10);
    QObject::connect(&scan, &QTimer::timeout, [&title] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<QProgressDialog *>(w))
                title = progress->windowTitle();
        auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown && !qobject_cast<QProgressDialog *>(shown))
            shown->reject();  // the preview, once its pages are counted
    });
    scan.start();
    r->preview();
    EXPECT_EQ(title, QStringLiteral("长清单"));
}

// A long list's PDF or page images stopped midway under their progress
// dialog leave no file that would pass for the whole print; not stopped,
// every page is written.
TEST(LongPrint, PagesStoppedMidwayLeaveNoFile)
{
    QTemporaryDir dir;
    const auto r = listReport(1500, 100);
    ASSERT_TRUE(r->prepare({}));
    const int pages = r->pageCount();
    ASSERT_GT(pages, 3);
    const auto stopSoon = [] {
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *progress = qobject_cast<QProgressDialog *>(w))
                    progress->cancel();
        });
    };
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    stopSoon();
    EXPECT_FALSE(r->exportPdf(pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    stopSoon();
    EXPECT_TRUE(r->exportImages(dir.filePath(QStringLiteral("page.png")), 30).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());

    EXPECT_TRUE(r->exportPdf(pdf));
    EXPECT_EQ(pdfText(pdf, pages).isEmpty(), false);
    EXPECT_EQ(r->exportImages(dir.filePath(QStringLiteral("page.png")), 30).size(), pages);
}
