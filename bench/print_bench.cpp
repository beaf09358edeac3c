// Preparing a wide list print: the 17 columns of the gross-profit list
// (销售毛利统计表) with realistic values, every page laid out, as the
// preview does before it shows the first page. No database is read.
// Prints "name: value" lines:
//   print_list_ms        1,000 rows, columns sized to what they hold
//   print_list_10000_ms  10,000 rows, the same
//   print_list_ratio     the 1,000 rows against the same document laid out
//                        with the template's fixed widths (no sizing at all)
//   print_long_ms, print_long_rss_mb
//                        a long list printed to PDF after the user said yes:
//                        the stock card's columns, PRINT_LONG_ROWS rows
//                        (default 33,000, about 2,800 pages) handed over one
//                        at a time as the list screens hand them; time and
//                        peak resident memory
//   print_long_preview_ms, print_long_preview_rss_mb
//                        the same list's preview opened on its first page,
//                        turned to its last and closed
//   print_stats_1000_preview_ms, print_stats_10000_pdf_ms
//                        the 17 columns with long values (19-digit codes,
//                        24-character names, amounts of hundreds of
//                        millions with their ￥ and separators) handed over
//                        one at a time as the statistics screens hand them:
//                        the preview of 1,000 rows opened on its first page
//                        and closed, and 10,000 rows printed to PDF
//   print_paint_ratio    that PDF against painting the same cell texts on
//                        the same pages with a plain painter to the same
//                        writer
// usage: print_bench

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <malloc.h>
#include <numeric>

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

#include "jxcmx.h"
#include "processmemory.h"
#include "report.h"
#include "reportdocument.h"
#include "reportnumber.h"

namespace {

struct Column {
    const char *caption, *field;
    bool number;
};

const Column kColumns[] = {
    {"单据号", "gl_djh", false},    {"客户名称", "ghs_name", false}, {"商品编号", "g_sn", false},
    {"商品名称", "g_name", false},  {"商品类别", "gc_name", false},  {"数量", "gl_sl", true},
    {"成本价", "gl_cbj", true},     {"成本额", "glcbj", true},       {"销售价", "gl_dj", true},
    {"销售额", "gl_zje", true},     {"毛利", "xslr", true},          {"销售日期", "gl_kdrq", false},
    {"单位", "dw_name", false},     {"规格型号", "gg_name", false},  {"仓库名称", "ck_name", false},
    {"客户地址", "gl_fdmc", false}, {"备注", "t_ph", false},
};

report::Layout layout()
{
    report::Layout l;
    l.name = l.title = QStringLiteral("销售毛利统计表");
    l.orientation = QStringLiteral("landscape");
    l.fields = {{QStringLiteral("统计日期："), QStringLiteral("2026-01-01 至 2026-12-31"), false}};
    for (const Column &c : kColumns)
        l.columns.append({QString::fromUtf8(c.caption), QString::fromUtf8(c.field), QString(), c.number, 0, c.number});
    return l;
}

report::Dataset rows(int count)
{
    const QStringList customers = {QStringLiteral("杭州市西湖区五金机电批发部"), QStringLiteral("宁波工具厂"),
                                   QStringLiteral("温州市鹿城区建材装饰材料有限公司"), QStringLiteral("李记五金")};
    const QStringList goods = {QStringLiteral("不锈钢内六角圆柱头螺钉M8x40"), QStringLiteral("螺丝"),
                               QStringLiteral("镀锌六角螺母M12"), QStringLiteral("电动冲击钻（工业级）带充电电池两块")};
    report::Dataset d;
    for (const Column &c : kColumns)
        d.columns << QString::fromUtf8(c.field);
    for (int i = 0; i < count; ++i) {
        const double quantity = 1 + (i * 37) % 9000 + 0.5;
        const double cost = 10 + (i * 13) % 2000 + 0.25;
        const double price = cost * 1.3;
        d.rows.append({QStringLiteral("XS2612%1").arg(100000 + i), customers[i % customers.size()],
                       QStringLiteral("%1").arg(1000000 + i % 5000), goods[(i / 3) % goods.size()],
                       QStringLiteral("紧固件"), quantity, cost, quantity * cost, price, quantity * price,
                       quantity * (price - cost), QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                       QStringLiteral("盒"), QStringLiteral("M8x40-A2"), QStringLiteral("一号成品仓库"),
                       QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i % 500),
                       i % 5 == 0 ? QStringLiteral("加急发货，客户自提") : QString()});
    }
    for (const Column &c : kColumns)
        if (c.number)
            d.formats.insert(QString::fromUtf8(c.field), QStringLiteral("#,0.00;-#,0.00"));
    return d;
}

