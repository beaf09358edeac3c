#include "xsth_config.h"

DocumentScreenConfig xsthScreenConfig()
{
    using T = GridColumnType;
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
    // The stored amounts, negative as the return keeps them.
    c.pendingColumns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("th_xsrq"), QStringLiteral("开单日期")),
        docMoneyColumn(QStringLiteral("th_yfje"), QStringLiteral("应付金额")),
        docMoneyColumn(QStringLiteral("th_sfje"), QStringLiteral("实付金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("未付金额")),
        textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("kh_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("th_status"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("th_jsfs"), QString(), T::Integer),
    };
    c.pendingLineColumns = storedReturnLines({textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                                              textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                                              textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)});

    c.queryTabCaption = QStringLiteral("退货查询");
    c.queryDateLabel = QStringLiteral("开单日期：");
    c.queryPartnerLabel = QStringLiteral("客户/单据号：");
    // The return keeps no right cleared: its money shows with salePriceRight.
    c.listMoneyFollowsRight = true;
    // The amounts as the return means them (positive).
    c.documentColumns = {
        docCountedColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("th_xsrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
        docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应付金额")),
        docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实付金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额")),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("th_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("th_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("kh_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("kh_jm")),
    };
    c.documentDetailColumns = storedReturnLines({docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                                                 textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)});
    c.documentDetailColumns << hiddenColumn(QStringLiteral("gl_djh"));
    c.summaryColumns = goodsSummaryColumns();
    c.summaryDetailColumns = returnLedgerColumns(QStringLiteral("客户名称"));
    c.detailColumns = c.summaryDetailColumns;
    return c;
}
