#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

// The text of a PDF (or of one page of it), row by row as printed, as a
// user copying or searching it gets it: blanks are dropped, nothing else is
// folded, so that an ideograph coming back as a look-alike radical (金 as
// ⾦) fails.
QString pdfText(const QString &pdf, int page = 0);
// Expects each of the texts in the PDF's text (pdfText), naming the ones
// missing with the whole text.
void expectPdfTexts(const QString &pdf, const QStringList &expected);
// The same with compatibility forms folded (full-width colons read ":").
QString foldedPdfText(const QString &pdf);

// Every barcode that a scanner program (zbarimg) finds on the pages of a PDF
// rasterised at a resolution (pdftoppm), as "CODE-128:data" and the like,
// sorted. The page images are written beside the PDF.
QStringList scannedBarcodes(const QString &pdf, int dpi);

// The same, one entry per printed symbol: the scanner reports a code once
// per image however often the image shows it, so each symbol is cut out of
// its page first (a band of identical rows of bars, split where the band
// is blank for 2 mm or more) and scanned alone.
QStringList scannedSymbols(const QString &pdf, int dpi);

// Every word of a PDF with its box on its page, in points from the page's
// top left (pdftotext -bbox), page by page.
struct PdfWord {
    QString text;
    QRectF box;
};
struct PdfPage {
    QSizeF size;
    QList<PdfWord> words;
};
QList<PdfPage> pdfWords(const QString &pdf);

// A list print as a user reads it: each of the texts (values, captions)
// printed whole on one line, one without blanks as a word of its own, and
// nothing printed beyond the printable width (area: in points from the
// page's top left).
void expectWholeAndWithin(const QString &pdf, const QStringList &texts, const QRectF &area);
