/*
 * Builds the sales screen's whole description as one value and returns it, keeping no state
 * between calls. The settings follow the screen's parts: the entry tab with its lines, the mode
 * words and picker texts, the pending tab, then the query tab. Each column list ties field names
 * to captions, types, widths and footers, and its hidden columns carry fields that the user does
 * not see. A field left unset here keeps the default of DocumentScreenConfig.
 */
#include "spxs_config.h"

DocumentScreenConfig spxsScreenConfig()
{
    using T = GridColumnType;
    DocumentScreenConfig c;
    c.caption = QStringLiteral("商品销售");
    c.screenClass = QStringLiteral("TF_Spxs");
    c.resetHidesCostPrices = true;

    c.entry.tabCaption = QStringLiteral("商品销售");
    c.entry.partnerLabel = QStringLiteral("客户名称：");
    c.entry.dateLabel = QStringLiteral("出货日期：");
    c.entry.warehouseLabel = QStringLiteral("出货仓库：");
    // A piece of SQL that brings its own "where", so the statement it is joined to must not have
    // one already. Both conditions must hold, and a row with null in either column drops out,
    // since a comparison with null is not true. The customer return's configuration repeats the
    // same text.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_xs<>0");
    // Made ahead of the list because its decimals are changed after typedColumn() returns. Four
    // places match the line dialog, which works out a rate to four places from a typed total, such
    // as 0.6667.
    GridColumn rate = typedColumn(QStringLiteral("ls_dzl"), QStringLiteral("折扣"), T::Price, 70);
    rate.decimals = 4;
    // The rate stands between the price and the discounted price so that a line reads from left to
    // right as it is reckoned: 50 at 0.8 is 40, and 3 pieces come to 120. The quantity and the
    // total carry a Sum footer; the prices do not, as unit prices of different goods add up to
    // nothing useful.
    c.lines.columns = {
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("zpname"), QStringLiteral("商品名称"), 180),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        docMoneyColumn(QStringLiteral("ls_dj"), QStringLiteral("单价"), T::Price),
        rate,
        docMoneyColumn(QStringLiteral("sj"), QStringLiteral("折后价"), T::Price),
        docQtyColumn(QStringLiteral("ls_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("ls_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("g_name")),
        hiddenColumn(QStringLiteral("t_zp")),
        hiddenColumn(QStringLiteral("g_jm")),
        hiddenColumn(QStringLiteral("g_sccs")),
        hiddenColumn(QStringLiteral("g_kc"), QString(), T::Quantity),
        hiddenColumn(QStringLiteral("g_bz")),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("a_name")),
    };
    // The customer return leaves this at its default.
    c.entry.barcodePanel = true;
    c.lines.addGoodsCaption = QStringLiteral("商品添加(F2)");
    // The letter after "&" is the mnemonic of the action, so the three actions need different
    // letters: T, U and V here.
    c.lines.addLineAction = QStringLiteral("增加商品(&T)");
    c.lines.editLineAction = QStringLiteral("修改商品(&U)");
    c.lines.deleteLineAction = QStringLiteral("删除商品(&V)");
    // The "(F2)" in addGoodsCaption is plain text and does not follow this setting; the two have
    // to be changed together.
    c.keys.f2AddsGoodsEverywhere = true;

    // A new entry and an edited one share the word "spxs". The same word is written out again in
    // pending.modiDateMode and in the line dialog's choosePrice(), so a change here does not reach
    // those.
    c.modes.entryEdit = QStringLiteral("spxs");
    c.modes.entryNew = QStringLiteral("spxs");
    c.modes.pickerAdd = QStringLiteral("spxs_add");
    c.modes.pickerEdit = QStringLiteral("spxs_modi");
    c.modes.pendingEdit = QStringLiteral("spxs_modish");
    c.picker.caption = QStringLiteral("增加商品(商品销售)");
    // TF_Spxs_Sele sets the same text as its window title in its constructor, and the gift dialog
    // then puts its own title in its place.
    c.picker.lineDialogCaption = QStringLiteral("商品信息(商品销售)");
    c.picker.zeroQtyText = QStringLiteral("数量不能为0，重新输入！");
    c.picker.lineQtyMaxLength = 9;
    c.picker.linePriceMaxLength = 9;
    c.picker.lineAmountMaxLength = 9;

    c.pending.tabCaption = QStringLiteral("待审核销售单");
    c.pending.word = QStringLiteral("spxssh");
    c.pending.modiDateMode = QStringLiteral("spxs");
    c.pending.approveAllCaption = QStringLiteral("审核数据");
    c.pending.headerEditCaption = QStringLiteral("修改");
    c.pending.partnerLabel = QStringLiteral("客户名称：");
    // The sentences run on across the entries: the third one ends in the middle of a sentence that
    // the fourth completes. Rewording one entry may mean moving words into the next.
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的销售单不会使库存减少，"),
                             QStringLiteral("不影响帐务，且允许修改。“已审核”的单据会影响"),
                             QStringLiteral("帐务，且不允许修改。")};
    // The last column is made by hiddenColumn(), which is given no kind of money, so holding()
    // marks the hidden amount as the document's money explicitly.
    c.pending.columns = {
        docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        docDateColumn(QStringLiteral("ls_xsrq"), QStringLiteral("开单日期")),
        docMoneyColumn(QStringLiteral("ls_yfje"), QStringLiteral("应收金额")),
        docMoneyColumn(QStringLiteral("ls_sfje"), QStringLiteral("实收金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("未付金额")),
        textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("ls_note"), QStringLiteral("备注"), 160),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("kh_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("ls_status"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("ls_jsfs"), QString(), T::Integer),
        holding(hiddenColumn(QStringLiteral("ls_yhje"), QString(), T::Amount), GridMoney::Document),
    };
    // Neither the rate nor the discounted price is listed here, so the total of a discounted line
    // need not equal the price times the quantity beside it: 3 pieces at 50 with a rate of 0.8
    // come to 120, not 150.
    c.pending.lineColumns = {
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docMoneyColumn(QStringLiteral("ls_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("ls_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("ls_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("t_zp")),
        hiddenColumn(QStringLiteral("a_name")),
    };

    c.query.tabCaption = QStringLiteral("商品销售查询");
    c.query.partnerLabel = QStringLiteral("客户名称：");
    c.query.documentListTitle = QStringLiteral("销售单据");
    c.query.allPartnersTitle = QStringLiteral("所有客户");
    // These field names differ from the pending list's for like columns: djh against gl_djh, rq
    // against ls_xsrq, yfje against ls_yfje. A column copied from one list to the other needs its
    // field changed as well.
    c.query.documentColumns = {
        docCountedColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
        docDateColumn(QStringLiteral("rq"), QStringLiteral("日期")),
        textColumn(QStringLiteral("djh"), QStringLiteral("单据号"), 120),
        docMoneyColumn(QStringLiteral("yfje"), QStringLiteral("应收金额")),
        docMoneyColumn(QStringLiteral("sfje"), QStringLiteral("实收金额")),
        docMoneyColumn(QStringLiteral("yhje"), QStringLiteral("优惠金额")),
        docMoneyColumn(QStringLiteral("wfje"), QStringLiteral("欠款金额")),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70),
        textColumn(QStringLiteral("dnote"), QStringLiteral("备注"), 140),
        textColumn(QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("ls_chkrq"), QStringLiteral("审核日期")),
        hiddenColumn(QStringLiteral("kh_sn")),
        hiddenColumn(QStringLiteral("ck_sn")),
        hiddenColumn(QStringLiteral("kh_jm")),
    };
    // color_name is hidden but keeps a caption, so it has a heading if it is ever made visible.
    c.query.documentDetailColumns = {
        docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("商品规格"), 100),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
        hiddenColumn(QStringLiteral("gl_djh")),
        hiddenColumn(QStringLiteral("color_name"), QStringLiteral("颜色")),
    };
    c.query.summaryColumns = goodsSummaryColumns();
    c.query.summaryDetailColumns = ledgerSummaryDetailColumns(QStringLiteral("客户名称"));
    // The first column uses typedColumn() directly because it carries the Count footer along with
    // its date type. The profit has a sum but the profit rate has none, since rates of single
    // lines cannot be added: 0.2 and 0.05 do not make 0.25 for both together.
    c.query.detailColumns = {
        typedColumn(QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), T::Date, 90, GridSummary::Count),
        textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
        textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
        textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
        docMoneyColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), T::Price),
        docQtyColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), GridSummary::Sum),
        docMoneyColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), T::Amount, GridSummary::Sum),
        // A profit tells the cost under the sale price.
        holding(docMoneyColumn(QStringLiteral("ml"), QStringLiteral("毛利"), T::Amount, GridSummary::Sum), GridMoney::Profit),
        holding(docMoneyColumn(QStringLiteral("mll"), QStringLiteral("毛利率"), T::Price), GridMoney::Profit),
        textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50),
        textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100),
        hiddenColumn(QStringLiteral("color_name"), QStringLiteral("颜色")),
        textColumn(QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 160),
        textColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100),
        textColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70),
        textColumn(QStringLiteral("gl_checker"), QStringLiteral("审核人"), 70),
        docDateColumn(QStringLiteral("gl_chkrq"), QStringLiteral("审核日期")),
        textColumn(QStringLiteral("t_ph"), QStringLiteral("备注"), 140),
        hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
    };
    return c;
}