// The same template with every column a fixed width in pixels, as a
// template may give them, which the print keeps as written: widths near
// those the sizing gives, so that both lay out about the same lines.
QString withFixedWidths(QString text)
{
    const int weights[] = {90, 100, 62, 110, 45, 60, 62, 85, 62, 85, 80, 72, 30, 62, 50, 100, 50};
    static_assert(std::size(weights) == std::size(kColumns));
    const int all = std::accumulate(std::begin(weights), std::end(weights), 0);
    for (int weight : weights)
        text.replace(text.indexOf(QLatin1String("<th>")), 4, QStringLiteral("<th width=\"%1\">").arg(weight * 980 / all));
    return text;
}

// Milliseconds to prepare the print (all pages laid out); the fewest of
// `runs`.
qint64 prepare(const QString &templateText, const report::Dataset &lines, int runs, int *pages)
{
    qint64 best = -1;
    for (int run = 0; run < runs; ++run) {
        report::Report r(QStringLiteral("xsmldjb"));
        r.setTemplateText(templateText);
        r.setLines(lines);
        QElapsedTimer timer;
        timer.start();
        *pages = r.pageCount();
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

// A report of the card over `rows` rows, made as they are made, none held.
std::unique_ptr<report::Report> longCard(qint64 rows)
{
    auto r = std::make_unique<report::Report>(QStringLiteral("jxcmx"));
    r->setTemplateText(report::templateText(stockCardPrintLayout()));
    report::Dataset columns;
    columns.columns = QStringList{QStringLiteral("gl_djh"), QStringLiteral("gl_kdrq"), QStringLiteral("g_sn"),
                                  QStringLiteral("g_name"), QStringLiteral("dnote"),   QStringLiteral("ck_name"),
                                  QStringLiteral("ghs_name"), QStringLiteral("gl_sqsl"), QStringLiteral("rksl"),
                                  QStringLiteral("cksl"),   QStringLiteral("gl_kc")};
    for (const char *f : {"gl_sqsl", "rksl", "cksl", "gl_kc"})
        columns.formats.insert(QLatin1String(f), QStringLiteral("0.00"));
    r->setLines(columns, [rows](const report::RowVisitor &visit) {
        double stock = 0;
        for (qint64 i = 0; i < rows; ++i) {
            const double in = i % 3 ? 0 : 12.5 + double(i % 50), out = i % 3 ? 3 + double(i % 7) : 0;
            visit({QStringLiteral("XS%1").arg(2026000000 + i),
                   QStringLiteral("2026-%1-%2")
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                   QStringLiteral("6901234567890"), QStringLiteral("不锈钢内六角圆柱头螺钉M8x40"),
                   i % 3 ? QStringLiteral("商品销售单") : QStringLiteral("采购入库单"), QStringLiteral("一号成品仓库"),
                   QStringLiteral("杭州市西湖区五金机电批发部"), stock, in, out, stock + in - out});
            stock += in - out;
        }
    });
    return r;
}

// The gross-profit list's rows with the long values of a large firm.
QVariantList longRow(qint64 i)
{
    const QString name = QStringLiteral("浙江省杭州市西湖区五金机电设备批发有限公司");  // 21 characters and more
    const double amount = 75325486864.16 - double(i % 997) * 1000.01;
    return {QStringLiteral("XS2604%1").arg(2011000 + i % 900000, 7, 10, QLatin1Char('0')),
            name + QString::number(i % 100, 10).rightJustified(3, QChar(0x4E00 + int(i % 50))),
            QStringLiteral("69012345%1").arg(10000000000 + i % 90000000000, 11, 10, QLatin1Char('0')),
            QStringLiteral("不锈钢内六角圆柱头螺钉加长型M8x40-%1").arg(i % 300),
            QStringLiteral("五金紧固件类"),
            QString::number(9876543.25 - double(i % 1000), 'f', 2),
            QString::number(619141.40 + double(i % 100), 'f', 2),
            QString::number(amount * 0.8, 'f', 2),
            QString::number(998877.66, 'f', 2),
            QString::number(amount, 'f', 2),
            QString::number(amount * 0.2, 'f', 2),
            QStringLiteral("2026-04-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
            QStringLiteral("盒"),
            QStringLiteral("M8x40-A2-%1").arg(i % 50),
            QStringLiteral("一号成品仓库"),
            QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i % 500),
            i % 5 == 0 ? QStringLiteral("加急发货，客户自提") : QString()};
}

std::unique_ptr<report::Report> statsReport(qint64 rows)
{
    auto r = std::make_unique<report::Report>(QStringLiteral("xsmldjb"));
    r->setTemplateText(report::templateText(layout()));
    report::Dataset columns;
    for (const Column &c : kColumns) {
        columns.columns << QString::fromUtf8(c.field);
        if (c.number)
            columns.formats.insert(QString::fromUtf8(c.field), QStringLiteral("￥,0.00;-￥,0.00"));
    }
    r->setLines(columns, [rows](const report::RowVisitor &visit) {
        for (qint64 i = 0; i < rows; ++i)
            visit(longRow(i));
    });
    return r;
}

// The same cell texts as the print's, its rows on the same pages, painted
// with a plain painter to the same writer: each text at its column and
// line, in the print's font, under the captions.
qint64 plainPaint(const QList<std::array<qint64, 3>> &pages, const QString &pdf,
                  QPageLayout layout)
{
    QList<QStringList> texts;
    const qint64 rows = pages.isEmpty() ? 0 : pages.last()[0] + pages.last()[1];
    for (qint64 i = 0; i < rows; ++i) {
        const QVariantList row = longRow(i);
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells << (kColumns[c].number ? report::formatNumber(row[c].toString(), QStringLiteral("￥,0.00;-￥,0.00"))
                                         : row[c].toString());
        texts << cells;
    }
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(pdf);
    writer.setPageLayout(layout);
    writer.setResolution(600);
    QPainter painter(&writer);
    const double scale = writer.logicalDpiX() / report::kLayoutDpi;
    QFont font = report::reportFont();
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(font.pointSizeF() * report::kLayoutDpi / writer.logicalDpiY());
    painter.setFont(font);
    const double width = layout.paintRectPixels(int(report::kLayoutDpi)).width() / double(std::size(kColumns));
    bool first = true;
    for (const auto &page : pages) {
        for (int group = 0; group < page[2]; ++group) {
            if (!first)
                writer.newPage();
            first = false;
            painter.save();
            painter.scale(scale, scale);
            double y = 20;
            for (int c = 0; c < int(std::size(kColumns)); ++c)
                painter.drawText(QPointF(c * width, y), QString::fromUtf8(kColumns[c].caption));
            for (qint64 r = page[0]; r < page[0] + page[1]; ++r) {
                y += 14;
                for (int c = 0; c < int(std::size(kColumns)); ++c)
                    painter.drawText(QPointF(c * width, y), texts[r][c]);
            }
            painter.restore();
        }
    }
    painter.end();
    return timer.elapsed();
}

void printFigure(const char *name, double value) { std::printf("%s: %.0f\n", name, value); }

// Closes the preview about to be shown as soon as it is (turned to its last
// page first, where asked), looking every intervalMs. The progress dialog
// over the counting of the pages comes first: the preview follows it.
void closePreviewOnceShown(bool lastPage, int intervalMs)
{
    QTimer::singleShot(0, [lastPage, intervalMs] {
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, lastPage] {
            QWidget *shown = QApplication::activeModalWidget();
            if (!shown || qobject_cast<QProgressDialog *>(shown))
                return;
            if (auto *number = lastPage ? shown->findChild<QSpinBox *>(QStringLiteral("pageNumber")) : nullptr)
                number->setValue(number->maximum());
            shown->close();
            poll->deleteLater();
        });
        poll->start(intervalMs);
    });
}
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        const auto r = statsReport(1000);
        closePreviewOnceShown(false, 5);
        r->preview();
        std::fprintf(stderr, "statistics, 1,000 rows: %d pages\n", r->pageCount());
        printFigure("print_stats_1000_preview_ms", double(timer.elapsed()));
    }
    {
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        const auto r = statsReport(10000);
        r->exportPdf(dir.filePath(QStringLiteral("stats.pdf")));
        const qint64 printMs = timer.elapsed();
        std::fprintf(stderr, "statistics, 10,000 rows: %d pages\n", r->pageCount());
        printFigure("print_stats_10000_pdf_ms", double(printMs));
        const qint64 plainMs = plainPaint(r->parts(), dir.filePath(QStringLiteral("plain.pdf")), r->pageLayout());
        std::fprintf(stderr, "plain painting: %lld ms\n", plainMs);
        std::printf("print_paint_ratio: %.2f\n", double(printMs) / double(std::max<qint64>(1, plainMs)));
        if (qEnvironmentVariableIsSet("PRINT_KEEP"))
            QFile::copy(dir.filePath(QStringLiteral("stats.pdf")), qEnvironmentVariable("PRINT_KEEP"));
    }

    if (qEnvironmentVariableIsSet("PRINT_STATS_ONLY"))
        return 0;
    const QString sized = report::templateText(layout());
    const QString fixed = withFixedWidths(sized);
    const report::Dataset thousand = rows(1000);
    int pages = 0, fixedPages = 0;
    const qint64 fixedMs = prepare(fixed, thousand, 3, &fixedPages);
    const qint64 sizedMs = prepare(sized, thousand, 3, &pages);
    std::fprintf(stderr, "1,000 rows: %d pages sized, %d with fixed widths (%lld ms)\n", pages, fixedPages, fixedMs);
    std::printf("print_list_ms: %lld\n", sizedMs);
    const qint64 tenThousandMs = prepare(sized, rows(10000), 1, &pages);
    std::fprintf(stderr, "10,000 rows: %d pages\n", pages);
    std::printf("print_list_10000_ms: %lld\n", tenThousandMs);
    std::printf("print_list_ratio: %.2f\n", double(sizedMs) / double(std::max<qint64>(1, fixedMs)));

    const qint64 longRows = qEnvironmentVariableIsSet("PRINT_LONG_ROWS")
                                ? qEnvironmentVariable("PRINT_LONG_ROWS").toLongLong()
                                : 33000;
    {
        malloc_trim(0);
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QTemporaryDir dir;
        const auto r = longCard(longRows);
        r->exportPdf(dir.filePath(QStringLiteral("card.pdf")));
        const qint64 ms = timer.elapsed();
        std::fprintf(stderr, "long card: %lld rows, %d pages\n", longRows, r->pageCount());
        printFigure("print_long_ms", double(ms));
        printFigure("print_long_rss_mb", processStatusMb("VmHWM:"));
    }
    {
        malloc_trim(0);
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const auto r = longCard(longRows);
        // The preview, once shown, is turned to its last page and closed.
        closePreviewOnceShown(true, 50);
        r->preview();
        printFigure("print_long_preview_ms", double(timer.elapsed()));
        printFigure("print_long_preview_rss_mb", processStatusMb("VmHWM:"));
    }
    return 0;
}
