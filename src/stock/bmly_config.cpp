/*
 * Supplies the captions, modes and grid columns that turn the generic document frame into the
 * requisition and return screens, along with the column lists of their extra tabs. Small helpers
 * fix the type, width and summary of each sort of column. The two configuration functions first
 * set some captions of their own, then let fillCommon() write everything shared, with the wording
 * of the kind put in through Words, and after that add or replace what differs. The column lists
 * for the extra tabs are independent of this and use fixed captions. Nothing here reads data: a
 * column only names the field it shows.
 */
#include "bmly_config.h"

namespace {
using T = GridColumnType;

// Prices and costs: shown by costPriceRight, withheld without it (the frame
// switches them).
GridColumn money(const QString &field, const QString &caption, T type = T::Amount, GridSummary s = GridSummary::None)
{
    // Give unit prices the type Price and leave their summary at None, since a sum of prices means
    // nothing. For 2 pieces at 5 and 3 at 4, the amounts add up to a useful 22, while the prices
    // would add up to 9.
    return docMoneyColumn(field, caption, type, s);
}
GridColumn qty(const QString &field, const QString &caption, GridSummary s = GridSummary::None)
{
    // Quantities share the width 70 in every list; a total appears only where the caller passes
    // Sum.
    return typedColumn(field, caption, T::Quantity, 70, s);
}
GridColumn counted(const QString &field, const QString &caption, int width)
{
    // A text column that carries the Count summary. Each list here has exactly one, placed on the
    // document number, the goods code or the department.
    return typedColumn(field, caption, T::Text, width, GridSummary::Count);
}
GridColumn date(const QString &field, const QString &caption) { return typedColumn(field, caption, T::Date, 90); }
GridColumn text(const char *field, const QString &caption, int width = 80)
{
    // The field is read as Latin-1, one character per byte, so it must be plain ASCII. Captions
    // are QString and may hold Chinese.
    return textColumn(QLatin1String(field), caption, width);
}

// One set of captions of the two kinds: the word of the action ("领用",
// "退回") and of its department ("领用部门", "退回部门").
struct Words {
    // Put in front of a noun to form captions: "领用" with "数量" gives "领用数量", and "退回" gives "退回数量".
    // The three members are filled by position, so swapping them would still compile and mislabel
    // the grids.
    QString act;
    QString dept;
    // Used only on the summary list; its detail list and the line query caption the department
    // with dept.
    QString unit;  // the summary's department caption
};

// Assigns single members and whole column lists, and leaves the others as they are. A value set
// earlier survives only if it is not assigned here, so a screen's own version of a shared value
// has to be set after the call.
void fillCommon(DocumentScreenConfig &c, const Words &w)
{
    c.entry.partnerLabel = QStringLiteral("领用部门：");
    c.entry.dateLabel = QStringLiteral("开单日期：");
    // The requisition's wording, fixed here without Words; bmthScreenConfig() replaces it
    // afterwards.
    c.entry.warehouseLabel = QStringLiteral("领用仓库：");
    // A complete SQL condition with its own "where", so it can only follow a statement that has
    // none yet. Rows where either field is NULL fail the test as well.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_xs<>0");
    c.lines.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的产品吗！");
    // Only the quantity caption depends on the kind. The hidden columns at the end keep further
    // fields of the line in the grid without showing them; id, id2 and g_kc state their type
    // because they are numbers, while the others take the default.
    c.lines.columns = {
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 180),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        money(QStringLiteral("ly_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("ly_sl"), w.act + QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("ly_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        text("t_ph", QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("id2"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh2")),
        hiddenColumn(QStringLiteral("g_jm")),
        hiddenColumn(QStringLiteral("g_sccs")),
        hiddenColumn(QStringLiteral("g_kc"), QString(), T::Quantity),
        hiddenColumn(QStringLiteral("g_bz")),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    // One row per document, so quantity and amount are the document totals zsl and zje instead of
    // the line fields. The hidden de_sn, ck_sn and u_sn hold the keys that belong to the visible
    // department, warehouse and handler names.
    c.pending.columns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("ly_rq"), QStringLiteral("开单日期")),
        qty(QStringLiteral("zsl"), w.act + QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        text("de_name", QStringLiteral("部门名称"), 100),
        text("ck_name", QStringLiteral("仓库名称"), 100),
        text("u_name", QStringLiteral("经办人"), 70),
        text("a_name", QStringLiteral("操作员"), 70),
        text("ly_note", QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("u_sn")),
        hiddenColumn(QStringLiteral("ly_status"), QString(), T::Integer),
    };
    // The lines of a pending document. Much like the entry grid, but with the plain caption "数量"
    // for both kinds and fewer hidden fields, so a field added to the entry grid does not appear
    // here by itself.
    c.pending.lineColumns = {
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        money(QStringLiteral("ly_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("ly_sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("ly_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        text("t_ph", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("id2"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    // A heading, then running text cut into three strings in the middle of its sentences. Reword
    // the three together, or the text no longer reads on from one to the next.
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的单据只有变成“已审核”状态后，"),
                             QStringLiteral("才能使库存量等信息发生变化。“已审核”状态"),
                             QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
    // Both kinds use this mode, as both open the same header editor, TF_ModiDateLy, through
    // DepartmentScreen::openHeaderEditor().
    c.pending.modiDateMode = QStringLiteral("bmly");
    c.pending.headerEditCaption = QStringLiteral("更改");
    c.pending.approveAllCaption = QStringLiteral("审核数据");
    c.pending.approveOneCaption = QStringLiteral("单据审核(&Z)");
    // Zero and negative quantities have separate messages, since a zero is often just a field not
    // yet filled in.
    c.picker.zeroQtyText = QStringLiteral("数量不能为0，重新输入！");
    c.picker.negativeQtyText = QStringLiteral("数量必须大于0，重新输入！");
    c.entry.numberLabel = QStringLiteral("单号：");
    // The document number, date and note are called djh, rq and dnote here, while the pending list
    // has gl_djh, ly_rq and ly_note. Columns therefore cannot be copied between the two lists
    // without changing the field names.
    c.query.documentColumns = {
        counted(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("rq"), w.act + QStringLiteral("日期")),
        qty(QStringLiteral("zsl"), w.act + QStringLiteral("总数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        text("de_name", QStringLiteral("生产部门"), 100),
        text("ck_name", QStringLiteral("仓库名称"), 100),
        text("u_name", QStringLiteral("经办人"), 70),
        text("a_name", QStringLiteral("操作员"), 70),
        text("dnote", QStringLiteral("备注"), 140),
        text("ly_checker", QStringLiteral("审核人"), 70),
        date(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
    };
    // The document number comes first but is plain text, because it repeats on each line of one
    // document; the count sits on the goods code.
    c.query.documentDetailColumns = {
        text("gl_djh", QStringLiteral("单据号"), 120),
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        text("dw_name", QStringLiteral("单位"), 50),
        money(QStringLiteral("ly_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("ly_sl"), w.act + QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("ly_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        text("t_ph", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    // Totals by department and goods, so there is no document number, date or unit price. The
    // department carries the count and takes its caption from unit: "领用单位" or "退回单位".
    c.query.summaryColumns = {
        counted(QStringLiteral("de_name"), w.unit, 100),
        text("g_sn", QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 180),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        qty(QStringLiteral("sl"), QStringLiteral("总数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("g_sccs")),
    };
    // The single movements behind a summary row. The goods columns are left out here, and the
    // document number, date and unit price, which the totals cannot show, come in.
    c.query.summaryDetailColumns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("ly_rq"), w.act + QStringLiteral("日期")),
        text("de_name", w.dept, 100),
        money(QStringLiteral("ly_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("ly_sl"), w.act + QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("ly_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        text("ck_name", QStringLiteral("仓库"), 100),
        text("u_name", QStringLiteral("经办人"), 70),
        text("a_name", QStringLiteral("操作员"), 70),
        text("ly_checker", QStringLiteral("审核人"), 70),
        date(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期")),
        text("t_ph", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    // This list names its fields with gl_ where the others use ly_: gl_sl for the quantity, gl_dj
    // for the price and gl_kdrq for the date. The department arrives as ghs_name, not de_name.
    // Using the ly_ names here would point the columns at other fields.
    c.query.detailColumns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("gl_kdrq"), w.act + QStringLiteral("日期")),
        text("g_sn", QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        money(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("gl_sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("gl_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        text("ghs_name", w.dept, 100),
        text("ck_name", QStringLiteral("仓库"), 100),
        text("u_name", QStringLiteral("经办人"), 70),
        text("a_name", QStringLiteral("操作员"), 70),
        text("gl_checker", QStringLiteral("审核人"), 70),
        date(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        text("t_ph", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
}
}  // namespace

DocumentScreenConfig bmlyScreenConfig()
{
    DocumentScreenConfig c;
    c.caption = QStringLiteral("部门领用");
    c.screenClass = QStringLiteral("TF_Bmly");
    c.entry.tabCaption = QStringLiteral("部门领用单");
    // The words go in the order action, department, unit. The captions set above are kept, because
    // fillCommon() assigns members one by one and never replaces c.entry as a whole.
    fillCommon(c, {QStringLiteral("领用"), QStringLiteral("领用部门"), QStringLiteral("领用单位")});
    // Set for the requisition only; the return leaves the member at its default.
    c.entry.barcodePanel = true;
    // The return screen uses the same five mode strings, so a mode alone does not tell the two
    // kinds apart. The document kind and pending.word do.
    c.modes.entryEdit = QStringLiteral("bmly");
    c.modes.entryNew = QStringLiteral("bmly");
    c.modes.pickerAdd = QStringLiteral("bmly_add");
    c.modes.pickerEdit = QStringLiteral("bmly_modi");
    c.modes.pendingEdit = QStringLiteral("bmly_modi2");
    c.picker.caption = QStringLiteral("领用商品添加");
    c.picker.lineDialogCaption = QStringLiteral("领用商品设置");
    c.pending.tabCaption = QStringLiteral("待审核领用单");
    // DepartmentScreen puts this word into Runtime::docContext while the picker or line dialog is
    // open on a pending document. It has to differ from the return's "bmthsh".
    c.pending.word = QStringLiteral("bmlysh");
    c.query.keyEdit = true;
    c.query.tabCaption = QStringLiteral("部门领用查询");
    c.query.dateLabel = QStringLiteral("查询日期：");
    return c;
}

DocumentScreenConfig bmthScreenConfig()
{
    DocumentScreenConfig c;
    c.caption = QStringLiteral("部门退回");
    c.screenClass = QStringLiteral("TF_Bmth");
    c.entry.tabCaption = QStringLiteral("部门退回单");
    fillCommon(c, {QStringLiteral("退回"), QStringLiteral("退回部门"), QStringLiteral("退回单位")});
    // Must stay below fillCommon(), which would otherwise put "领用仓库：" back.
    c.entry.warehouseLabel = QStringLiteral("退回仓库：");
    // The lines were picked from the requisitions of this warehouse and
    // department.
    c.entry.linesLockHeader = true;
    // Limits the length of the text typed as quantity, not its value: 999999.99 has nine
    // characters and fits, 1000000.00 has ten and does not.
    c.picker.lineQtyMaxLength = 9;
    c.modes.entryEdit = QStringLiteral("bmly");
    c.modes.entryNew = QStringLiteral("bmly");
    c.modes.pickerAdd = QStringLiteral("bmly_add");
    c.modes.pickerEdit = QStringLiteral("bmly_modi");
    c.modes.pendingEdit = QStringLiteral("bmly_modi2");
    c.picker.caption = QStringLiteral("退回商品添加");
    c.picker.lineDialogCaption = QStringLiteral("退回商品设置");
    c.pending.tabCaption = QStringLiteral("待审核退回单");
    c.pending.word = QStringLiteral("bmthsh");
    c.query.keyEdit = true;
    c.query.tabCaption = QStringLiteral("部门退回查询");
    c.query.dateLabel = QStringLiteral("查询日期：");
    return c;
}

// The requisition's extra tab: one row per requisition line, with the quantity drawn, returned and
// consumed side by side. The three are separate fields and each has its own total; nothing is
// calculated in the grid. There is no money column, so the list looks the same with or without the
// right to see costs.
QList<GridColumn> bmlyLineQueryColumns()
{
    return {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("ly_rq"), QStringLiteral("领用日期")),
        text("g_sn", QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        qty(QStringLiteral("ly_sl"), QStringLiteral("领用数量"), GridSummary::Sum),
        qty(QStringLiteral("ly_hhsl"), QStringLiteral("退回数量"), GridSummary::Sum),
        qty(QStringLiteral("ly_qxsl"), QStringLiteral("消耗数量"), GridSummary::Sum),
        text("u_name", QStringLiteral("经办人"), 70),
        text("de_name", QStringLiteral("领用部门"), 100),
        text("ck_name", QStringLiteral("仓库名称"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        text("t_ph", QStringLiteral("说明"), 120),
        text("gl_djh2", QStringLiteral("领用单号"), 120),
        text("a_name", QStringLiteral("操作员"), 70),
        text("ly_checker", QStringLiteral("审核人"), 70),
        date(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期")),
        text("ly_note", QStringLiteral("单据备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
}

// Requisitions that can be returned, one row per document. Drawn, already returned and remaining
// quantity are all read from the row: the grid does not subtract hhsl from zsl, so whoever fills
// the list has to deliver dtsl. The drawn cost is a money column and follows the cost right. The
// hidden de_sn, ck_sn and u_sn are the same fields TF_Bmth reads from the requisition's header to
// preset its combos.
QList<GridColumn> bmthReturnableColumns()
{
    return {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("ly_rq"), QStringLiteral("领用日期")),
        qty(QStringLiteral("zsl"), QStringLiteral("领用数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("领用成本"), T::Amount, GridSummary::Sum),
        qty(QStringLiteral("hhsl"), QStringLiteral("已退回数量"), GridSummary::Sum),
        qty(QStringLiteral("dtsl"), QStringLiteral("剩余数量"), GridSummary::Sum),
        text("ck_name", QStringLiteral("仓库名称"), 100),
        text("de_name", QStringLiteral("部门名称"), 100),
        text("u_name", QStringLiteral("经办人"), 70),
        text("a_name", QStringLiteral("操作员"), 70),
        text("ly_checker", QStringLiteral("审核人"), 70),
        date(QStringLiteral("ly_chkrq"), QStringLiteral("审核日期")),
        text("ly_note", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("u_sn")),
    };
}

// The lines of a returnable requisition. Drawn and returned quantity appear here per line, as
// ly_sl and ly_hhsl, but without a column for the remainder, which only the document list shows.
// As the document number repeats on each line, the goods code carries the count.
QList<GridColumn> bmthReturnableLineColumns()
{
    return {
        text("gl_djh", QStringLiteral("单据号"), 120),
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        text("g_name", QStringLiteral("商品名称"), 160),
        text("dw_name", QStringLiteral("单位"), 50),
        text("gg_name", QStringLiteral("规格型号"), 100),
        text("color_name", QStringLiteral("颜色"), 60),
        qty(QStringLiteral("ly_sl"), QStringLiteral("领用数量"), GridSummary::Sum),
        qty(QStringLiteral("ly_hhsl"), QStringLiteral("退回数量"), GridSummary::Sum),
        money(QStringLiteral("ly_dj"), QStringLiteral("单价"), T::Price),
        money(QStringLiteral("ly_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        text("t_ph", QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
}
