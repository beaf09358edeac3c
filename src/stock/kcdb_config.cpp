/*
 * Builds the settings from which the shared document frame draws the transfer screen. Two builders
 * produce the line and header columns, each with a switch for the variant a grid needs, and
 * kcdbScreenConfig() puts them together with captions and mode words into one struct returned by
 * value. It keeps no state. Columns name their data fields as text, so the compiler does not
 * notice a misspelt one.
 */
#include "kcdb_config.h"

namespace {
using T = GridColumnType;

GridColumn text(const char *field, const QString &caption, int width = 80)
{
    return textColumn(QLatin1String(field), caption, width);
}
// The type defaults to text; ids, status, prices and amounts must pass their own, since nothing on
// the screen would show a wrong one.
GridColumn hidden(const char *field, T type = T::Text) { return hiddenColumn(QLatin1String(field), QString(), type); }
// The transfer's costs, and the preset sale prices its print values it at.
GridColumn cost(const char *field, T type) { return holding(hidden(field, type), GridMoney::Document); }
// Differs from cost() in its money kind, Sale instead of Document, and is fixed to the price type
// because no sale amount is kept.
GridColumn salePrice(const char *field) { return holding(hidden(field, T::Price), GridMoney::Sale); }

// The lines of a transfer, as the entry, pending and document grids show
// them: goods, quantity, and the price columns kept for the prints only.
QList<GridColumn> lineColumns(bool quantityAfterName)
{
    // The flag moves only the quantity: true gives number, name, quantity, unit, specification,
    // colour; false puts the quantity after the colour.
    QList<GridColumn> c{docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                        text("g_name", QStringLiteral("商品名称"), 180)};
    // Built once and inserted at exactly one of the two places below, so both layouts share its
    // caption and its sum.
    const GridColumn qty = docQtyColumn(QStringLiteral("db_sl"), QStringLiteral("数量"), GridSummary::Sum);
    if (quantityAfterName)
        c << qty;
    c << text("dw_name", QStringLiteral("单位"), 50) << text("gg_name", QStringLiteral("规格型号"), 100)
      << text("color_name", QStringLiteral("颜色"), 60);
    if (!quantityAfterName)
        c << qty;
    // The hidden columns come last, after the visible ones in either layout. A price is typed
    // Price and the line's total Amount, both marked as document money.
    c << cost("db_dj", T::Price) << salePrice("db_sj") << cost("db_zje", T::Amount)
      << hidden("id", T::Integer) << hidden("gl_djh") << hidden("a_name") << hidden("g_jm") << hidden("g_sccs")
      << hidden("g_bz");
    return c;
}

// The header columns of the pending list and the document view.
QList<GridColumn> headerColumns(bool approved)
{
    // A pending list gets 12 columns, 7 of them visible; an approved one gets 15, of which 9 are
    // visible: the checker and the approval date after the transfer date, and the hidden djh at
    // the end.
    QList<GridColumn> c{docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                        text("dcck", QStringLiteral("调出仓库"), 100), text("drck", QStringLiteral("调入仓库"), 100),
                        docDateColumn(QStringLiteral("db_dbrq"), QStringLiteral("调拨日期"))};
    if (approved)
        c << text("db_checker", QStringLiteral("审核人"), 70)
          << docDateColumn(QStringLiteral("db_chkrq"), QStringLiteral("审核日期"));
    c << text("u_name", QStringLiteral("经办人"), 70) << text("a_name", QStringLiteral("操作员"), 70)
      << text("db_note", QStringLiteral("备注"), 160) << hidden("id", T::Integer) << hidden("ck_out") << hidden("ck_in")
      << hidden("u_sn") << hidden("db_status", T::Integer);
    // Present only with approved set, so code that reads djh from a row cannot count on it in the
    // pending list.
    if (approved)
        c << hidden("djh");
    return c;
}
}  // namespace

