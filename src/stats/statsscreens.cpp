/*
 * Describes the statistics screens as data for StatsScreen and registers their classes. Small
 * builders make the columns, ledgerView turns a column list and a movement kind into a paged view
 * with its statement, totals and price rights, and movementScreen sets what the screens with a
 * party have in common. One function per screen, or rktj for the four plain lists, puts these
 * together, and statsScreenConfig picks the result by class name. Field names tie it all together:
 * rights, formats and footers find a column by its field, so a name has to be spelled alike
 * wherever it occurs.
 */
#include "statsscreens.h"

#include "inoutsummary.h"
#include "screens.h"

namespace {
using T = GridColumnType;
using S = GridSummary;

// The field is read as Latin-1, which suits the ASCII column names; the Chinese captions therefore
// come in as QString.
GridColumn col(const char *field, const QString &caption, T type = T::Text, int width = 80, S summary = S::None)
{
    return typedColumn(QLatin1String(field), caption, type, width, summary);
}
// Like the other modifiers here it takes a copy and returns it changed, so they can be nested:
// inBand(hidden(col(...)), goods) gives a hidden column in a band. applyFormats only narrows
// visibility and will not show such a column.
GridColumn hidden(GridColumn c)
{
    c.visible = false;
    return c;
}
// "记录数：" alone under the first column.
GridColumn countText(GridColumn c)
{
    // Text without a summary: showTotals passes over the column, and loadRows asks for no sum of
    // it.
    c.footerText = QStringLiteral("记录数：");
    return c;
}
// The number of rows alone.
GridColumn countOnly(GridColumn c)
{
    // The count is what makes showTotals write the number of rows here. Its own label is cleared
    // because countText puts one under the neighbouring column.
    c.summary = S::Count;
    c.countLabel.clear();
    return c;
}
// A column with a band is also given the banded number formats in applyFormats.
GridColumn inBand(GridColumn c, const QString &band)
{
    c.band = band;
    return c;
}

// Each ledger list appends these at its end, so the visible columns keep the leading positions.
const QList<GridColumn> kLedgerHidden = {hiddenColumn(QStringLiteral("id")),    hiddenColumn(QStringLiteral("gl_flag")),
                                         hiddenColumn(QStringLiteral("g_jm")),  hiddenColumn(QStringLiteral("ghs_sn")),
                                         hiddenColumn(QStringLiteral("ck_sn")), hiddenColumn(QStringLiteral("u_name")),
                                         hiddenColumn(QStringLiteral("a_name"))};

// Meant to stand directly before dated(): the label is under this column and the figure under the
// next, and together they read as one footer.
GridColumn number() { return countText(col("gl_djh", QStringLiteral("单据号"), T::Text, 110)); }
GridColumn dated(const QString &caption) { return countOnly(col("gl_kdrq", caption, T::Text, 90)); }
// "记录数：" and the count together under the number, the date without
// either: a label apart from its figure reads as two footers, and a count
// under the date beside it as a second count.
GridColumn countedNumber() { return col("gl_djh", QStringLiteral("单据号"), T::Text, 110, S::Count); }
// For the lists where countedNumber already carries the count.
GridColumn plainDate(const QString &caption) { return col("gl_kdrq", caption, T::Text, 90); }
// Price and amount start hidden in the lists built with these helpers. The gross profit and
// shipment cost screens show both, so they spell out gl_dj and gl_zje themselves.
GridColumn price() { return hidden(col("gl_dj", QStringLiteral("单价"), T::Price)); }
GridColumn qty() { return col("gl_sl", QStringLiteral("数量"), T::Quantity, 70, S::Sum); }
// Hidden or not, the column keeps its summary, so loadRows still asks the totals statement for its
// sum.
GridColumn amount() { return hidden(col("gl_zje", QStringLiteral("总金额"), T::Amount, 90, S::Sum)); }

// The columns of a movement list: with or without the document note.
QList<GridColumn> movementColumns(const QString &dateCaption, bool withNote)
{
    QList<GridColumn> c = {number(),
                           dated(dateCaption),
                           col("ghs_name", QStringLiteral("相关单位"), T::Text, 120),
                           col("g_sn", QStringLiteral("商品编号"), T::Text, 90),
                           col("g_name", QStringLiteral("商品名称"), T::Text, 140),
                           price(),
                           qty(),
                           amount(),
                           col("dw_name", QStringLiteral("单位"), T::Text, 50),
                           col("gg_name", QStringLiteral("规格型号")),
                           col("color_name", QStringLiteral("颜色"), T::Text, 60),
                           col("ck_name", QStringLiteral("仓库名称")),
                           col("t_ph", QStringLiteral("备注"), T::Text, 100)};
    // Placed after the visible columns and before the hidden ones.
    if (withNote)
        c << col("gl_note", QStringLiteral("单据备注"), T::Text, 120);
    return c + kLedgerHidden;
}

// Turns the literals into QStrings at once, so nothing refers to the temporary list afterwards.
// The texts are UTF-8 and the flags plain ASCII. The entry "采购入库单(&Y)" with "cj" becomes a menu
// item with the access key Y that calls filterFlag("cj"); an entry with "" lifts the filter.
QList<QPair<QString, QString>> menu(std::initializer_list<std::pair<const char *, const char *>> items)
{
    QList<QPair<QString, QString>> out;
    for (const auto &[text, flag] : items)
        out << QPair<QString, QString>{QString::fromUtf8(text), QLatin1String(flag)};
    return out;
}

// The kind is captured by value because the function is stored in the view and called long after
// this one has returned.
std::function<SqlStatement(const StatsFilter &)> ledgerOf(MovementKind kind)
{
    return [kind](const StatsFilter &f) { return movementStatement(kind, f); };
}

// Rows and totals are made for the same kind and receive the same filter, which keeps the footer
// in step with the list. Having totals makes the view paged; ledgerRows turns on the flag filter,
// the preview and the copying of numbers.
StatsView ledgerView(const QString &gridName, QList<GridColumn> columns, MovementKind kind,
                     const QString &printTemplate, bool printTitle = false)
{
    StatsView v;
    v.caption = QStringLiteral("单据表");
    v.gridName = gridName;
    v.columns = std::move(columns);
    v.statement = ledgerOf(kind);
    v.totals = [kind](const StatsFilter &f, const QStringList &sums) { return movementTotalsStatement(kind, f, sums); };
    v.printTemplate = printTemplate;
    v.printTitle = printTitle;
    v.ledgerRows = true;
    // One right from the rules of the kind covers unit price and amount alike. Screens that also
    // show costs replace this list after the call.
    const ColumnRight priced = movementRules(kind).priceRight;
    v.rights = {{QStringLiteral("gl_dj"), priced}, {QStringLiteral("gl_zje"), priced}};
    return v;
}

// Category, warehouse and period box stay off unless the caller turns them on. The suppliers
// argument chooses only the label; the rows of the party panel follow the rules of the kind, so
// the two have to agree.
StatsScreenConfig movementScreen(const char *objectName, const QString &caption, MovementKind kind, bool suppliers,
                                 const QString &keyLabel)
{
    StatsScreenConfig c;
    c.objectName = QLatin1String(objectName);
    c.caption = caption;
    c.kind = kind;
    c.partyLabel = suppliers ? QStringLiteral("供货商/部门：") : QStringLiteral("客户/部门：");
    c.keyLabel = keyLabel;
    return c;
}

// The four plain movement lists, each with a single ledger view. fullKey decides two things
// together: the label of the key field and whether the list has the document note. With true, as
// for TF_Rktj, the label speaks of goods and related information and gl_note is shown; with false,
// as for TF_Rkthtj, it names goods name or code and there is no note column.
StatsScreenConfig rktj(const char *objectName, const QString &caption, MovementKind kind, bool suppliers, bool fullKey,
                       const QString &dateCaption, const char *templateName,
                       std::initializer_list<std::pair<const char *, const char *>> items)
{
    StatsScreenConfig c = movementScreen(objectName, caption, kind, suppliers,
                                         fullKey ? QStringLiteral("商品及相关信息：")
                                                 : QStringLiteral("商品名称或编码："));
    c.flagMenu = menu(items);
    c.views = {ledgerView(QStringLiteral("cxGrid1"), movementColumns(dateCaption, fullKey), kind,
                          QLatin1String(templateName))};
    return c;
}

StatsScreenConfig shdzd()
{
    StatsScreenConfig c = movementScreen("F_Shdzd", QStringLiteral("收货对帐单"), MovementKind::ReceivingStatement,
                                         true, QStringLiteral("商品名称或编码："));
    // These four flags are those of the inbound list (cj, sc) and of the inbound return list (ct,
    // st) taken together, since the statement sets receipts against returns.
    c.flagMenu = menu({{"所有单据(&V)", ""},
                       {"采购入库单(&W)", "cj"},
                       {"采购退货单(&X)", "ct"},
                       {"生产入库单(&Y)", "sc"},
                       {"次品返工单(&Z)", "st"}});
    // The same fields as movementColumns without the note, but with unit and specification moved
    // before the price.
    QList<GridColumn> cols = {number(),
                              dated(QStringLiteral("开单日期")),
                              col("ghs_name", QStringLiteral("相关单位"), T::Text, 120),
                              col("g_sn", QStringLiteral("商品编号"), T::Text, 90),
                              col("g_name", QStringLiteral("商品名称"), T::Text, 140),
                              col("dw_name", QStringLiteral("单位"), T::Text, 50),
                              col("gg_name", QStringLiteral("规格型号")),
                              price(),
                              qty(),
                              amount(),
                              col("color_name", QStringLiteral("颜色"), T::Text, 60),
                              col("ck_name", QStringLiteral("仓库名称")),
                              col("t_ph", QStringLiteral("备注"), T::Text, 100)};
    c.views = {ledgerView(QStringLiteral("cxGrid1"), cols + kLedgerHidden, MovementKind::ReceivingStatement,
                          QStringLiteral("shdzd"))};
    return c;
}

StatsScreenConfig fhdzd()
{
    StatsScreenConfig c = movementScreen("F_Fhdzd", QStringLiteral("发货对帐单"), MovementKind::DeliveryStatement,
                                         false, QStringLiteral("商品名称或编码："));
    // Again the flags of two plain lists together: xs and ly from the outbound list, xt and lt
    // from the outbound return list.
    c.flagMenu = menu({{"所有单据(&V)", ""},
                       {"销售出库单(&W)", "xs"},
                       {"顾客退货单(&X)", "xt"},
                       {"部门领用单(&Y)", "ly"},
                       {"部门退回单(&Z)", "lt"}});
    // With these two set, buildFilters creates the fields, activate fills them, and filter()
    // passes their codes on to the statement. The plain movement lists have neither.
    c.category = true;
    c.warehouse = true;
    QList<GridColumn> cols = {number(),
                              dated(QStringLiteral("出库日期")),
                              col("ghs_name", QStringLiteral("相关单位"), T::Text, 120),
                              col("g_sn", QStringLiteral("商品编号"), T::Text, 90),
                              col("g_name", QStringLiteral("商品名称"), T::Text, 140),
                              col("gc_name", QStringLiteral("类别名称")),
                              price(),
                              qty(),
                              amount(),
                              col("dw_name", QStringLiteral("单位"), T::Text, 50),
                              col("gg_name", QStringLiteral("规格型号")),
                              col("color_name", QStringLiteral("颜色"), T::Text, 60),
                              col("ck_name", QStringLiteral("仓库名称")),
                              col("t_ph", QStringLiteral("备注"), T::Text, 100)};
    // The final true hands the caption to the print template as its title, which the receiving
    // statement does not do.
    c.views = {ledgerView(QStringLiteral("cxGrid1"), cols + kLedgerHidden, MovementKind::DeliveryStatement,
                          QStringLiteral("fhdzd"), true)};
    return c;
}

StatsScreenConfig xsmltj()
{
    StatsScreenConfig c = movementScreen("F_Xsmltj", QStringLiteral("销售毛利统计表"), MovementKind::GrossProfit, false,
                                         QStringLiteral("商品或客户地址："));
    c.flagMenu = menu({{"所有单据(&X)", ""}, {"销售出库单(&Y)", "xs"}, {"顾客退货单(&Z)", "xt"}});
    c.category = true;
    // The tree has a selected node from the start, so without this the list could be narrowed by a
    // category that its empty field does not show.
    c.categoryNeedsText = true;
    // Cost, sale and profit figures stand side by side in both views, so printing takes both
    // rights. On the screen itself only the columns whose right is lacking are hidden.
    c.printNeedsBothRights = true;
    // Only quantity and the three amounts are summed; a total of unit prices would mean nothing,
    // so gl_cbj and gl_dj have no footer.
    StatsView detail = ledgerView(
        QStringLiteral("cxGrid1"),
        QList<GridColumn>{
            countedNumber(), col("ghs_name", QStringLiteral("客户名称"), T::Text, 120),
            col("g_sn", QStringLiteral("商品编号"), T::Text, 90), col("g_name", QStringLiteral("商品名称"), T::Text, 140),
            col("gc_name", QStringLiteral("商品类别")), qty(), col("gl_cbj", QStringLiteral("成本价"), T::Price),
            col("glcbj", QStringLiteral("成本额"), T::Amount, 90, S::Sum),
            col("gl_dj", QStringLiteral("销售价"), T::Price),
            col("gl_zje", QStringLiteral("销售额"), T::Amount, 90, S::Sum),
            col("xslr", QStringLiteral("毛利"), T::Amount, 90, S::Sum), plainDate(QStringLiteral("销售日期")),
            col("dw_name", QStringLiteral("单位"), T::Text, 50), col("gg_name", QStringLiteral("规格型号")),
            col("color_name", QStringLiteral("颜色"), T::Text, 60), col("ck_name", QStringLiteral("仓库名称")),
            col("gl_fdmc", QStringLiteral("客户地址"), T::Text, 120), col("t_ph", QStringLiteral("备注"), T::Text, 100)} +
            kLedgerHidden,
        MovementKind::GrossProfit, QStringLiteral("xsmldjb"));
    // Replaces the two entries made by ledgerView. Profit needs both rights because any two of the
    // three figures give the third: a sale of 100 with a profit of 30 reveals a cost of 70. Note
    // the near-identical names: gl_cbj is the cost price and glcbj the cost amount.
    detail.rights = {{QStringLiteral("gl_cbj"), ColumnRight::Cost},
                     {QStringLiteral("glcbj"), ColumnRight::Cost},
                     {QStringLiteral("gl_dj"), ColumnRight::Sale},
                     {QStringLiteral("gl_zje"), ColumnRight::Sale},
                     {QStringLiteral("xslr"), ColumnRight::CostAndSale}};
    // Neither totals nor ledgerRows is set, so the rows are read in one pass and summed by the
    // grid, and showView disables the document and flag buttons while this view is shown.
    StatsView summary;
    summary.caption = QStringLiteral("汇总表");
    summary.gridName = QStringLiteral("cxGrid2");
    summary.columns = {col("kh_name", QStringLiteral("客户名称"), T::Text, 120, S::Count),
                       col("g_sn", QStringLiteral("商品编号"), T::Text, 90),
                       col("g_name", QStringLiteral("商品名称"), T::Text, 140),
                       col("gc_name", QStringLiteral("商品类别")),
                       col("dw_name", QStringLiteral("单位"), T::Text, 50),
                       col("gg_name", QStringLiteral("规格型号")),
                       col("color_name", QStringLiteral("颜色"), T::Text, 60),
                       col("glzcb", QStringLiteral("销售成本"), T::Amount, 90, S::Sum),
                       col("zsl", QStringLiteral("销售数量"), T::Quantity, 80, S::Sum),
                       col("zje", QStringLiteral("销售额"), T::Amount, 90, S::Sum),
                       col("zlr", QStringLiteral("毛利"), T::Amount, 90, S::Sum),
                       col("kh_address", QStringLiteral("客户地址"), T::Text, 140)};
    // Rights are kept per view because the field names differ and can change meaning: zje is the
    // sales amount here but a cost in the shipment cost screen.
    summary.rights = {{QStringLiteral("glzcb"), ColumnRight::Cost},
                      {QStringLiteral("zje"), ColumnRight::Sale},
                      {QStringLiteral("zlr"), ColumnRight::CostAndSale}};
    summary.statement = grossProfitSummaryStatement;
    summary.printTemplate = QStringLiteral("xsmlhzb");
    // The order matters. activate opens the view at index 0, the radio buttons follow the same
    // order, and copyNumber reads the first grid, so the ledger view has to come first.
    c.views = {detail, summary};
    return c;
}

StatsScreenConfig fhcb()
{
    StatsScreenConfig c = movementScreen("F_Fhcb", QStringLiteral("发货成本统计"), MovementKind::ShipmentCost, false,
                                         QStringLiteral("商品名称或编码："));
    c.flagMenu = menu({{"所有单据(&V)", ""},
                       {"销售出库单(&W)", "xs"},
                       {"顾客退货单(&X)", "xt"},
                       {"部门领用单(&Y)", "ly"},
                       {"部门退回单(&Z)", "lt"}});
    c.printNeedsBothRights = true;
    // The date uses plainDate because countedNumber already shows label and count together. Price
    // and amount are written out since price() and amount() would hide them.
    StatsView detail = ledgerView(
        QStringLiteral("cxGrid1"),
        QList<GridColumn>{
            countedNumber(), plainDate(QStringLiteral("出库日期")),
            col("ghs_name", QStringLiteral("相关单位"), T::Text, 120),
            col("g_sn", QStringLiteral("商品编号"), T::Text, 90), col("g_name", QStringLiteral("商品名称"), T::Text, 140),
            col("gl_dj", QStringLiteral("单价"), T::Price), col("gl_cbj", QStringLiteral("成本价"), T::Price), qty(),
            col("gl_zje", QStringLiteral("总金额"), T::Amount, 90, S::Sum),
            col("zje", QStringLiteral("总成本"), T::Amount, 90, S::Sum),
            col("dw_name", QStringLiteral("单位"), T::Text, 50), col("gg_name", QStringLiteral("规格型号")),
            col("color_name", QStringLiteral("颜色"), T::Text, 60), col("ck_name", QStringLiteral("仓库名称")),
            col("t_ph", QStringLiteral("备注"), T::Text, 100)} +
            kLedgerHidden,
        MovementKind::ShipmentCost, QStringLiteral("fhcbdjb"), true);
    // Costs need both rights here, whereas the gross profit screen shows them by the cost right
    // alone. An operator with only the sale right sees gl_dj and gl_zje; one with only the cost
    // right sees none of the four.
    detail.rights = {{QStringLiteral("gl_dj"), ColumnRight::Sale},
                     {QStringLiteral("gl_zje"), ColumnRight::Sale},
                     {QStringLiteral("gl_cbj"), ColumnRight::CostAndSale},
                     {QStringLiteral("zje"), ColumnRight::CostAndSale}};
    StatsView summary;
    summary.caption = QStringLiteral("汇总表");
    summary.gridName = QStringLiteral("cxGrid2");
    summary.columns = {col("ghs_name", QStringLiteral("相关单位"), T::Text, 120, S::Count),
                       col("g_sn", QStringLiteral("商品编号"), T::Text, 90),
                       col("g_name", QStringLiteral("商品名称"), T::Text, 140),
                       col("dw_name", QStringLiteral("单位"), T::Text, 50),
                       col("gg_name", QStringLiteral("规格型号")),
                       col("color_name", QStringLiteral("颜色"), T::Text, 60),
                       col("zsl", QStringLiteral("数量"), T::Quantity, 80, S::Sum),
                       col("zje", QStringLiteral("成本"), T::Amount, 90, S::Sum)};
    // Cost is the only money column of the summary, and it follows the same rule as in the detail
    // view.
    summary.rights = {{QStringLiteral("zje"), ColumnRight::CostAndSale}};
    summary.statement = shipmentCostSummaryStatement;
    summary.printTemplate = QStringLiteral("fhcbhzb");
    // The ledger view goes first here as well, for the opening view and for copyNumber.
    c.views = {detail, summary};
    return c;
}

// Does not start from movementScreen: without a kind there is no party field, no party panel and
// no preview. With no ledger view and no flag menu, the document and filter buttons are not
// created either.
StatsScreenConfig jxchz()
{
    StatsScreenConfig c;
    c.objectName = QStringLiteral("F_Jxchz");
    c.caption = QStringLiteral("进销存汇总表");
    c.keyLabel = QStringLiteral("商品相关信息：");
    c.category = true;
    c.warehouse = true;
    // Besides adding the box, this makes activate clear the key at each showing.
    c.periodBox = true;
    c.searchCaption = QStringLiteral("汇总(F2)");
    c.exportEmpty = true;
    const QString goods = QStringLiteral("商品信息");
    // Makes one figure of a band. The type decides the caption, quantity or amount, and whether
    // the column starts visible; the band heading tells which stock or movement it belongs to.
    const auto figure = [](const char *field, const QString &band, T type) {
        GridColumn g = inBand(
            col(field, type == T::Quantity ? QStringLiteral("数量") : QStringLiteral("金额"), type, 80, S::Sum), band);
        // Amounts start hidden, and applyFormats does not show them even when the cost right is
        // held.
        g.visible = type == T::Quantity;
        return g;
    };
    // The view needs no caption, since radio buttons are made only for two or more views.
    StatsView v;
    v.gridName = QStringLiteral("cxGrid1");
    v.columns = {inBand(countText(col("g_sn", QStringLiteral("商品编号"), T::Text, 90)), goods),
                 inBand(countOnly(col("g_name", QStringLiteral("商品名称"), T::Text, 140)), goods),
                 inBand(col("dw_name", QStringLiteral("单位"), T::Text, 50), goods),
                 inBand(col("gg_name", QStringLiteral("规格型号")), goods),
                 inBand(hidden(col("color_name", QStringLiteral("颜色"), T::Text, 60)), goods),
                 inBand(col("gc_name", QStringLiteral("类别名称")), goods)};
    // Each tuple adds a quantity, an amount and a cost right for the amount. The first gives gl_kc
    // and gl_kczje under "上期结存"; after all four the grid has 6 + 8 = 14 columns and 4 rights.
    // Opening and closing stock differ by one underscore, gl_kc against glkc, so take care when
    // editing the pairs.
    for (const auto &[qtyField, valueField, band] :
         {std::tuple{"gl_kc", "gl_kczje", "上期结存"}, std::tuple{"rksl", "rkzje", "本期入库"},
          std::tuple{"cksl", "ckzje", "本期出库"}, std::tuple{"glkc", "glkczje", "期末存量"}}) {
        v.columns << figure(qtyField, QString::fromUtf8(band), T::Quantity)
                  << figure(valueField, QString::fromUtf8(band), T::Amount);
        v.rights << QPair<QString, ColumnRight>{QLatin1String(valueField), ColumnRight::Cost};
    }
    // No totals function goes with it, so the summary is read whole and its footer is summed by
    // the grid.
    v.statement = inOutSummaryStatement;
    v.printTemplate = QStringLiteral("jxchzb");
    c.views = {v};
    return c;
}
}  // namespace

