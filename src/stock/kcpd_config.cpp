/*
 * Builds the one DocumentScreenConfig value from which the stocktaking screen takes its captions,
 * mode words and grid columns. Small local helpers wrap the shared column constructors with this
 * screen's types and widths, and the groups made from them are appended in display order, so the
 * pending and query grids show the same three quantity fields. Nothing is kept between calls:
 * kcpdScreenConfig() builds a fresh value each time. Field names are plain strings, so the
 * compiler does not catch one that no longer matches the loaded rows.
 */
#include "kcpd_config.h"

namespace {
using T = GridColumnType;

// Sums in the footer unless the caller passes another GridSummary; the calls in this file all rely
// on the default.
GridColumn qty(const QString &field, const QString &caption, GridSummary s = GridSummary::Sum)
{
    return typedColumn(field, caption, T::Quantity, 70, s);
}
// The footer of this text column counts rows instead of summing them; each grid has one such
// column, on its document number or its goods code.
GridColumn counted(const QString &field, const QString &caption, int width)
{
    return typedColumn(field, caption, T::Text, width, GridSummary::Count);
}
GridColumn date(const QString &field, const QString &caption) { return typedColumn(field, caption, T::Date, 90); }
GridColumn text(const char *field, const QString &caption, int width = 80)
{
    // QLatin1String reads the field name as Latin-1, so only plain ASCII names belong here; the
    // captions are Chinese and therefore come as QString.
    return textColumn(QLatin1String(field), caption, width);
}

// Counted, book and their difference, summed in the footer.
QList<GridColumn> quantities()
{
    // The order matters: pendingQuantities() addresses the book quantity as index 1 and the
    // difference as index 2.
    return {qty(QStringLiteral("pd_sl"), QStringLiteral("盘点数量")),
            qty(QStringLiteral("kc_sl"), QStringLiteral("库存数量")),
            qty(QStringLiteral("cysl"), QStringLiteral("差异数量"))};
}

// The same on a pending stocktaking: its book quantity is read again when
// it is approved, against the stock of its date.
QList<GridColumn> pendingQuantities()
{
    const QString reread = QStringLiteral("审核时按盘点日期的库存重新读取");
    QList<GridColumn> c = quantities();
    // The count at index 0 gets no tip because it stays as entered, while the difference moves
    // with the book quantity: a count of 8 differs by 2 from a book quantity of 10, but by 1 if 7
    // is read at approval.
    c[1].toolTip = reread;
    c[2].toolTip = reread;
    return c;
}

// The cost and the value of the difference: kept in the layout, never
// shown, and withheld without costPriceRight (the frame's money columns).
QList<GridColumn> hiddenMoney()
{
    return {holding(hiddenColumn(QStringLiteral("pd_dj"), QStringLiteral("核算单价"), T::Price), GridMoney::Document),
            holding(hiddenColumn(QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"), T::Amount), GridMoney::Document)};
}

// The goods code is left out because documentLines() puts it in front as the counting column. The
// entry and detail grids list these fields themselves, with the unit ahead of the specification.
QList<GridColumn> goodsColumns()
{
    return {text("g_name", QStringLiteral("商品名称"), 160), text("gg_name", QStringLiteral("规格型号"), 100),
            text("color_name", QStringLiteral("颜色"), 60), text("dw_name", QStringLiteral("单位"), 50)};
}

// The lines of a pending (with their number) or an approved document.
QList<GridColumn> documentLines(bool pending)
{
    QList<GridColumn> c;
    // The number is a plain text column here, since the goods code after it already counts the
    // rows in both variants.
    if (pending)
        c << text("gl_djh", QStringLiteral("单据号"), 120);
    c << counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90) << goodsColumns()
      << (pending ? pendingQuantities() : quantities()) << hiddenMoney()
      << hiddenColumn(QStringLiteral("id"), QString(), T::Integer) << hiddenColumn(QStringLiteral("a_name"));
    return c;
}
}  // namespace

DocumentScreenConfig kcpdScreenConfig()
{
    // A setting not assigned below keeps the default of DocumentScreenConfig.
    DocumentScreenConfig c;
    c.caption = QStringLiteral("库存盘点");
    c.screenClass = QStringLiteral("TF_Kcpd");
    c.entry.tabCaption = QStringLiteral("库存盘点单");
    c.entry.numberLabel = QStringLiteral("单号：");
    c.entry.dateLabel = QStringLiteral("开单日期：");
    c.entry.warehouseLabel = QStringLiteral("盘点仓库：");
    // A piece of SQL handed on as text: it limits the handlers to rows with u_jy equal to 0 and
    // u_kc other than 0.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_kc<>0");
    c.entry.handlerFirstOnReset = true;
    c.lines.addGoodsCaption = QStringLiteral("产品添加(F2)");
    // The lines were counted in this warehouse against its stock.
    c.entry.linesLockHeader = true;
    c.entry.clearDraftsOnOpen = true;
    c.keys.followTab = true;
    c.entry.printPreviewOnly = true;
    c.entry.printOnSave = false;
    // A count carries no money the operator sees.
    c.pricesHidden = true;
    // Count and book quantity stand here without their difference, and no cost or value column is
    // present, not even a hidden one.
    c.lines.columns = {
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 180),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        qty(QStringLiteral("pd_sl"), QStringLiteral("盘点数量")),
        qty(QStringLiteral("kc_sl"), QStringLiteral("库存数量")),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    // New and edited entries share one word, so code that gets only the word cannot tell them
    // apart; the picker and the pending tab have words of their own.
    c.modes.entryEdit = QStringLiteral("kcpd");
    c.modes.entryNew = QStringLiteral("kcpd");
    c.modes.pickerAdd = QStringLiteral("kcpd_add");
    c.modes.pickerEdit = QStringLiteral("kcpd_modi");
    c.modes.pendingEdit = QStringLiteral("kcpd_modi2");
    c.picker.caption = QStringLiteral("盘点商品添加");
    c.picker.lineDialogCaption = QStringLiteral("盘点商品设置");
    // A counted 0 is a count; below 0 is none.
    c.picker.zeroQtyText = QStringLiteral("数量不能为负数！");

    c.pending.tabCaption = QStringLiteral("待审核盘点单");
    c.pending.word = QStringLiteral("kcpd_wsh");
    c.pending.modiDateMode = QStringLiteral("kcpd");
    c.pending.headerEditCaption = QStringLiteral("更改日期");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Z)");
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的盘点单只有变成“已审核”状态后，"),
                             QStringLiteral("才会使库存量发生变化。“已审核”状态的单"),
                             QStringLiteral("据不允许再修改，“待审核”的单据允许修改")};
    c.pending.keyLabel = QStringLiteral("单据编号：");
    c.pending.menuExportPrint = false;
    c.pending.approveAllGathersRefusals = true;
    c.pending.columns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("pd_rq"), QStringLiteral("盘点日期")),
    };
    // The quantities come as a list and so cannot stand inside the braces above; the order of
    // these appends is the order of the columns.
    c.pending.columns << pendingQuantities();
    // The checker and the check date stay hidden while the document is pending; the query tab
    // shows the same two fields.
    c.pending.columns << text("ck_name", QStringLiteral("仓库名称"), 100)
                      << text("a_name", QStringLiteral("操作员"), 70) << text("pd_note", QStringLiteral("备注"), 160)
                      << hiddenColumn(QStringLiteral("id"), QString(), T::Integer)
                      << hiddenColumn(QStringLiteral("pd_status"), QString(), T::Integer)
                      << hiddenColumn(QStringLiteral("pd_checker")) << hiddenColumn(QStringLiteral("pd_chkrq"))
                      << hiddenColumn(QStringLiteral("ck_sn")) << hiddenColumn(QStringLiteral("u_sn"));
    c.pending.lineColumns = documentLines(true);

    c.query.tabCaption = QStringLiteral("库存盘点查询");
    c.query.keyEdit = true;
    c.query.summaryView = false;
    c.query.listPrintsShowMoney = false;
    c.query.cancelOnlyInDocumentsText = QStringLiteral("取消审核操作只能在“单据表”进行。");
    // The document number is the field djh in this grid but gl_djh in the pending and detail
    // grids, so a lookup by field name has to fit its grid.
    c.query.documentColumns = {
        counted(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("pd_rq"), QStringLiteral("盘点日期")),
    };
    // Without the tips of the pending tab: an approved document is past the re-reading they
    // announce.
    c.query.documentColumns << quantities();
    c.query.documentColumns << text("ck_name", QStringLiteral("仓库名称"), 100)
                            << text("a_name", QStringLiteral("操作员"), 70)
                            << text("pd_checker", QStringLiteral("审核人"), 70)
                            << date(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"))
                            << text("pd_note", QStringLiteral("备注"), 160) << hiddenColumn(QStringLiteral("ck_sn"));
    c.query.documentDetailColumns = documentLines(false);
    c.query.detailColumns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("pd_rq"), QStringLiteral("盘点日期")),
        text("g_sn", QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
    };
    // Cost and difference value accompany goods lines only, here and in documentLines(); the two
    // document lists hold no money fields.
    c.query.detailColumns << quantities() << hiddenMoney();
    c.query.detailColumns << text("ck_name", QStringLiteral("仓库名称"), 100)
                          << text("a_name", QStringLiteral("操作员"), 70)
                          << text("pd_checker", QStringLiteral("审核人"), 70)
                          << date(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"))
                          << hiddenColumn(QStringLiteral("id"), QString(), T::Integer);
    return c;
}
