#include "cgth_config.h"

DocumentScreenConfig cgthScreenConfig()
{
    using T = GridColumnType;
    DocumentScreenConfig c;
    c.caption = QStringLiteral("采购退货");
    c.screenClass = QStringLiteral("TF_Cgth");
    c.resetHidesCostPrices = true;

    c.entryTabCaption = QStringLiteral("采购退货");
    c.partnerLabel = QStringLiteral("供货商：");
    c.dateLabel = QStringLiteral("退货日期：");
    c.warehouseLabel = QStringLiteral("出货仓库：");
    c.handlerFilter = QStringLiteral("where u_jy=0 and  u_cg<>0");
    c.entryColumns = returnEntryColumns();
    c.addGoodsCaption = QStringLiteral("添加商品(F2)");
    c.addLineAction = QStringLiteral("增加商品(&V)");
    c.editLineAction = QStringLiteral("修改商品(&W)");
    c.deleteLineAction = QStringLiteral("删除商品(&X)");
    c.pickerNeedsPartner = true;
    c.linesLockHeader = true;
    c.f2SearchesQuery = true;

    c.modeEntryEdit = QStringLiteral("cgth");
    c.modePickerAdd = QStringLiteral("cgth_add");
    c.modePickerEdit = QStringLiteral("cgth_modi");
    c.modePendingEdit = QStringLiteral("cgth_modish");
    c.pickerCaption = QStringLiteral("增加商品(采购退货)");
    c.lineDialogCaption = QStringLiteral("商品信息(采购退货)");
    c.zeroQtyText = QStringLiteral("退货数量不能为0或负数！");

    c.pendingTabCaption = QStringLiteral("退货审核");
    c.pendingWord = QStringLiteral("cgth_wsh");
    c.modiDateMode = QStringLiteral("cgth");
    c.approveAllCaption = QStringLiteral("审核数据");
    c.approveOneCaption = QStringLiteral("审核单据(&Z)");
    c.headerEditCaption = QStringLiteral("更改");
    c.pendingPartnerLabel = QStringLiteral("供货商信息：");
    c.pendingPartnerFirst = true;

    c.queryTabCaption = QStringLiteral("退货查询");
    c.queryDateLabel = QStringLiteral("开单日期：");
    c.queryPartnerLabel = QStringLiteral("供货商/单据号：");
    c.summaryColumns = {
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
    c.documentColumns[0].countLabel = QStringLiteral("单据合计：");
    c.summaryColumns[0].countLabel = QStringLiteral("品种合计：");
    return c;
}