DocumentScreenConfig kcdbScreenConfig()
{
    // Whatever is not assigned below keeps the default of the struct.
    DocumentScreenConfig c;
    c.caption = QStringLiteral("库存调拨");
    c.screenClass = QStringLiteral("TF_Kcdb");
    c.entry.tabCaption = QStringLiteral("库存调拨单");
    c.entry.numberLabel = QStringLiteral("单号：");
    c.query.documentLinesCaption = QStringLiteral("单据详细信息：");
    // The frame's partner field serves as the receiving warehouse here: this label goes with the
    // SecondWarehouseField that TF_Kcdb::makePartnerField() creates.
    c.entry.partnerLabel = QStringLiteral("调入仓库：");
    c.entry.dateLabel = QStringLiteral("调拨日期：");
    c.entry.warehouseLabel = QStringLiteral("调出仓库：");
    // A ready piece of SQL, with its own "where". The advanced query's handler combo uses the same
    // two conditions and also drops empty names; change both together, or the query offers other
    // handlers than the entry tab.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_kc<>0");
    c.entry.printOnSave = false;
    // The entry grid alone has the quantity after the colour; the pending and document grids below
    // ask for it right after the name.
    c.lines.columns = lineColumns(false);
    c.entry.barcodePanel = true;
    c.lines.addGoodsCaption = QStringLiteral("添加商品(F2)");
    c.lines.addLineAction = QStringLiteral("增加商品(&W)");
    c.lines.editLineAction = QStringLiteral("修改商品(&X)");
    c.lines.deleteLineAction = QStringLiteral("删除商品(&Y)");
    // The lines' prices and stock are of the issuing warehouse; the
    // receiving one may change.
    c.entry.linesLockWarehouse = true;
    c.entry.partnerAfterWarehouse = true;
    // Prices are kept out in three places that must agree: the hidden cost columns, this flag and
    // query.listPrintsShowMoney further down.
    c.pricesHidden = true;
    // The entry tab uses one word for a new and an edited line, while the picker below tells
    // adding from editing by two.
    c.modes.entryEdit = QStringLiteral("kcdb");
    c.modes.entryNew = QStringLiteral("kcdb");
    c.modes.pickerAdd = QStringLiteral("kcdb_add");
    c.modes.pickerEdit = QStringLiteral("kcdb_modi");
    c.modes.pendingEdit = QStringLiteral("modish");
    c.picker.caption = QStringLiteral("增加商品(库存调拨)");
    c.picker.lineDialogCaption = QStringLiteral("商品信息(库存调拨)");
    c.picker.zeroQtyText = QStringLiteral("数量必须大于0，重新输入！");
    c.picker.lineQtyMaxLength = 9;
    c.pending.tabCaption = QStringLiteral("待审核调拨单");
    c.pending.word = QStringLiteral("kcdbsh");
    // Belongs to TF_Kcdb::openHeaderEditor(), which opens TF_ModiDate: the date is what a pending
    // transfer's header edit is about, as the caption below says.
    c.pending.modiDateMode = QStringLiteral("kcdb");
    c.pending.headerEditCaption = QStringLiteral("更改日期");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Y)");
    // A pending transfer has no checker or approval date yet, so the short form of the header is
    // used.
    c.pending.columns = headerColumns(false);
    c.pending.lineColumns = lineColumns(true);
    c.query.tabCaption = QStringLiteral("库存调拨查询");
    c.query.documentColumns = headerColumns(true);
    c.query.documentDetailColumns = lineColumns(true);
    // Listed by goods item, with the fields sl and zje instead of the lines' db_sl and db_zje, so
    // lineColumns() cannot serve here.
    c.query.summaryColumns = {docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                              text("g_name", QStringLiteral("商品名称"), 180),
                              docQtyColumn(QStringLiteral("sl"), QStringLiteral("调拨数量"), GridSummary::Sum),
                              text("dw_name", QStringLiteral("单位"), 50),
                              text("gg_name", QStringLiteral("规格型号"), 100),
                              text("color_name", QStringLiteral("颜色"), 60),
                              text("g_bz", QStringLiteral("备注"), 160),
                              cost("zje", T::Amount)};
    // The transfers behind a summary row: the header fields stand beside the goods number and
    // quantity, and no cost column is carried, not even a hidden one.
    c.query.summaryDetailColumns = {docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("调拨单号"), 120),
                                    text("g_sn", QStringLiteral("商品编号"), 90),
                                    docQtyColumn(QStringLiteral("db_sl"), QStringLiteral("调拨数量"), GridSummary::Sum),
                                    text("dcck", QStringLiteral("调出仓库"), 100),
                                    text("drck", QStringLiteral("调入仓库"), 100),
                                    docDateColumn(QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")),
                                    text("db_checker", QStringLiteral("审核人"), 70),
                                    docDateColumn(QStringLiteral("db_chkrq"), QStringLiteral("审核日期")),
                                    text("u_name", QStringLiteral("经办人"), 70),
                                    text("a_name", QStringLiteral("操作员"), 70),
                                    text("db_note", QStringLiteral("备注"), 160)};
    // Each row joins header and line fields, so neither builder fits. The two costs stay at the
    // end, hidden and marked as document money.
    c.query.detailColumns = {docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("调拨单号"), 120),
                             docDateColumn(QStringLiteral("db_dbrq"), QStringLiteral("调拨日期")),
                             text("g_sn", QStringLiteral("商品编号"), 90),
                             text("g_name", QStringLiteral("商品名称"), 160),
                             text("dcck", QStringLiteral("调出仓库"), 100),
                             text("drck", QStringLiteral("调入仓库"), 100),
                             docQtyColumn(QStringLiteral("db_sl"), QStringLiteral("调拨数量"), GridSummary::Sum),
                             text("db_checker", QStringLiteral("审核人"), 70),
                             docDateColumn(QStringLiteral("db_chkrq"), QStringLiteral("审核日期")),
                             text("u_name", QStringLiteral("经办人"), 70),
                             text("a_name", QStringLiteral("操作员"), 70),
                             text("db_note", QStringLiteral("备注"), 160),
                             cost("db_dj", T::Price),
                             cost("db_zje", T::Amount)};
    // Prices never show: a list print holds none.
    c.query.listPrintsShowMoney = false;
    c.query.cancelOnlyInDocumentsText = QStringLiteral("取消审核操作只能在“单据表”进行。");
    return c;
}
