#pragma once
// The pieces a print is made of: a band of the template filled in and laid
// out as a text document, on the one device every output shares.

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

#include "reporttemplate.h"
#include "tablefit.h"

class QFont;
class QPaintDevice;
class QTextDocument;

namespace report {

// Pages are laid out in CSS pixels (1/96 inch), whatever they are drawn on,
// so that every output breaks the pages at the same places and a template's
// pixel sizes mean what they mean in a browser.
inline constexpr double kLayoutDpi = 96;
inline const QString kLines = QStringLiteral("lines");

QPaintDevice *layoutDevice();
QFont reportFont();

// The document of a filled-in band as read, nothing of it laid out.
std::unique_ptr<QTextDocument> unlaidDocument(const QString &html, const QHash<QString, QImage> &images);
// The document of a filled-in band, its tables of lines sized (or given
// the sizing found for them before), laid out once: at the width, in
// pages of the height where one is given.
std::unique_ptr<QTextDocument> makeDocument(const QString &html, double width, const QHash<QString, QImage> &images,
                                            double pageHeight = -1, const TableSizing *sizing = nullptr);

// A band filled in for a page, its barcodes fitted to their places.
struct FilledBand {
    QString html;
    QHash<QString, QImage> images;
    QList<BarcodeProblem> barcodeProblems;
};
FilledBand fillBand(const Template &t, const QString &band, int page, int pages, double width,
                    const QHash<QString, QString> &variables, const QHash<QString, Dataset> &datasets);

}  // namespace report
