/*
 * Builds the column lists of the document grids and, for return screens, puts them into the
 * screen's configuration. Small helpers near the end fix the type, width and footer of money,
 * quantity, counted and date columns, and the list builders combine them with plain text and
 * hidden columns. Each builder returns a fresh list by value, so a screen may extend its own
 * without touching another's. The state shared here is the pair of price rights in runtime(), read
 * by moneyRight and written by setMoneyRight.
 */
#include "screenconfig.h"

#include "runtime.h"

namespace {
// The goods columns of a return's line grid, after the code and name.
QList<GridColumn> returnGoodsColumns()
{
    // Both the entry grid and the stored lines of a return take these three, so a change here
    // shows in both. returnLedgerColumns spells out its own copies and does not follow.
    return {textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60)};
}
}  // namespace

QList<GridColumn> returnEntryColumns()
{
    using T = GridColumnType;
    // Code and name stay out of the shared goods columns because the stored lists give the name
    // another width (160) and may put the document number in front.
    QList<GridColumn> c{textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180)};
    c << returnGoodsColumns();
    // Quantity and amount are totalled, the unit price is not: lines at 2.00 and 4.00 with amounts
    // 10.00 and 12.00 foot to 22.00 under the amount and to nothing under the price.
    c << QList<GridColumn>{
        docMoneyColumn(QStringLiteral("th_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("th_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("th_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_jm")),
        hiddenColumn(QStringLiteral("g_sccs")),
        hiddenColumn(QStringLiteral("g_kc"), QString(), T::Quantity),
        hiddenColumn(QStringLiteral("g_bz")),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    return c;
}

// Takes head by value and appends to that copy, so the caller's list stays as it was. Nine columns
// follow the given ones: the pending list passes three and gets twelve.
QList<GridColumn> storedReturnLines(QList<GridColumn> head)
{
    using T = GridColumnType;
    head << returnGoodsColumns();
    head << QList<GridColumn>{
        docMoneyColumn(QStringLiteral("th_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("th_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("th_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    return head;
}

// Reads quantity and amount from sl and zje, where ledgerSummaryDetailColumns reads gl_sl and
// gl_zje, so the two lists cannot stand in for each other over the same rows. Only the partner's
// caption varies; its field is ghs_name for either direction of return.
QList<GridColumn> returnLedgerColumns(const QString &partnerCaption)
{
    using T = GridColumnType;
    QList<GridColumn> c{
        docDateColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("ghs_name"), partnerCaption, 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    // Set by position because docDateColumn takes no footer argument. A column inserted before the
    // date would receive the count instead.
    c[0].summary = GridSummary::Count;  // the footer counts the rows
    return c;
}

// Assigns six lists outright, so whatever they held is lost and a screen's own additions must come
// after this call. query.summaryColumns is not among them and keeps what the caller gave it.
void setReturnListColumns(DocumentScreenConfig &c, const ReturnListWords &w)
{
    using T = GridColumnType;
    // Built once so that both lists show the partner alike; it follows the money columns in the
    // pending list and precedes them in the document view.
    const GridColumn partner = textColumn(w.partnerName, w.partnerCaption, 160);
    c.pending.columns = {docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                         docDateColumn(w.dateColumn, QStringLiteral("开单日期"))};
    // An empty list adds nothing here; with two money columns the partner lands at index 4, after
    // number, date and both amounts.
    c.pending.columns << w.pendingMoney;
    c.pending.columns << QList<GridColumn>{
        partner,
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(w.partnerKey),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("th_status"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("th_jsfs"), QString(), T::Integer),
    };
    c.pending.lineColumns = storedReturnLines({textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                                               textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                                               textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)});
    // The number comes from the field djh here but from gl_djh in the pending list, so code
    // reading a row must use the name of its own list.
    c.query.documentColumns = {docCountedColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
                               docDateColumn(w.dateColumn, QStringLiteral("开单日期")), partner};
    c.query.documentColumns << w.documentMoney;
    c.query.documentColumns << QList<GridColumn>{
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("th_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("th_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(w.partnerKey),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(w.partnerInitials),
    };
    c.query.documentDetailColumns = storedReturnLines(
        {docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
         textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)});
    // The document number stays in the row without being shown, whereas the pending lines show it
    // as their first column.
    c.query.documentDetailColumns << hiddenColumn(QStringLiteral("gl_djh"));
    c.query.summaryDetailColumns = returnLedgerColumns(w.partnerCaption);
    // A copy, not a link: changing one of the two lists later leaves the other as it is.
    c.query.detailColumns = c.query.summaryDetailColumns;
}

QString lineDialogWord(const DocumentScreenConfig &c, LineDialogMode mode)
{
    // Without a default label, a compiler's switch warning can point to a mode added to the enum
    // but not handled here.
    switch (mode) {
    case LineDialogMode::EntryEdit:
        return c.modes.entryEdit;
    case LineDialogMode::EntryNew:
        return c.modes.entryNew;
    case LineDialogMode::PickerAdd:
        return c.modes.pickerAdd;
    case LineDialogMode::PickerEdit:
        return c.modes.pickerEdit;
    case LineDialogMode::PendingEdit:
        return c.modes.pendingEdit;
    }
    // Reached only by a value outside the five modes. A mode whose word the screen left unset also
    // gives an empty string, so the caller cannot tell the two apart.
    return {};
}

GridColumn docMoneyColumn(const QString &field, const QString &caption, GridColumnType type, GridSummary summary)
{
    GridColumn c = typedColumn(field, caption, type, 80, summary);
    // Starting hidden means that a grid to which the right has not yet been applied shows no
    // prices.
    c.visible = false;
    c.money = GridMoney::Document;
    return c;
}

GridColumn docQtyColumn(const QString &field, const QString &caption, GridSummary summary)
{
    return typedColumn(field, caption, GridColumnType::Quantity, 70, summary);
}

GridColumn docCountedColumn(const QString &field, const QString &caption, int width)
{
    return typedColumn(field, caption, GridColumnType::Text, width, GridSummary::Count);
}

GridColumn docDateColumn(const QString &field, const QString &caption)
{
    return typedColumn(field, caption, GridColumnType::Date, 90);
}

// Every family other than Sales falls to the cost price right, a newly added one included. The
// flag is read at each call, so a change by setMoneyRight counts from the next call on.
bool moneyRight(const DocumentKind &k)
{
    return k.family == KindFamily::Sales ? runtime().salePriceRight : runtime().costPriceRight;
}

// The conditional picks the flag itself, not its value, so the assignment lands in runtime(). The
// flag is shared: clearing it for one non-sales kind clears it for all of them, and the former
// value is not kept.
void setMoneyRight(const DocumentKind &k, bool shown)
{
    (k.family == KindFamily::Sales ? runtime().salePriceRight : runtime().costPriceRight) = shown;
}

// The stock column has no total although the quantity beside it has one.
QList<GridColumn> goodsSummaryColumns()
{
    using T = GridColumnType;
    return {
        docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        docQtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量")),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("g_sccs")),
    };
}

// The footer under the partner counts rows, not different partners: three entries of one partner
// count as 3. The goods code is carried hidden, as the rows belong to one goods item.
QList<GridColumn> ledgerSummaryDetailColumns(const QString &partnerCaption)
{
    using T = GridColumnType;
    return {
        docCountedColumn(QStringLiteral("ghs_name"), partnerCaption, 160),
        docDateColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_sn")),
        hiddenColumn(QStringLiteral("gl_flag")),
    };
}
