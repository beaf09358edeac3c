#pragma once
// Built-in report layouts. A layout describes a document print in a few
// lines (title, header fields, line columns, totals, signatures) and turns
// into a template of the template language. The program prints with a
// built-in layout when a template file is missing or cannot be read; the
// templates shipped in report/ started as these layouts.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace report {

// What a column's figures are, where the program hands the print the format
// its screens show them in (the lines of a document as on its screen).
enum class Figure { None, Quantity, Price, Amount };

struct LayoutColumn {
    QString caption;
    QString field;        // a column of the lines, or rowno
    QString format;       // number format; set for numbers, which align right
    bool total = false;   // summed in the total row
    int width = 0;        // percent of the table width; 0: sized to what it holds
    bool number = false;  // figures in the format the lines give them: aligned right
    Figure figure = Figure::None;
};

struct LayoutField {
    QString label;      // "单号："
    QString value;      // template text: "[gl_djh]", "[xxyf]", "" for a blank to sign on
    bool wide = false;  // takes a row of its own
    // A variable's figure ("[xxyf]"): printed in the format the program
    // hands over with the lines, as the screen shows it.
    Figure figure = Figure::None;
};

struct Layout {
    QString name;               // file title of the template
    QString title;              // printed title, template text ("采购入库单", "[title]")
    bool firmContacts = false;  // the firm's address and telephone under its name
    QString pageSize = QStringLiteral("A4");
    QString orientation = QStringLiteral("portrait");
    QString margins = QStringLiteral("12 12 12 12");
    QList<LayoutField> fields;      // above the lines, three to a row
    QList<LayoutColumn> columns;    // the lines
    QList<LayoutField> summary;     // under the lines, three to a row
    QList<LayoutField> signatures;  // the last row
    bool isEmpty() const { return columns.isEmpty() && fields.isEmpty(); }
};

// The template text of a layout.
QString templateText(const Layout &layout);

// The document prints: the base names of their templates in report/.
QStringList documentReportNames();
// The built-in layout of a document print; empty for any other name.
Layout documentLayout(const QString &name);
// The columns of a document print's lines that show quantities, prices and
// amounts, by field, from its built-in layout.
QHash<QString, Figure> documentFigures(const QString &name);
// The variables printed under a document print's lines that show amounts
// (the amount due, paid, the balances), by name, from its built-in layout.
QHash<QString, Figure> documentSummaryFigures(const QString &name);
// The layout without what names any of the given fields or variables
// (lower-case): their columns (their width goes to the goods name) and the
// header and summary fields that print them, alone or summed.
Layout withoutFigures(Layout layout, const QStringList &names);
// A plain list of every column, for a report that has no layout of its own.
Layout listLayout(const QString &title, const QStringList &columns);

}  // namespace report
