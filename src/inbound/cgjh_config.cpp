/*
 * Fills the one structure that turns the general document frame into the purchase receipt screen:
 * captions, columns, mode words and switches for the entry, picker, pending and query parts. The
 * TF_Cgjh constructor passes the result to the frame, so nothing here runs again for that screen.
 * Columns are tied to data by field name, and those names differ from list to list even where the
 * captions agree, so a column can't simply be moved between lists.
 */
#include "cgjh_config.h"

DocumentScreenConfig cgjhScreenConfig()
{
    using T = GridColumnType;
    // Starts from the structure's own defaults; a setting not assigned below keeps its default.
    DocumentScreenConfig c;
    c.caption = QStringLiteral("采购入库");
    c.screenClass = QStringLiteral("TF_Cgjh");
    c.resetHidesCostPrices = true;

    c.entry.tabCaption = QStringLiteral("采购入库");
    c.entry.partnerLabel = QStringLiteral("供货商：");
    c.entry.dateLabel = QStringLiteral("入库日期：");
    c.entry.warehouseLabel = QStringLiteral("收货仓库：");
    // A complete where clause, keyword included, so whatever is added to it has to continue with
    // "and". It asks for u_jy at 0 and u_cg other than 0.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_cg<>0");
    // Quantity and amount are summed but the unit price is not, since a total of prices means
    // nothing: 2 pieces at 5 and 3 at 10 give quantity 5 and amount 40. The hidden columns at the
    // end keep further fields of the row within the grid without showing them.
    c.lines.columns = {
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        docMoneyColumn(QStringLiteral("jh_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("jh_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("jh_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_jm")),
        hiddenColumn(QStringLiteral("g_sccs")),
        hiddenColumn(QStringLiteral("g_kc"), QString(), T::Quantity),
        hiddenColumn(QStringLiteral("g_bz")),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
        hiddenColumn(QStringLiteral("t_scrq")),
        hiddenColumn(QStringLiteral("g_xlh")),
    };
    // The purchase return's configuration sets none of these three switches, so they mark where
    // the two entry tabs differ.
    c.entry.barcodePanel = true;
    c.entry.newGoodsButton = true;
    // The import button itself is created in TF_Cgjh::addEntryCommands, which also connects it to
    // the wizard.
    c.entry.importButton = true;

    // The mode words tell apart where an edit starts: the entry tab, the picker or the pending
    // tab. They are plain strings that the compiler can't check, so a change has to be carried to
    // whatever compares them. A new entry has its own word here, which the purchase return does
    // not set.
    c.modes.entryEdit = QStringLiteral("cgjh");
    c.modes.entryNew = QStringLiteral("cgjh_new");
    c.modes.pickerAdd = QStringLiteral("cgjh_add");
    c.modes.pickerEdit = QStringLiteral("cgjh_modi");
    c.modes.pendingEdit = QStringLiteral("cgjh_modish");
    c.picker.caption = QStringLiteral("增加商品(采购进货)");
    c.picker.lineDialogCaption = QStringLiteral("商品信息(采购进货)");

    // Settings of the tab that lists receipts not yet approved, with the documents in columns and
    // their goods lines in lineColumns.
    c.pending.tabCaption = QStringLiteral("待审核入库单");
    c.pending.word = QStringLiteral("cgjh_wsh");
    c.pending.modiDateMode = QStringLiteral("cgjh");
    // The sentences run on across the last three pieces, so the pieces must keep their order and a
    // change of wording has to be checked over the breaks.
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，"),
                             QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                             QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
    // The document list counts its rows on the number column. The four money columns name no type
    // or summary, so they take the helper's defaults, and the header fields carry the prefix j_
    // except for wfje.
    c.pending.columns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("j_jhrq"), QStringLiteral("开单日期")),
        docMoneyColumn(QStringLiteral("j_yfje"), QStringLiteral("应付金额")),
        docMoneyColumn(QStringLiteral("j_sfje"), QStringLiteral("实付金额")),
        docMoneyColumn(QStringLiteral("j_yhje"), QStringLiteral("用户金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("未付金额")),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("j_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("ghs_sn")),
        hiddenColumn(QStringLiteral("j_status"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("j_checker")),
        hiddenColumn(QStringLiteral("j_chkrq")),
        hiddenColumn(QStringLiteral("j_th"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("j_fkfs")),
    };
    // The goods lines of a document repeat its number in gl_djh, the field that also stands first
    // in the document list. Here it is a plain text column without a count, and the totals are on
    // quantity and amount.
    c.pending.lineColumns = {
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docMoneyColumn(QStringLiteral("jh_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("jh_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("jh_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("t_scrq")),
        hiddenColumn(QStringLiteral("g_xlh")),
    };

    // Four views follow: documents with their lines, a summary by goods with its own details, and
    // a flat list of lines.
    c.query.tabCaption = QStringLiteral("采购入库查询");
    // The fields have general names here: rq, djh and yfje stand where the pending list has
    // j_jhrq, gl_djh and j_yfje. The statement behind this list must therefore deliver these
    // aliases, while checker and approval date keep their j_ names.
    c.query.documentColumns = {
        docCountedColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
        docDateColumn(QStringLiteral("rq"), QStringLiteral("日期")),
        textColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("zflx"), QStringLiteral("单据类型"), 80),
        docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应付金额")),
        docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实付金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额")),
        docMoneyColumn(QStringLiteral("yhje"), QStringLiteral("优惠金额")),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("j_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("j_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("ghs_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("ghs_jm")),
        hiddenColumn(QStringLiteral("dsort")),
    };
    // Quantity and amount are read from sl and zje, yet the unit price from gl_dj. Colour,
    // warehouse and supplier are hidden but keep captions, unlike id and gl_djh, which have none.
    c.query.documentDetailColumns = {
        docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("产品规格"), 100),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("color_name"), QStringLiteral("颜色")),
        hiddenColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称")),
        hiddenColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称")),
    };
    // Both summary lists come from shared helpers, so a change to their columns belongs there and
    // reaches other callers too; just the partner caption is given here.
    c.query.summaryColumns = goodsSummaryColumns();
    c.query.summaryDetailColumns = ledgerSummaryDetailColumns(QStringLiteral("供货商名称"));
    // The date column comes first and carries the row count, which is why it is built with
    // typedColumn and explicit type, width and summary instead of docDateColumn. Quantity and
    // amount are gl_sl and gl_zje in this list, not sl and zje as in the document details.
    c.query.detailColumns = {
        typedColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), T::Date, 90, GridSummary::Count),
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        hiddenColumn(QStringLiteral("color_name"), QStringLiteral("颜色")),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    // Offers the return of a whole receipt, which the purchase return screen carries out when it
    // is activated with a number in returnSourceDjh.
    c.query.wholeReturnButton = true;
    return c;
}
