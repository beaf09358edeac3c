#pragma once
#include <QList>
#include <QPair>
#include <QString>

// Whether the logged-in operator's role grants the right at the 1-based
// position of the module's right string.
bool hasRight(const QString &module, int position);
// The same for a role.
bool roleHasRight(const QString &roleSn, const QString &module, int position);
// The same for a named operator's role.
bool userHasRight(const QString &module, int position, const QString &operatorName);

// Appends a line to the operation log with the current time and operator.
// A text longer than the column is cut to fit: the log never fails the
// action it records.
void writeLog(const QString &text);
// The same for a named operator.
void writeLogAs(const QString &operatorName, const QString &text);

// Which of the price rights a figure needs: costPriceRight for costs and
// purchase prices, salePriceRight for sale prices, both for a figure made
// of the two (a profit) or mixing them (a list of sales and requisitions).
enum class ColumnRight { None, Cost, Sale, CostAndSale };
bool rightHeld(ColumnRight right, bool costRight, bool saleRight);
// By the logged-in operator's rights as loaded (or as a screen set them).
bool rightHeld(ColumnRight right);
// The price rights of the logged-in operator's role, read from the role:
// what it grants, not what a screen that hides its prices has made of
// costPriceRight and salePriceRight for itself.
struct PriceRights {
    bool cost = false;
    bool sale = false;
};
PriceRights rolePriceRights();
// The columns of a list that show only by right.
using ColumnRights = QList<QPair<QString, ColumnRight>>;
// The right a list's column needs (None for a column the list does not name).
ColumnRight columnRight(const ColumnRights &rights, const QString &column);

// A figure of a statement's select list as alias: the expression where the
// operator may see it, else a numeric null (the server types a bare null of
// a subquery as text, which sums cannot add), so it never leaves the
// database.
QString figureColumn(bool shown, const QString &expression, const QString &alias);
// The same for a column of a list by its rights: the alias is the column.
QString figureColumn(const ColumnRights &rights, bool costRight, bool saleRight, const QString &expression,
                     const QString &alias);
