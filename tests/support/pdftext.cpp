/*
 * Runs pdftotext, pdftoppm and zbarimg on a PDF and turns their output into texts, word boxes and
 * barcode lists for assertions. Text checks compare with all blanks removed, while box checks use
 * the words as pdftotext splits them. Both barcode functions rasterise the pages first; one scans
 * whole pages, the other finds and cuts out single symbols and scans the cuts. A tool that does
 * not finish in time fails the test, and the function still returns what it has.
 */
#include "pdftext.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

QString pdfText(const QString &pdf, int page)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    // Line ends and form feeds go too, so neighbouring rows and pages join into one string.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

void expectPdfTexts(const QString &pdf, const QStringList &expected)
{
    const QString text = pdfText(pdf);
    for (const QString &e : expected)
        EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
}

QList<PdfPage> pdfWords(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    // Captures 1 and 2 belong to a page, 3 to 7 to a word; an empty capture 1 therefore marks a
    // word, which goes to the page opened last.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" )re"
                       R"re(xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<PdfPage> pages;
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
        } else if (!pages.isEmpty()) {
            const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
            pages.last().words.append({m.captured(7), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

void expectWholeAndWithin(const QString &pdf, const QStringList &texts, const QRectF &area)
{
    // This text has no blanks, so each expected text loses its own before the search: "A 12" is
    // looked for as "A12".
    const QString text = pdfText(pdf);
    for (const QString &t : texts)
        EXPECT_TRUE(text.contains(QString(t).remove(QRegularExpression(QStringLiteral("\\s")))))
            << "not whole on one line: " << t.toStdString() << "\n"
            << text.toStdString();
    const QList<PdfPage> pages = pdfWords(pdf);
    EXPECT_FALSE(pages.isEmpty());
    // A text without blanks prints as one word of its own: a figure is not
    // part of a longer one.
    QSet<QString> words;
    for (const PdfPage &page : pages)
        for (const PdfWord &w : page.words)
            words.insert(w.text);
    for (const QString &t : texts) {
        // A text with blanks is split into several words by pdftotext, so it cannot be looked up
        // here.
        if (!t.contains(QRegularExpression(QStringLiteral("\\s")))) {
            EXPECT_TRUE(words.contains(t)) << "not a word of its own: " << t.toStdString();
        }
    }
    // Half a point for the rounding of the boxes.
    for (const PdfPage &page : pages)
        for (const PdfWord &w : page.words)
            EXPECT_TRUE(w.box.left() >= area.left() - 0.5 && w.box.right() <= area.right() + 0.5)
                << "beyond the printable width: " << w.text.toStdString();
}

QString foldedPdfText(const QString &pdf) { return pdfText(pdf).normalized(QString::NormalizationForm_KC); }

namespace {

// The page images of a PDF at a resolution, written beside it.
QStringList rasterised(const QString &pdf, int dpi, const QString &prefix)
{
    const QFileInfo info(pdf);
    QProcess raster;
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, info.dir().filePath(prefix)});
    EXPECT_TRUE(raster.waitForFinished(60000));
    QStringList images;
    for (const QString &name : info.dir().entryList({prefix + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        images << info.dir().filePath(name);
    EXPECT_FALSE(images.isEmpty()) << "pdftoppm wrote no page of " << pdf.toStdString();
    return images;
}

QStringList scanned(const QStringList &images)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), QStringList{QStringLiteral("--quiet")} + images);
    EXPECT_TRUE(zbar.waitForStarted(10000)) << "zbarimg (Debian package zbar-tools) is missing";
    EXPECT_TRUE(zbar.waitForFinished(60000));
    QStringList codes = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Sorting makes the result independent of the order of pages and symbols; equal codes stay as
    // separate entries.
    codes.sort();
    return codes;
}

// Images here are Grayscale8.
bool dark(const QImage &image, int x, int y) { return image.constScanLine(y)[x] < 128; }

// Whether a row of pixels crosses bars: many dark runs.
bool barRow(const QImage &image, int y)
{
    // Counts the changes from light to dark: dark, dark, light, dark makes 2 runs. A row starting
    // dark counts its first run.
    int runs = 0;
    bool previous = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = dark(image, x, y);
        runs += d && !previous;
        previous = d;
    }
    return runs >= 15;
}

// Whether two rows are the same but for a few pixels (the rows of a
// barcode are; rows of text are not).
bool sameRow(const QImage &image, int a, int b)
{
    int differ = 0;
    for (int x = 0; x < image.width(); ++x)
        differ += dark(image, x, a) != dark(image, x, b);
    // Fewer than one pixel in 200 may differ: at a width of 1654 pixels 8 are allowed (1600 <
    // 1654), 9 are not.
    return differ * 200 < image.width();
}

}  // namespace

