#pragma once
// The report templates: HTML files with a small template language of our
// own, so that a template stays plain text that a person (or the report
// designer) can edit.
//
// Page setup, in the head:
//   <meta name="page-size" content="A4">        A3 A4 A5 B5 Letter Legal, or
//                                                width x height in mm ("241x140")
//   <meta name="orientation" content="portrait"> or "landscape"
//   <meta name="margins" content="10 10 10 10">  mm: top right bottom left
//                                                (one value: all four; two:
//                                                top/bottom and left/right)
// Bands, in the body, each between two comment markers:
//   <!-- page-header --> ... <!-- /page-header -->  on top of every page
//   <!-- page-footer --> ... <!-- /page-footer -->  at the bottom of every page
//   <!-- lines --> ... <!-- /lines -->              repeated for every row of
//                                                   the lines; "lines:name"
//                                                   repeats a named dataset
//   <!-- lines across 4 --> ... <!-- /lines -->     labels: the rows side by
//                                                   side, four cells of equal
//                                                   width to a row of the page
// Fields, anywhere in a band, in square brackets:
//   [comName]             a variable, or a column of the dataset: inside a
//                         lines band the current row's column wins, outside
//                         it the variable, then the first row's column
//   [lines.g_name]        a column of a named dataset
//   [jh_zje:0.00]         with a number format (see formatNumber); a
//                         column of a dataset without a format of its own
//                         prints in the format its dataset gives the column
//                         (the screen's), a sum in the dataset's sum format,
//                         a variable in the format the lines give its name
//   [sum(jh_zje):0.00]    exact sum of a column over its dataset
//   [count()]             number of rows ([count(name)] of a named dataset)
//   [rowno]               1, 2, ... inside a lines band
//   [page] [pages]        page number and page count (page header and footer)
//   [date] [time]         today "yyyy-MM-dd", now "hh:mm:ss"
//   [capital(sum(zje))]   an amount in Chinese capitals
//   [barcode(code128, g_sptm, 15)]  a barcode (code128, code39, ean13, qr) of
//                         the given height in mm
//   [barcode(code128, g_sptm, 15, 0.25, qr)]  with the width of its
//                         narrowest bar in mm, and the kind to use for a
//                         code that the first kind cannot carry or that
//                         does not fit its place in it
//                         A barcode is never wider than its place (the cell
//                         or the page): its bars are narrowed to fit, down
//                         to a width that scanners still read.
// Names are matched without regard to case. A field whose name is unknown
// prints nothing; bracketed text that is no field ("[注]") stays as written.

#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "decimal.h"

class QSqlQuery;

namespace report {

// One dataset of a report: named columns and rows of values.
struct Dataset {
    QStringList columns;
    QList<QVariantList> rows;
    // The formats the screen shows the columns' figures in, and their
    // totals in, by column name: a field or a sum that the template gives
    // no format of its own prints as the screen shows it. The lines' formats
    // also name the variables that print figures beside them (the amounts
    // under a document's lines), which print in them the same way.
    QHash<QString, QString> formats;
    QHash<QString, QString> sumFormats;

    // A part of a longer list, which a long print lays out a part at a
    // time: the rows before the part, which [rowno] counts on from, and the
    // count and the exact sums (by lower-case column) of the whole list,
    // which [count()] and [sum()] give.
    qint64 rowsBefore = 0;
    std::optional<qint64> wholeCount;
    QHash<QString, Decimal> wholeSums;

    // All rows of an executed query, from the first.
    static Dataset fromQuery(QSqlQuery &query);
    // The query's column names, and its rows one at a time to the visitor,
    // none of them kept.
    static QStringList columnsOf(QSqlQuery &query);
    static void visitRows(QSqlQuery &query, const std::function<void(const QVariantList &row)> &visit);
    int columnIndex(const QString &name) const;  // case-insensitive; -1
    // The column's format on the screen; the format of its total, which is
    // the column's where the screen gives the total none of its own.
    QString format(const QString &column) const;
    QString sumFormat(const QString &column) const;
    int rowCount() const { return int(rows.size()); }
    // The value as the program prints it: NULL empty, numbers without noise.
    QString text(int row, int column) const;
    QString text(int row, const QString &column) const { return text(row, columnIndex(column)); }
};

// The amounts in capitals come from the program's routine; it is handed in
// by the program at start (the report module knows no business rules).
using CapitalFunction = std::function<QString(const QString &amount)>;
void setCapitalFunction(CapitalFunction function);

// A code that could not be printed as a barcode, and why (for the user).
struct BarcodeProblem {
    QString code;
    QString why;
};

struct Template {
    QString title;
    QString head;     // inside <head>: styles
    QString bodyTag;  // "<body ...>"
    QString pageHeader;
    QString body;
    QString pageFooter;
    QPageLayout pageLayout;

    // Splits a template text into its parts. A text whose bands are not
    // closed, or that holds no body, gives the reason in error.
    static Template parse(const QString &text, QString *error);
    // A complete HTML document around a filled-in band.
    QString document(const QString &filledBand) const;
};

// Fills in the fields of a band from the variables and the datasets.
class Filler {
public:
    // datasets: by lower-case name; defaultDataset names the lines.
    Filler(const QHash<QString, QString> &variables, const QHash<QString, Dataset> &datasets,
           const QString &defaultDataset);

    // page and pages are 0 where there are none (the body).
    QString fill(const QString &band, int page = 0, int pages = 0);
    // Fills text as a lines band does for one row of a dataset ("" for the
    // lines).
    QString fillRow(const QString &text, const QString &datasetName, int row);
    // A text filled in for many rows of a dataset as plain text: its fields
    // are found once (compile), then filled per row without HTML (tags of
    // the text dropped, a line break a new line). Null where the text holds
    // what plain text cannot carry (a barcode).
    struct Plain;
    std::shared_ptr<const Plain> compilePlain(const QString &html) const;
    QString fillPlain(const Plain &plain, const Dataset &band, int row);
    // The barcode images of what was filled in, by their names in <img src>.
    const QHash<QString, QImage> &images() const { return m_images; }
    // The codes that were printed as text instead of bars, once each.
    const QList<BarcodeProblem> &barcodeProblems() const { return m_barcodeProblems; }

    // Barcodes fit their places in the laid-out text, which the text
    // filled in with barcodes of any width would widen. So the text is
    // filled in twice: first with a placeholder image of each barcode's
    // height and no width (kBarcodePlace followed by its number, counting
    // from 0 in the order they are filled in), then, once the places are
    // measured in that text, with the barcodes drawn to the widths.
    static const QString kBarcodePlace;
    void placeBarcodes() { m_placing = true; }
    void fitBarcodes(const QList<double> &placeWidthsMm);
    int barcodePlaces() const { return m_places; }

    struct Context;
    struct Node;

private:
    QString fillFields(const QString &text, const Context &context);
    QString fillAcross(const QString &inside, Context row, int across);
    QString evaluate(const Node &node, const Context &context, bool *isHtml);
    // The format a field without one of its own prints in.
    QString shownFormat(const Node &node, const Context &context) const;
    const Dataset *dataset(const QString &name) const;

    QHash<QString, QString> m_variables;  // lower-case name -> value
    const QHash<QString, Dataset> &m_datasets;
    QString m_default;
    QHash<QString, QImage> m_images;
    QHash<QString, QString> m_barcodeTags;  // the <img> of each barcode drawn, by what was drawn
    QList<BarcodeProblem> m_barcodeProblems;
    bool m_placing = false;
    QList<double> m_placeWidths;  // mm; none: barcodes of their natural width
    int m_places = 0;
};

}  // namespace report
