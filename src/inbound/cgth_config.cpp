/*
 * Describes the purchase return screen to the document frame, in the same structure the receipt
 * uses but with return captions, mode words and stricter entry settings. Line and list columns
 * come largely from helpers shared by returns, and the count labels are set last because they
 * change columns that must exist by then.
 */
#include "cgth_config.h"

DocumentScreenConfig cgthScreenConfig()
{
    using T = GridColumnType;
    DocumentScreenConfig c;
    c.caption = QStringLiteral("采购退货");
    c.screenClass = QStringLiteral("TF_Cgth");
    c.resetHidesCostPrices = true;

    c.entry.tabCaption = QStringLiteral("采购退货");
    c.entry.partnerLabel = QStringLiteral("供货商：");
    c.entry.dateLabel = QStringLiteral("退货日期：");
    c.entry.warehouseLabel = QStringLiteral("出货仓库：");
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_cg<>0");
    c.lines.columns = returnEntryColumns();
    c.lines.addGoodsCaption = QStringLiteral("添加商品(F2)");
    c.lines.addLineAction = QStringLiteral("增加商品(&V)");
    c.lines.editLineAction = QStringLiteral("修改商品(&W)");
    c.lines.deleteLineAction = QStringLiteral("删除商品(&X)");
    // With cs_ct the goods on offer depend on the supplier, so he has to be known before the
    // picker opens.
    c.picker.needsPartner = true;
    c.entry.linesLockHeader = true;
    // The add-goods caption above names F2 as well, so look at both when changing the key.
    c.keys.f2SearchesQuery = true;

    c.modes.entryEdit = QStringLiteral("cgth");
    c.modes.pickerAdd = QStringLiteral("cgth_add");
    c.modes.pickerEdit = QStringLiteral("cgth_modi");
    c.modes.pendingEdit = QStringLiteral("cgth_modish");
    c.picker.caption = QStringLiteral("增加商品(采购退货)");
    c.picker.lineDialogCaption = QStringLiteral("商品信息(采购退货)");
    // One text covers both refused cases, zero and negative quantities.
    c.picker.zeroQtyText = QStringLiteral("退货数量不能为0或负数！");

    c.pending.tabCaption = QStringLiteral("退货审核");
    c.pending.word = QStringLiteral("cgth_wsh");
    c.pending.modiDateMode = QStringLiteral("cgth");
    c.pending.approveAllCaption = QStringLiteral("审核数据");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Z)");
    c.pending.headerEditCaption = QStringLiteral("更改");
    c.pending.partnerLabel = QStringLiteral("供货商信息：");
    c.pending.partnerFirst = true;

    c.query.tabCaption = QStringLiteral("退货查询");
    c.query.dateLabel = QStringLiteral("开单日期：");
    c.query.partnerLabel = QStringLiteral("供货商/单据号：");
    // Sold-back quantity and amount are summed; the stock in g_kc is shown per goods without a
    // total.
    c.query.summaryColumns = {
        docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        docQtyColumn(QStringLiteral("g_kc"), QStringLiteral("库存数量")),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 120),
        textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 140),
    };
    // The helper receives the return's date field, the supplier's fields and caption, and two
    // money column lists that are equal here. It takes c itself, so it writes the lists straight
    // into this configuration.
    setReturnListColumns(c, {QStringLiteral("th_thrq"),
                             QStringLiteral("ghs_name"),
                             QStringLiteral("供货商名称"),
                             QStringLiteral("ghs_sn"),
                             QStringLiteral("ghs_jm"),
                             {docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应付金额")),
                              docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"))},
                             {docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应付金额")),
                              docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实付金额"))}});
    // The document and summary lists count their rows as documents and as goods.
    c.query.documentColumns[0].countLabel = QStringLiteral("单据合计：");
    // Index 0 needs a filled list, so this must stay after setReturnListColumns; the label also
    // relies on the counted column standing first.
    c.query.summaryColumns[0].countLabel = QStringLiteral("品种合计：");
    return c;
}
