/*
 * Builds the configuration object that turns the general document frame into the production
 * receipt or the rework return. The rework flag picks captions, words and a few switches, while
 * the lists of fields are the same for both. The object has a part for each area of the screen:
 * entry and its lines, picker, pending documents and query. The helpers cost() and qty() give
 * money and quantity columns a common form.
 */
#include "scrk_config.h"

namespace {
// Costs are never shown on these screens: the money columns stay hidden.
GridColumn cost(const QString &field, const QString &caption, GridColumnType type = GridColumnType::Amount,
                GridSummary summary = GridSummary::None)
{
    // Price and amount columns of all the grids below come through here, so their treatment can be
    // changed in one place. A sum has to be asked for: sc_zje passes Sum, sc_yfje keeps None.
    return docMoneyColumn(field, caption, type, summary);
}

// Quantities are summed in every grid that has them, hence no summary parameter.
GridColumn qty(const QString &field, const QString &caption) { return docQtyColumn(field, caption, GridSummary::Sum); }
}  // namespace

// A difference between the two screens has to hang on rework; a line that does not mention it,
// directly or through what, holds for both.
DocumentScreenConfig scrkScreenConfig(bool rework)
{
    using T = GridColumnType;
    // Front part of the captions that differ by one word: what + 日期 gives 生产日期 for the receipt and
    // 返工日期 for the return.
    const QString what = rework ? QStringLiteral("返工") : QStringLiteral("生产");
    DocumentScreenConfig c;
    c.caption = rework ? QStringLiteral("次品返工") : QStringLiteral("生产入库");
    c.screenClass = rework ? QStringLiteral("TF_Sctk") : QStringLiteral("TF_Scrk");
    c.resetHidesCostPrices = true;

    c.entry.tabCaption = rework ? QStringLiteral("次品返工") : QStringLiteral("生产入库单");
    // Copied from the caption, which therefore has to be set first.
    c.entry.title = c.caption;
    c.entry.numberLabel = QStringLiteral("单号：");
    c.query.documentLinesCaption = QStringLiteral("单据详细信息：");
    c.entry.partnerLabel = QStringLiteral("生产部门：");
    c.entry.dateLabel = QStringLiteral("开单日期：");
    // The warehouse label follows the direction of the goods, 退货仓库 or 收货仓库; the department label
    // above stays 生产部门 for both kinds.
    c.entry.warehouseLabel = rework ? QStringLiteral("退货仓库：") : QStringLiteral("收货仓库：");
    // SQL condition for the handlers: u_jy must be 0 and u_cg anything but 0. A null in either
    // field fails the comparison, so such a row drops out.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_cg<>0");
    c.lines.addGoodsCaption = QStringLiteral("产品添加(F2)");
    c.lines.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的产品吗！");
    c.lines.deleteLineTakesSameGoods = true;
    // This switch and f2AddsGoodsEverywhere take opposite values: the first is on for the receipt
    // only, the second for the return only.
    c.lines.doubleClickEditsLine = !rework;
    c.keys.f2AddsGoodsEverywhere = rework;
    c.entry.printOnSave = false;
    // Columns of the entry grid in display order. The hidden fields at the end travel with each
    // row, so the line's id and document number are at hand without being shown.
    c.lines.columns = {
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        cost(QStringLiteral("sc_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("sc_sl"), QStringLiteral("数量")),
        cost(QStringLiteral("sc_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
        hiddenColumn(QStringLiteral("t_scrq")),
        hiddenColumn(QStringLiteral("g_xlh")),
    };
    c.entry.barcodePanel = !rework;

    // The mode words are the same for receipt and return, so code that sees only the word cannot
    // tell them apart; it needs the document kind for that.
    c.modes.entryEdit = QStringLiteral("scrk");
    c.modes.entryNew = QStringLiteral("scrk");
    c.modes.pickerAdd = QStringLiteral("scrk_add");
    c.modes.pickerEdit = QStringLiteral("scrk_modi");
    c.modes.pendingEdit = QStringLiteral("scrk_modi2");
    c.picker.caption = QStringLiteral("添加商品");
    c.picker.lineDialogCaption = rework ? QStringLiteral("生产退库商品设置") : QStringLiteral("生产入库商品设置");
    c.picker.lineQtyMaxLength = 9;

    c.pending.tabCaption = rework ? QStringLiteral("待审核单据") : QStringLiteral("待审核入库单");
    // Unlike the mode words, this one differs by kind: scrk_wsh for the receipt, sctk_wsh for the
    // return.
    c.pending.word = rework ? QStringLiteral("sctk_wsh") : QStringLiteral("scrk_wsh");
    c.pending.modiDateMode = QStringLiteral("scrk");
    c.pending.headerEditCaption = QStringLiteral("更改");
    c.pending.approveAllCaption = QStringLiteral("审核数据");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Z)");
    // Printed lists leave money out as well, in step with the cost columns of the grids.
    c.query.listPrintsShowMoney = false;
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的入库单只有变成“已审核”状态后，"),
                             QStringLiteral("才会使库存量、帐务等信息发生变化。“已审核”状态的单据"),
                             QStringLiteral("不允许再修改，“待审核”的单据允许修改")};
    // The hidden de_sn, ck_sn and u_sn hold the codes behind the department, warehouse and handler
    // names shown, so a row can be traced to its records without relying on names.
    c.pending.columns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("sc_rq"), what + QStringLiteral("日期")),
        cost(QStringLiteral("sc_yfje"), QStringLiteral("生产成本")),
        textColumn(QStringLiteral("de_name"), what + QStringLiteral("部门"), 100),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("sc_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("u_sn")),
        hiddenColumn(QStringLiteral("sc_status"), QString(), T::Integer),
    };
    c.pending.lineColumns = {
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        cost(QStringLiteral("sc_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("sc_sl"), what + QStringLiteral("数量")),
        cost(QStringLiteral("sc_zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("a_name")),
    };

    c.query.keyEdit = true;
    c.query.tabCaption = rework ? QStringLiteral("次品返工查询") : QStringLiteral("生产入库查询");
    c.query.dateLabel = QStringLiteral("查询日期：");
    // Built ahead of the list because its visibility depends on the kind: scnote shows on the
    // return and is hidden on the receipt. The list copies the column, so a change to type after
    // that would have no effect.
    GridColumn type = textColumn(QStringLiteral("scnote"), QStringLiteral("单据类型"), 70);
    type.visible = rework;
    // Here the checker and the approval date appear, which the pending grid has no use for. The
    // footer sums zsl but not zje, since cost() defaults to no summary.
    c.query.documentColumns = {
        docCountedColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("sc_rq"), what + QStringLiteral("日期")),
        type,
        qty(QStringLiteral("zsl"), what + QStringLiteral("数量")),
        cost(QStringLiteral("zje"), what + QStringLiteral("成本")),
        textColumn(QStringLiteral("de_name"), what + QStringLiteral("部门"), 100),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("sc_note"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("sc_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("sc_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
    };
    // The colour is carried but hidden here, while the entry, pending and summary grids show it.
    c.query.documentDetailColumns = {
        docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        hiddenColumn(QStringLiteral("color_name"), QStringLiteral("颜色")),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        cost(QStringLiteral("sc_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("sc_sl"), what + QStringLiteral("数量")),
        cost(QStringLiteral("sc_zje"), what + QStringLiteral("成本"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
    };
    // The department leads this grid, with its code hidden at the end; quantity and cost are both
    // summed.
    c.query.summaryColumns = {
        docCountedColumn(QStringLiteral("de_name"), what + QStringLiteral("部门"), 100),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        qty(QStringLiteral("zsl"), what + QStringLiteral("数量")),
        cost(QStringLiteral("zje"), QStringLiteral("总成本"), T::Amount, GridSummary::Sum),
        hiddenColumn(QStringLiteral("de_sn")),
        hiddenColumn(QStringLiteral("g_sccs")),
    };
    // On the receipt this quantity starts hidden, on the return it shows as 返工数量. The flag is set
    // before the list below takes its copy.
    GridColumn detailQty = qty(QStringLiteral("scsl"), what + QStringLiteral("数量"));
    detailQty.visible = rework;
    c.query.summaryDetailColumns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("sc_rq"), what + QStringLiteral("日期")),
        detailQty,
        textColumn(QStringLiteral("de_name"), QStringLiteral("部门名称"), 100),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("sc_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("sc_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_sn")),
    };
    // This grid uses other field names than the ones above: gl_sl instead of sc_sl, gl_kdrq
    // instead of sc_rq, and ghs_name instead of de_name for the department. Do not align them with
    // the other lists without changing the rows that feed this grid.
    c.query.detailColumns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        qty(QStringLiteral("gl_sl"), QStringLiteral("数量")),
        textColumn(QStringLiteral("ghs_name"), what + QStringLiteral("部门"), 100),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        cost(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        cost(QStringLiteral("gl_zje"), QStringLiteral("总金额")),
    };
    return c;
}