StatsScreenConfig statsScreenConfig(const QString &screenClass)
{
    using K = MovementKind;
    // The two booleans are suppliers and fullKey, in that order. Inbound lists pass true for the
    // first and outbound lists false; the two return lists pass false for the second.
    if (screenClass == QLatin1String("TF_Rktj"))
        return rktj("F_Rktj", QStringLiteral("入库统计表"), K::Inbound, true, true, QStringLiteral("入库日期"), "rktjb",
                    {{"所有单据(&X)", ""}, {"采购入库单(&Y)", "cj"}, {"生产入库单(&Z)", "sc"}});
    if (screenClass == QLatin1String("TF_Rkthtj"))
        return rktj("F_Rkthtj", QStringLiteral("退货统计表"), K::InboundReturn, true, false, QStringLiteral("退货日期"),
                    "thtjb", {{"所有单据(&X)", ""}, {"采购退单(&Y)", "ct"}, {"次品返工单(&Z)", "st"}});
    if (screenClass == QLatin1String("TF_Cktj"))
        return rktj("F_Cktj", QStringLiteral("出库统计表"), K::Outbound, false, true, QStringLiteral("出库日期"),
                    "cktjb", {{"所有单据(&X)", ""}, {"销售出库单(&Y)", "xs"}, {"部门领用单(&Z)", "ly"}});
    if (screenClass == QLatin1String("TF_Cktktj"))
        return rktj("F_Cktktj", QStringLiteral("退库统计表"), K::OutboundReturn, false, false, QStringLiteral("退库日期"),
                    "tktjb", {{"所有单据(&X)", ""}, {"顾客退货单(&Y)", "xt"}, {"部门退回单(&Z)", "lt"}});
    if (screenClass == QLatin1String("TF_Shdzd"))
        return shdzd();
    if (screenClass == QLatin1String("TF_Fhdzd"))
        return fhdzd();
    if (screenClass == QLatin1String("TF_Xsmltj"))
        return xsmltj();
    if (screenClass == QLatin1String("TF_Fhcb"))
        return fhcb();
    // TF_Jxchz has no test of its own: it and any name not listed above end here.
    return jxchz();
}

// A new screen needs a line here and a branch in statsScreenConfig, because a name without a
// branch is given the configuration of the in-out summary.
void registerStatsScreens()
{
    screens::registerScreen(QStringLiteral("TF_Rktj"), screens::entryOf<TF_Rktj>());
    screens::registerScreen(QStringLiteral("TF_Rkthtj"), screens::entryOf<TF_Rkthtj>());
    screens::registerScreen(QStringLiteral("TF_Cktj"), screens::entryOf<TF_Cktj>());
    screens::registerScreen(QStringLiteral("TF_Cktktj"), screens::entryOf<TF_Cktktj>());
    screens::registerScreen(QStringLiteral("TF_Shdzd"), screens::entryOf<TF_Shdzd>());
    screens::registerScreen(QStringLiteral("TF_Fhdzd"), screens::entryOf<TF_Fhdzd>());
    screens::registerScreen(QStringLiteral("TF_Jxchz"), screens::entryOf<TF_Jxchz>());
    screens::registerScreen(QStringLiteral("TF_Xsmltj"), screens::entryOf<TF_Xsmltj>());
    screens::registerScreen(QStringLiteral("TF_Fhcb"), screens::entryOf<TF_Fhcb>());
}
