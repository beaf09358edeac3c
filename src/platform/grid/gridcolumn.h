#pragma once
// What a screen says about one column of a grid: the field it shows, its
// caption, how its values look and what its footer cell sums up.

#include <QString>

enum class GridColumnType {
    Text,      // shown as it comes; codes keep their leading zeros
    Integer,   // whole numbers
    Amount,    // money: amountDecimals
    Price,     // unit prices: amountDecimals, as the documents round them
    Quantity,  // qtyDecimals
    Date,      // "yyyy-MM-dd" (date-time values keep their time)
    Bit,       // 0/1 or "True"/"False", shown as a check mark
};

enum class GridSummary {
    None,   // the footer cell is empty, or shows footerText
    Count,  // countLabel followed by the number of shown rows
    Sum,    // the exact sum of the shown rows, in the column's decimals
};

// What a column's figures hold, for the price rights that keep figures
// from an operator: the screens withhold a column by this, never by how
// its figures look.
enum class GridMoney {
    None,
    Document,  // a document's prices and amounts: costs on the purchase and stock kinds, sale prices on the sales kinds
    Cost,      // costs and purchase prices, on any kind
    Sale,      // sale prices and what adds up from them
    Profit,    // made of both (a gross profit)
};

// How a grid that fits its columns to its width sizes this one
// (columnfit.h): Auto keeps figures, dates, codes and numbers whole.
enum class GridFit {
    Auto,
    Whole,  // the width of its widest value
    Share,  // a share of what the whole columns leave
};

struct GridColumn {
    QString field;    // column name of the query; a field the query lacks shows empty cells
    QString caption;  // header text; a column without caption is never offered to the user
    GridColumnType type = GridColumnType::Text;
    int width = 80;  // pixels, as designed
    bool visible = true;
    // A right keeps this column's figures from the operator: it is never
    // shown or offered, and its figures are not kept, summed, exported or
    // printed, as DataGrid::setColumnWithheld does, whatever that is told.
    bool withheld = false;
    GridSummary summary = GridSummary::None;
    QString band;        // caption of the upper header row over this column (banded grids)
    QString footerText;  // fixed footer text of a column without summary ("合计：")
    QString countLabel = QStringLiteral("记录数：");
    int decimals = -1;  // numbers: overrides the decimals of the type when 0 or more
    GridMoney money = GridMoney::None;
    QString toolTip;    // shown over the header: what the column's figures mean where that is not plain
    GridFit fit = GridFit::Auto;

    bool isNumeric() const
    {
        return type == GridColumnType::Integer || type == GridColumnType::Amount || type == GridColumnType::Price ||
               type == GridColumnType::Quantity;
    }
};

// Short builders for the screens' column tables (designated initializers
// serve as well: {.field = "g_sn", .caption = "商品编号", .width = 100}).
inline GridColumn typedColumn(const QString &field, const QString &caption, GridColumnType type, int width = 80,
                              GridSummary summary = GridSummary::None)
{
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.type = type;
    c.width = width;
    c.summary = summary;
    return c;
}
inline GridColumn textColumn(const QString &field, const QString &caption, int width = 80)
{
    return typedColumn(field, caption, GridColumnType::Text, width);
}
inline GridColumn hiddenColumn(const QString &field, const QString &caption = QString(),
                               GridColumnType type = GridColumnType::Text)
{
    GridColumn c = typedColumn(field, caption, type);
    c.visible = false;
    return c;
}
// The same column holding money of the given kind.
inline GridColumn holding(GridColumn c, GridMoney money)
{
    c.money = money;
    return c;
}