QStringList scannedSymbols(const QString &pdf, int dpi)
{
    // Goes down each page looking for a row of bars, extends it to a band of like rows, then walks
    // the band's middle row from left to right to part the symbols. Each symbol is saved as an
    // image of its own.
    const QFileInfo info(pdf);
    const QString prefix = QStringLiteral("%1-symbols-%2dpi").arg(info.completeBaseName()).arg(dpi);
    // An inch is taken as 25 mm: 300 dpi gives 60, 24 and 12 pixels.
    const int minHeight = dpi * 5 / 25;  // 5 mm
    const int gap = dpi * 2 / 25;        // 2 mm
    const int margin = dpi / 25;         // 1 mm
    QStringList crops;
    // The list of pages is complete before the first crop is saved; crop names would match the
    // same file pattern.
    for (const QString &pagePath : rasterised(pdf, dpi, prefix)) {
        const QImage page = QImage(pagePath).convertToFormat(QImage::Format_Grayscale8);
        int y = 0;
        while (y < page.height()) {
            if (!barRow(page, y)) {
                ++y;
                continue;
            }
            // Rows are compared with the band's first row, not with the one above, so small
            // differences cannot add up. The end is one past the last like row.
            int end = y + 1;
            while (end < page.height() && sameRow(page, y, end))
                ++end;
            if (end - y >= minHeight) {
                // Side by side symbols of the band, apart where its middle
                // row stays light for the gap.
                const int middle = (y + end) / 2;
                int x = 0;
                while (x < page.width()) {
                    if (!dark(page, x, middle)) {
                        ++x;
                        continue;
                    }
                    int last = x;
                    // Light stretches up to the gap are bridged. With a gap of 24 and the last
                    // dark pixel at 400, one at 424 still belongs to the symbol; one at 425 starts
                    // the next.
                    for (int probe = x; probe < page.width() && probe - last <= gap; ++probe)
                        if (dark(page, probe, middle))
                            last = probe;
                    // Anything narrower than the gap, such as a lone stroke, is no symbol.
                    if (last - x >= gap) {
                        // The gap at each side leaves the scanner light space around the bars, and
                        // on the middle row it ends before the neighbour's first dark pixel. At
                        // the page's edge the box is cut.
                        const QRect box =
                            QRect(QPoint(x - gap, y - margin), QPoint(last + gap, end + margin)).intersected(page.rect());
                        // The number runs on over all pages, so a later page does not overwrite
                        // earlier crops.
                        const QString crop = info.dir().filePath(
                            QStringLiteral("%1-symbol%2.png").arg(prefix).arg(crops.size() + 1, 4, 10, QLatin1Char('0')));
                        EXPECT_TRUE(page.copy(box).save(crop));
                        crops << crop;
                    }
                    x = last + 1;
                }
            }
            // Going on below the whole band keeps a symbol from being found again at its next row.
            y = end;
        }
    }
    // With no crops there is no file to scan, so zbarimg is not started.
    return crops.isEmpty() ? QStringList() : scanned(crops);
}

QStringList scannedBarcodes(const QString &pdf, int dpi)
{
    const QFileInfo info(pdf);
    return scanned(rasterised(pdf, dpi, QStringLiteral("%1-%2dpi").arg(info.completeBaseName()).arg(dpi)));
}
