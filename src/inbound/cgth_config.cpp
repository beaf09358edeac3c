#include "cgth_config.h"

namespace {
GridColumn money(const QString &field, const QString &caption, GridColumnType type = GridColumnType::Amount,
                 GridSummary summary = GridSummary::None)
{
    // Prices and amounts follow costPriceRight, which the reset of this
    // screen clears: designed hidden.
    GridColumn c = typedColumn(field, caption, type, 80, summary);
    c.visible = false;
    return c;
}

GridColumn qty(const QString &field, const QString &caption, GridSummary summary = GridSummary::None)
{
    return typedColumn(field, caption, GridColumnType::Quantity, 70, summary);
}

GridColumn counted(const QString &field, const QString &caption, int width)
{
    return typedColumn(field, caption, GridColumnType::Text, width, GridSummary::Count);
}

GridColumn date(const QString &field, const QString &caption)
{
    return typedColumn(field, caption, GridColumnType::Date, 90);
}

// The goods columns of a line grid, after the code and name.
QList<GridColumn> goodsColumns()
{
    return {textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
            textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
            textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60)};
}
}  // namespace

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
    c.entryColumns = {textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                      textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180)};
    c.entryColumns << goodsColumns();
    c.entryColumns << QList<GridColumn>{
        money(QStringLiteral("th_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("th_sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("th_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_jm")),
        hiddenColumn(QStringLiteral("g_sccs")),
        hiddenColumn(QStringLiteral("g_kc"), QString(), T::Quantity),
        hiddenColumn(QStringLiteral("g_bz")),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    c.addGoodsCaption = QStringLiteral("添加商品(F2)");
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
    c.pendingColumns = {
        counted(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("th_thrq"), QStringLiteral("开单日期")),
        money(QStringLiteral("yfje"), QStringLiteral("应付金额")),
        money(QStringLiteral("sfje"), QStringLiteral("实付金额")),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("ghs_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("th_status"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("th_jsfs"), QString(), T::Integer),
    };
    c.pendingLineColumns = {textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                            textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                            textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)};
    c.pendingLineColumns << goodsColumns();
    c.pendingLineColumns << QList<GridColumn>{
        money(QStringLiteral("th_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("th_sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("th_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };

    c.queryTabCaption = QStringLiteral("退货查询");
    c.documentColumns = {
        counted(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        date(QStringLiteral("th_thrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
        money(QStringLiteral("yfje"), QStringLiteral("应付金额")),
        money(QStringLiteral("sfje"), QStringLiteral("实付金额")),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("th_note"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("th_checker"), QStringLiteral("审核人"), 70),
        date(QStringLiteral("th_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("ghs_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("ghs_jm")),
    };
    c.documentDetailColumns = {counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                               textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)};
    c.documentDetailColumns << goodsColumns();
    c.documentDetailColumns << QList<GridColumn>{
        money(QStringLiteral("th_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("th_sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("th_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
    };
    c.summaryColumns = {
        counted(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        qty(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        qty(QStringLiteral("g_kc"), QStringLiteral("库存数量")),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 120),
        textColumn(QStringLiteral("g_bz"), QStringLiteral("备注"), 140),
    };
    // The ledger rows of returns hold the quantities negated; sl and zje
    // show them as returned.
    const QList<GridColumn> ledger = {
        date(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期")),
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        money(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        qty(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        money(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        date(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    c.summaryDetailColumns = ledger;
    c.summaryDetailColumns[0].summary = GridSummary::Count;
    c.detailColumns = ledger;
    c.detailColumns[0].summary = GridSummary::Count;
    return c;
}
