/*
 * Builds the settings of the combined loss and overflow screen for one kind at a time.
 * bsbyScreenConfig turns the kind index into a word for captions and a prefix for line fields,
 * then fills the entry, lines, modes, picker, pending and query sections in that order and returns
 * the finished struct. Parts that name both kinds use fixed text; parts that name one kind are put
 * together from the word. The local helpers supply columns that several grids share, so an edit to
 * one of them shows up in more than one grid.
 */
#include "bsby_config.h"

namespace {
using T = GridColumnType;

// The field name goes through QLatin1String, so it has to be a plain Latin-1 literal, while the
// caption may hold Chinese text. The default width of 80 applies only when a call leaves the width
// out.
GridColumn text(const char *field, const QString &caption, int width = 80)
{
    return textColumn(QLatin1String(field), caption, width);
}

// Unit costs and amounts are in the lists but never shown, and withheld
// without costPriceRight (the frame's money columns).
QList<GridColumn> hiddenMoney()
{
    // The fields are the unprefixed dj and zje, as in the pending and query grids. The entry grid
    // needs bs_dj or by_dj and so spells out its own pair instead of calling this.
    return {holding(hiddenColumn(QStringLiteral("dj"), QStringLiteral("单价"), T::Price), GridMoney::Document),
            holding(hiddenColumn(QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount), GridMoney::Document)};
}

// The lines of a pending or listed document.
QList<GridColumn> documentLines()
{
    // No caption here depends on the kind and sl carries no prefix, so one list serves the pending
    // tab and the query tab for losses and overflows alike. The type is written out before the
    // brace because a bare braced list cannot be an operand of +; the money columns therefore land
    // after the hidden keys.
    return QList<GridColumn>{docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                             text("g_name", QStringLiteral("商品名称"), 160),
                             text("gc_name", QStringLiteral("商品类别"), 90),
                             docQtyColumn(QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
                             text("dw_name", QStringLiteral("单位"), 50),
                             text("gg_name", QStringLiteral("规格型号"), 100),
                             text("color_name", QStringLiteral("颜色"), 60),
                             text("dnote", QStringLiteral("备注"), 140),
                             hiddenColumn(QStringLiteral("gl_djh")),
                             hiddenColumn(QStringLiteral("id"), QString(), T::Integer)} +
           hiddenMoney();
}
}  // namespace

// Index 0 gives the loss and any other value the overflow, so 1 and 2 would build the same
// settings.
DocumentScreenConfig bsbyScreenConfig(int kindIndex)
{
    // The kind's word in every caption that names it.
    const QString w = kindIndex == 0 ? QStringLiteral("报损") : QStringLiteral("报溢");
    // Joined with a suffix this gives the line field: "sl" becomes bs_sl for index 0 and by_sl
    // otherwise. BsbyRules forms its column names in the same way from the kind's flag, so the two
    // have to stay in step.
    const QString p = kindIndex == 0 ? QStringLiteral("bs_") : QStringLiteral("by_");
    // Gives 商品报损 or 商品报溢, the same words BsbyRules::post writes into the ledger's ghs_name.
    const QString kindCaption = QStringLiteral("商品") + w;
    DocumentScreenConfig c;
    c.caption = QStringLiteral("商品报损/报溢");
    c.screenClass = QStringLiteral("TF_Bsby");
    c.entry.tabCaption = QStringLiteral("报损/报溢");
    c.entry.numberLabel = QStringLiteral("单号：");
    c.entry.title = kindCaption;
    // The partner's place is labelled as the document type, since these documents have no partner:
    // BsbyRules::post leaves ghs_sn empty and puts the kind's name in ghs_name.
    c.entry.partnerLabel = QStringLiteral("单据类型：");
    c.entry.dateLabel = w + QStringLiteral("日期：");
    c.entry.warehouseLabel = QStringLiteral("仓库名称：");
    // A whole where clause, keyword included, so it can only follow a select that has none yet. A
    // row whose u_kc is null fails the <> test and drops out as well.
    c.entry.handlerFilter = QStringLiteral("where u_jy=0 and  u_kc<>0");
    c.entry.printOnSave = false;
    c.pricesHidden = true;
    // Quantity, note, price and amount are fields of the kind's own line table and take the
    // prefix; the goods fields, id and gl_djh have the same name for both kinds. A new column has
    // to be put on the right side of that split, or it stays without data for at least one kind.
    c.lines.columns = {docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                       text("g_name", QStringLiteral("商品名称"), 180),
                       text("dw_name", QStringLiteral("单位"), 50),
                       text("gg_name", QStringLiteral("规格型号"), 100),
                       text("color_name", QStringLiteral("颜色"), 60),
                       docQtyColumn(p + QStringLiteral("sl"), QStringLiteral("数量"), GridSummary::Sum),
                       textColumn(p + QStringLiteral("note"), QStringLiteral("备注"), 200),
                       holding(hiddenColumn(p + QStringLiteral("dj"), QStringLiteral("单价"), T::Price),
                               GridMoney::Document),
                       holding(hiddenColumn(p + QStringLiteral("zje"), QStringLiteral("总金额"), T::Amount),
                               GridMoney::Document),
                       hiddenColumn(QStringLiteral("id"), QString(), T::Integer),
                       hiddenColumn(QStringLiteral("gl_djh")),
                       hiddenColumn(QStringLiteral("g_jm")),
                       hiddenColumn(QStringLiteral("a_name"))};
    c.lines.addGoodsCaption = QStringLiteral("添加商品(F2)");
    // The letter after & is the keyboard mnemonic. W, X and Y differ so that each of the three
    // actions can be reached by its own key.
    c.lines.addLineAction = QStringLiteral("增加商品(&W)");
    c.lines.editLineAction = QStringLiteral("修改商品(&X)");
    c.lines.deleteLineAction = QStringLiteral("删除商品(&Y)");
    // The lines were valued at this warehouse's cost; the kind decides their table.
    c.entry.linesLockHeader = true;
    // The mode words are the same for both kinds, so they cannot tell a loss from an overflow.
    // Entry uses one word for new and edited documents, while the picker has separate words for
    // adding and changing a line.
    c.modes.entryEdit = QStringLiteral("bsby");
    c.modes.entryNew = QStringLiteral("bsby");
    c.modes.pickerAdd = QStringLiteral("bsby_add");
    c.modes.pickerEdit = QStringLiteral("bsby_modi");
    c.modes.pendingEdit = QStringLiteral("bsby_sh");
    // The closing bracket is added after the kind's words: index 0 gives 增加商品(商品报损).
    c.picker.caption = QStringLiteral("增加商品(") + kindCaption + QLatin1Char(')');
    c.picker.lineDialogCaption = QStringLiteral("商品信息(") + kindCaption + QLatin1Char(')');
    // A loss is also entered as a positive quantity; its minus sign is added only when
    // BsbyRules::post writes the ledger row.
    c.picker.zeroQtyText = QStringLiteral("数量必须大于0，重新输入！");
    c.picker.lineQtyMaxLength = 9;

    c.pending.tabCaption = QStringLiteral("报损/报溢审核");
    c.pending.word = QStringLiteral("bsby_sh");
    c.pending.approveAllQuestion = QStringLiteral(
        "您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    c.pending.headerEditCaption = QStringLiteral("更改日期");
    c.pending.approveOneCaption = QStringLiteral("审核单据(&Y)");
    // The text runs on from entry to entry, and the third stops in the middle of a phrase that the
    // fourth completes. A change of wording means dividing the lines again by hand.
    c.pending.explanation = {QStringLiteral("说明："), QStringLiteral("“待审核”的报损报溢单只有变成“已审核”状态后，"),
                             QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                             QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
    // The captions are neutral here and the djlx column tells the kind of each document. The codes
    // ck_sn and u_sn stay hidden beside the names they belong to.
    c.pending.columns = {docCountedColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
                         docDateColumn(QStringLiteral("rq"), QStringLiteral("开单日期")),
                         text("djlx", QStringLiteral("单据类型"), 80),
                         text("ck_name", QStringLiteral("仓库名称"), 100),
                         text("u_name", QStringLiteral("经办人"), 70),
                         text("a_name", QStringLiteral("操作员"), 70),
                         text("dnote", QStringLiteral("备注"), 180),
                         hiddenColumn(QStringLiteral("ck_sn")),
                         hiddenColumn(QStringLiteral("u_sn"))};
    c.pending.lineColumns = documentLines();

    c.query.tabCaption = QStringLiteral("报损/报溢查询");
    c.query.dateLabel = QStringLiteral("拆分时间：");
    c.query.listPrintsShowMoney = false;
    c.query.cancelOnlyInDocumentsText = QStringLiteral("取消审核操作只能在“单据表”进行。");
    // Captions take the kind's word, for example 报损单号 and 报损日期, so the settings of the other index
    // are needed when overflows are listed.
    c.query.documentColumns = {docCountedColumn(QStringLiteral("gl_djh"), w + QStringLiteral("单号"), 120),
                               docDateColumn(QStringLiteral("rq"), w + QStringLiteral("日期")),
                               text("ck_name", QStringLiteral("仓库名称"), 100),
                               text("checker", QStringLiteral("审核人"), 70),
                               docDateColumn(QStringLiteral("chkrq"), QStringLiteral("审核日期")),
                               text("u_name", QStringLiteral("经办人"), 70),
                               text("a_name", QStringLiteral("操作员"), 70),
                               text("dnote", QStringLiteral("备注"), 180),
                               hiddenColumn(QStringLiteral("djh"))};
    c.query.documentDetailColumns = documentLines();
    // Rows are per goods item: there is no document number, date or warehouse, and no money
    // column. The note is g_bz, not the dnote that the document grids show.
    c.query.summaryColumns = {docCountedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90),
                              text("g_name", QStringLiteral("商品名称"), 180),
                              docQtyColumn(QStringLiteral("sl"), w + QStringLiteral("数量"), GridSummary::Sum),
                              text("dw_name", QStringLiteral("单位"), 50),
                              text("gg_name", QStringLiteral("规格型号"), 100),
                              text("color_name", QStringLiteral("颜色"), 60),
                              text("g_bz", QStringLiteral("备注"), 160)};
    // These rows are led by document number and date and name the goods by code only; g_name is
    // left out.
    c.query.summaryDetailColumns =
        QList<GridColumn>{docCountedColumn(QStringLiteral("gl_djh"), w + QStringLiteral("单号"), 120),
                          docDateColumn(QStringLiteral("rq"), w + QStringLiteral("日期")),
                          text("g_sn", QStringLiteral("商品编号"), 90),
                          docQtyColumn(QStringLiteral("sl"), w + QStringLiteral("数量"), GridSummary::Sum),
                          text("ck_name", QStringLiteral("仓库名称"), 100),
                          text("checker", QStringLiteral("审核人"), 70),
                          docDateColumn(QStringLiteral("chkrq"), QStringLiteral("审核日期")),
                          text("u_name", QStringLiteral("经办人"), 70),
                          text("a_name", QStringLiteral("操作员"), 70),
                          text("dnote", QStringLiteral("备注"), 160)} +
        hiddenMoney();
    // The same columns in the same order as the summary's details, with g_name added after g_sn. A
    // column added to one list usually belongs in the other too.
    c.query.detailColumns =
        QList<GridColumn>{docCountedColumn(QStringLiteral("gl_djh"), w + QStringLiteral("单号"), 120),
                          docDateColumn(QStringLiteral("rq"), w + QStringLiteral("日期")),
                          text("g_sn", QStringLiteral("商品编号"), 90),
                          text("g_name", QStringLiteral("商品名称"), 160),
                          docQtyColumn(QStringLiteral("sl"), w + QStringLiteral("数量"), GridSummary::Sum),
                          text("ck_name", QStringLiteral("仓库名称"), 100),
                          text("checker", QStringLiteral("审核人"), 70),
                          docDateColumn(QStringLiteral("chkrq"), QStringLiteral("审核日期")),
                          text("u_name", QStringLiteral("经办人"), 70),
                          text("a_name", QStringLiteral("操作员"), 70),
                          text("dnote", QStringLiteral("备注"), 160)} +
        hiddenMoney();
    return c;
}
