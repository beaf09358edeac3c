/*
 * Builds the customer return's screen description in the same order as the sale's: entry tab, mode
 * words, picker texts, pending tab, query tab. Most columns come from builders shared with other
 * screens; setReturnListColumns() takes the configuration together with this return's own field
 * names and money columns. What is not set here stays at the default of DocumentScreenConfig,
 * including the sale's length limits for quantity, price and amount.
 */
#include "xsth_config.h"

DocumentScreenConfig xsthScreenConfig()
{
    DocumentScreenConfig c;
    c.caption = QStringLiteral("顾客退货");
    c.screenClass = QStringLiteral("TF_Xsth");

    c.entry.tabCaption = QStringLiteral("销售退货");
    c.entry.title = QStringLiteral("顾客退货");
    c.entry.partnerLabel = QStringLiteral("客户名称：");
    c.entry.dateLabel = QStringLiteral("收货日期：");
    c.entry.warehouseLabel = QStringLiteral("收货仓库：");
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_xs<>0");
    c.lines.columns = returnEntryColumns();
    // A fixed text stands here because the rest of the refund always goes to the account and no
    // settlement is chosen.
    c.entry.fixedSettlementText = QStringLiteral("余款记入应付帐款");
    c.entry.printOnSave = false;
    c.lines.addGoodsCaption = QStringLiteral("添加商品(F2)");
    c.lines.addLineAction = QStringLiteral("增加商品(&V)");
    c.lines.editLineAction = QStringLiteral("修改商品(&W)");
    c.lines.deleteLineAction = QStringLiteral("删除商品(&X)");
    // Which goods can come back may depend on the customer and the warehouse, so a customer has to
    // be there before goods are picked, and the lines then lock the header they were picked under.
    c.picker.needsPartner = true;
    c.entry.linesLockHeader = true;
    c.keys.f2AddsGoodsEverywhere = true;

    c.modes.entryEdit = QStringLiteral("xsth");
    c.modes.entryNew = QStringLiteral("xsth");
    c.modes.pickerAdd = QStringLiteral("xsth_add");
    c.modes.pickerEdit = QStringLiteral("xsth_modi");
    c.modes.pendingEdit = QStringLiteral("xsth_modish");
    c.picker.caption = QStringLiteral("增加商品(销售退货)");
    c.picker.lineDialogCaption = QStringLiteral("商品信息(销售退货)");
    c.picker.zeroQtyText = QStringLiteral("数量不能为0！");

    c.pending.tabCaption = QStringLiteral("待审核退货单");
    c.pending.word = QStringLiteral("xsthsh");
    c.pending.modiDateMode = QStringLiteral("xsth");
    c.pending.approveAllCaption = QStringLiteral("审核数据");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Z)");
    c.pending.headerEditCaption = QStringLiteral("更改日期");
    c.pending.partnerLabel = QStringLiteral("客户名称：");
    c.query.tabCaption = QStringLiteral("退货查询");
    c.query.dateLabel = QStringLiteral("开单日期：");
    c.query.partnerLabel = QStringLiteral("客户/单据号：");
    // The goods summary is built by the same function as the sale's, so a change in that function
    // shows on both screens.
    c.query.summaryColumns = goodsSummaryColumns();
    // The pending list shows the amounts as stored (negative), the document
    // view as the return means them, with what is left owed.
    setReturnListColumns(c, {QStringLiteral("th_xsrq"),
                             QStringLiteral("kh_name"),
                             QStringLiteral("客户名称"),
                             QStringLiteral("kh_sn"),
                             QStringLiteral("kh_jm"),
                             {docMoneyColumn(QStringLiteral("th_yfje"), QStringLiteral("应付金额")),
                              docMoneyColumn(QStringLiteral("th_sfje"), QStringLiteral("实付金额")),
                              docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("未付金额"))},
                             {docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应付金额")),
                              docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实付金额")),
                              docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额"))}});
    return c;
}
