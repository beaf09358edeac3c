#include "xsth_config.h"

DocumentScreenConfig xsthScreenConfig()
{
    DocumentScreenConfig c;
    c.caption = QStringLiteral("顾客退货");
    c.screenClass = QStringLiteral("TF_Xsth");

    c.entryTabCaption = QStringLiteral("销售退货");
    c.entryTitle = QStringLiteral("顾客退货");
    c.partnerLabel = QStringLiteral("客户名称：");
    c.dateLabel = QStringLiteral("收货日期：");
    c.warehouseLabel = QStringLiteral("收货仓库：");
    c.handlerFilter = QStringLiteral("where u_jy=0 and  u_xs<>0");
    c.entryColumns = returnEntryColumns();
    c.fixedSettlementText = QStringLiteral("余款记入应付帐款");
    c.printOnSave = false;
    c.addGoodsCaption = QStringLiteral("添加商品(F2)");
    c.addLineAction = QStringLiteral("增加商品(&V)");
    c.editLineAction = QStringLiteral("修改商品(&W)");
    c.deleteLineAction = QStringLiteral("删除商品(&X)");
    c.pickerNeedsPartner = true;
    c.linesLockHeader = true;
    c.f2AddsGoodsEverywhere = true;

    c.modeEntryEdit = QStringLiteral("xsth");
    c.modeEntryNew = QStringLiteral("xsth");
    c.modePickerAdd = QStringLiteral("xsth_add");
    c.modePickerEdit = QStringLiteral("xsth_modi");
    c.modePendingEdit = QStringLiteral("xsth_modish");
    c.pickerCaption = QStringLiteral("增加商品(销售退货)");
    c.lineDialogCaption = QStringLiteral("商品信息(销售退货)");
    c.zeroQtyText = QStringLiteral("数量不能为0！");

    c.pendingTabCaption = QStringLiteral("待审核退货单");
    c.pendingWord = QStringLiteral("xsthsh");
    c.modiDateMode = QStringLiteral("xsth");
    c.approveAllCaption = QStringLiteral("审核数据");
    c.approveOneCaption = QStringLiteral("审核单据(&Z)");
    c.headerEditCaption = QStringLiteral("更改日期");
    c.pendingPartnerLabel = QStringLiteral("客户名称：");
    c.queryTabCaption = QStringLiteral("退货查询");
    c.queryDateLabel = QStringLiteral("开单日期：");
    c.queryPartnerLabel = QStringLiteral("客户/单据号：");
    // The return keeps no right cleared: its money shows with salePriceRight.
    c.listMoneyFollowsRight = true;
    c.summaryColumns = goodsSummaryColumns();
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
