#include "reportdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

namespace report {

QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(kLayoutDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kLayoutDpi / 0.0254));
        return image;
    }();
    return &device;
}

// The Chinese text of reports is set in WenQuanYi Micro Hei. The Noto CJK
// fonts give the Kangxi and supplementary radicals the glyphs of the
// ideographs they look like (⼊ and 入, ⾦ and 金, ⻚ and 页), and a PDF
// writer that maps each embedded glyph back to one character picks the
// radical: the PDF prints 金额 but copies and searches as ⾦额. Micro Hei
// has no radical code points, so its glyphs map back to the ideographs.
QFont reportFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
    font.setPointSizeF(10);
    return font;
}

std::unique_ptr<QTextDocument> unlaidDocument(const QString &html, const QHash<QString, QImage> &images)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setDefaultFont(reportFont());
    doc->setDocumentMargin(0);
    doc->setUseDesignMetrics(true);
    doc->setUndoRedoEnabled(false);
    for (auto it = images.cbegin(); it != images.cend(); ++it)
        doc->addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
    // Without a page size nothing is laid out: not the text as it is read,
    // nor after each change the sizing of the tables makes.
    doc->setPageSize(QSizeF(0, 0));
    doc->setHtml(html);
    return doc;
}

std::unique_ptr<QTextDocument> makeDocument(const QString &html, double width, const QHash<QString, QImage> &images,
                                            double pageHeight, const TableSizing *sizing)
{
    auto doc = unlaidDocument(html, images);
    if (sizing)
        applyTableSizing(*doc, *sizing);
    else
        fitTables(*doc, width, layoutDevice());
    doc->setPageSize(QSizeF(width, pageHeight));
    return doc;
}

namespace {
// The width of each barcode's place in a text filled in with placeholders
// (Filler::placeBarcodes), in mm: the width of the line it stands on.
QList<double> barcodePlaceWidths(const QTextDocument &doc, int places)
{
    QList<double> widths(places, 0.0);
    const QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (!name.startsWith(Filler::kBarcodePlace))
                continue;
            const int place = QStringView(name).mid(Filler::kBarcodePlace.size()).toInt();
            // Half a pixel less, so that rounding never lets it pass.
            if (place >= 0 && place < places)
                widths[place] = std::max(0.0, layout->blockBoundingRect(block).width() - 0.5) * 25.4 / kLayoutDpi;
        }
    }
    return widths;
}

}  // namespace

FilledBand fillBand(const Template &t, const QString &band, int page, int pages, double width,
                    const QHash<QString, QString> &variables, const QHash<QString, Dataset> &datasets)
{
    Filler placing(variables, datasets, kLines);
    placing.placeBarcodes();
    const QString placed = placing.fill(band, page, pages);
    if (placing.barcodePlaces() == 0)
        return {placed, {}, {}};
    Filler filler(variables, datasets, kLines);
    filler.fitBarcodes(barcodePlaceWidths(*makeDocument(t.document(placed), width, {}), placing.barcodePlaces()));
    return {filler.fill(band, page, pages), filler.images(), filler.barcodeProblems()};
}

}  // namespace report
