/*
 * Builds two constant lists of document kinds and answers questions about them. An entry holds as
 * data what the shared code needs for one kind: table and column names, SQL fragments, rights
 * numbers, report names and texts. Both lists are made on the first call and then handed out by
 * const reference, so the address of an entry stays good while the program runs. A document number
 * leads to its entry through its first two letters, and only the first list is searched for that.
 * Most of the SQL fragments depend on fixed aliases or column positions, so an entry and the code
 * that completes its statements have to change together.
 */
#include "documentkind.h"

#include "dberror.h"

namespace {
// The values go in by position, so their order is bound to the member order of PartnerAccount.
// First comes the partner column of the document header, then the partner table with its key and
// name columns. Later come the header columns for the amount due, the amount paid and the
// settlement, and at the end the partner's own ghs_forbid column. A value put one place too early
// still compiles, because nearly all of them are strings.
const PartnerAccount kSupplierReceipt = {"ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       "采购进货单",
                                         "j_yfje", "j_sfje",    "j_yhje", "j_jsfs",   "ghs_forbid"};
// The partner table is the one the receipt uses, but the money columns belong to the return's
// header. The ninth value is null since this kind names no such column, so code that builds SQL
// from it must test it before use.
const PartnerAccount kSupplierReturn = {"ghs_sn",  "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       "采购退货单",
                                        "th_yfje", "th_sfje",   nullptr,  "th_jsfs",  "ghs_forbid"};
// Only this account gives the two values after the forbid column, a text and a number. The other
// accounts leave them out and so take the defaults of the struct.
const PartnerAccount kCustomerSale = {"kh_sn",   "jxc_khxx", "kh_sn",   "kh_name", "kh",        "商品销售单",
                                      "ls_yfje", "ls_sfje",  "ls_yhje", "ls_jsfs", "kh_forbid", "实收金额",
                                      10};
// The th_ money columns have the same names as those of the supplier return but belong to another
// header table, jxc_xsthd instead of jxc_thd. A column name alone therefore does not tell which
// kind a statement reads.
const PartnerAccount kCustomerReturn = {"kh_sn",   "jxc_khxx", "kh_sn", "kh_name", "kh",       "顾客退货单",
                                        "th_yfje", "th_sfje",  nullptr, "th_jsfs", "kh_forbid"};

// Ends of the negative-stock texts after the goods code.
const StockShortTexts kShortOut = {"”：出库将会出现负库存，是否继续？", "”：不能出库！"};
// The first text ends the question whether to go on into negative stock, the second ends the
// refusal. Both begin with the closing quotation mark, as the goods code is put in front of them.
// If the two changed places, a refusal would be worded as a question and the question as a
// refusal.
const StockShortTexts kShortReturn = {"”：退货将会出现负库存，是否继续？", "”：不能退货！"};

// The loss and the overflow share their screen's questions.
const char *const kLossOverflowPendingQuestion =
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
    "报溢单”面板中，进行修改及审核操作！";
// Stands in for the pending question when the save is approved at once: it tells the operator that
// the document will be posted directly and can still be cancelled. The line breaks are part of the
// message layout.
const char *const kLossOverflowApproveQuestion =
    "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！";

// The kinds that can be found by document number. A prefix must be two capital letters and occur
// once in the list, as the lookup compares the first two letters in capitals and takes the first
// match. The settlement line numbers run from 1 to 14 over both lists without a repeat, so a new
// kind needs a free one. Members an entry leaves out keep the defaults of the struct, and those it
// gives must stand in declaration order, or the designated initializers do not compile.
QList<DocumentKind> buildKinds()
{
    QList<DocumentKind> k;
    // ledgerSelect fills the 35 columns of ledgerInsertColumns() by position. Its aliases are
    // fixed: b the line, c the header, d the goods, e the warehouse, f the handler, g the partner.
    // The three placeholders land on gl_note, gl_checker and gl_chkrq and must be bound in that
    // order. In the settlement, an expression on the header (h) carries false while one on the
    // lines (l) leaves the flag out. A header total repeats on each joined line, so adding up
    // 100.00 over 3 lines would give 300.00.
    k << DocumentKind{
        .prefix = "CJ",
        .flag = "cj",
        .name = "采购进货单",
        .family = KindFamily::Partner,
        .partner = &kSupplierReceipt,
        .storage = {.header = "jxc_jhd",
                    .lines = "jxc_jhsp",
                    .status = "j_status",
                    .checker = "j_checker",
                    .checkDate = "j_chkrq",
                    .date = "j_jhrq",
                    .warehouse = "ck_sn",
                    .note = "j_note",
                    .lineQty = "jh_sl",
                    .linePrice = "jh_dj",
                    .lineAmount = "jh_zje",
                    .totalSign = 1},
        .settlement = {.line = 1, .quantity = {"l.jh_sl"}, .amount = {"h.j_yfje", false}},
        .words = {.screen = "cgjh", .caller = "jh", .print = "cgjh"},
        .templates = {.base = "cgjh",
                      .document = "cgjh",
                      .caption = "采购入库单",
                      .listCaption = "采购入库",
                      .pendingListCaption = "待审核采购单"},
        .rights = {.module = "cggl",
                   .enter = 1,
                   .approve = 2,
                   .cancel = 12,
                   .addGoods = 16,
                   .deleteDocument = 17,
                   .approver = {"cggl", 12}},
        .approval = {.ledgerSelect =
                         "'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0,b.a_name,"
                         "c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.jh_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,"
                         "c.ck_sn,e.ck_name,f.u_name,null,null,null",
                     .purchaseCount = 1,
                     .averageFromPrice = true,
                     .repairsSharedNumber = true,
                     .log = "进货单%1通过审核，共%2种商品",
                     .stockShort = kShortOut},
        .cancel = {.checksStock = true, .log = "取消审核采购入库单："},
        .print = {.header = PrintHeader::Supplier,
                  .lines = printLinesWithGoods("jxc_jhsp", "and a.g_sn<>'' and a.gl_djh=?"),
                  .orderParam = true,
                  .log = "打印采购进货单",
                  .costFigures = "jh_dj,jh_zje,xxyh,xxyf,xxsf,yf,sf"},
        .entry = {.totalExcludesDiscount = true},
        .texts = {.partnerRefusal = "请选择供货商！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
                                         "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购入库查询”中取消审核！",
                  .pendingSaveLog = "增加未审核进货单%1，共%2种商品"},
        .queries = purchaseReceiptQueries()};
    // Lines and header store positive figures, and the sign is turned where they are read. A
    // returned line of 5 at 20.00 reaches the ledger as quantity -5 and amount -100.00, while
    // gl_sysl receives the plain 5. The settlement takes the quantity as 5 but the header's due
    // amount as -100.00. Storing negative figures in the tables would turn the signs twice. The
    // print statement ends with its own order clause, unlike that of the purchase receipt, where
    // orderParam is set and the statement stops at the condition.
    k << DocumentKind{
        .prefix = "CT",
        .flag = "ct",
        .name = "采购退货单",
        .family = KindFamily::Partner,
        .partner = &kSupplierReturn,
        .storage = {.header = "jxc_thd",
                    .lines = "jxc_thsp",
                    .status = "th_status",
                    .checker = "th_checker",
                    .checkDate = "th_chkrq",
                    .date = "th_thrq",
                    .warehouse = "ck_sn",
                    .note = "th_note",
                    .lineQty = "th_sl",
                    .linePrice = "th_dj",
                    .lineAmount = "th_zje",
                    .totalSign = -1},
        .settlement = {.line = 2, .quantity = {"l.th_sl"}, .amount = {"-1*h.th_yfje", false}},
        .words = {.screen = "cgth", .caller = "th", .print = "cgth"},
        .templates = {.base = "cgth", .document = "cgth", .caption = "采购退货单", .listCaption = "采购退货"},
        .rights = {.module = "cggl", .enter = 3, .approve = 4, .cancel = 13, .approver = {"cggl", 12}},
        .approval = {.ledgerSelect =
                         "'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,0,"
                         "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.th_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,"
                         "?,?,0,0,c.ck_sn,e.ck_name,f.u_name,null,null,null",
                     .purchaseCount = -1,
                     .averageFromPrice = true,
                     .repairsSharedNumber = true,
                     .log = "采购退货单%1通过审核，共%2种商品",
                     .stockShort = kShortReturn},
        .cancel = {.log = "取消审核采购退货单："},
        .print = {.header = PrintHeader::Supplier,
                  .lines = printLinesWithGoods("jxc_thsp", "and a.g_sn<>'' and a.gl_djh=? order by a.id"),
                  .log = "打印采购退货单",
                  .costFigures = "th_dj,th_zje,xxyh,xxyf,xxsf,yf,sf"},
        .entry = {.numbering = Numbering::AlwaysToday,
                  .queryFromPreviousMonth = true,
                  // The copy leaves out goods already on the return: nothing to ask.
                  .pickRepeat = PickRepeat::Allow},
        .texts = {.partnerRefusal = "请选择供货商！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
                  .pendingSaveLog = "增加未审核退货单%1，共%2种商品"},
        .queries = purchaseReturnQueries()};
    // Shares its two tables with ST, and sc_flag tells them apart: 1 here, -1 there. A statement
    // on jxc_scrkd that leaves out the flag mixes both kinds. The same 1 is passed to
    // productionQueries and must agree with sharedFlagValue, or the queries would list the other
    // kind's documents. The other party is a department (de_sn), so there is no partner account,
    // and ledgerSelect is left out as well. Cancelling takes the received goods out of stock
    // again, which is why checksStock is set.
    k << DocumentKind{
        .prefix = "SC",
        .flag = "sc",
        .name = "生产入库单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_scrkd",
                    .lines = "jxc_scrksp",
                    .sharedFlag = "sc_flag",
                    .sharedFlagValue = 1,
                    .status = "sc_status",
                    .checker = "sc_checker",
                    .checkDate = "sc_chkrq",
                    .date = "sc_rq",
                    .warehouse = "ck_sn",
                    .department = "de_sn",
                    .note = "sc_note",
                    .lineQty = "sc_sl",
                    .linePrice = "sc_dj",
                    .lineAmount = "sc_zje",
                    .totalSign = 1},
        .settlement = {.line = 11, .quantity = {"l.sc_sl"}, .amount = {"h.sc_yfje", false}},
        .words = {.screen = "scrk", .caller = "scrk", .print = "SC"},
        .templates = {.base = "scrk", .document = "scrkd", .caption = "生产入库单", .listCaption = "生产入库"},
        .rights = {.module = "cggl", .enter = 5, .approve = 6, .cancel = 14, .approver = {"cggl", 12}},
        .approval = {.purchaseCount = 1,
                     .averageFromPrice = true,
                     .log = "生产入库单%1通过审核，共%2种商品",
                     .stockShort = kShortOut},
        .cancel = {.checksStock = true, .log = "取消审核生产入库单："},
        .print = {.header = PrintHeader::Department,
                  .lines = printLinesWithGoods("jxc_scrksp", "and a.gl_djh=? order by a.id"),
                  .log = "打印生产入库单",
                  .costFigures = "sc_dj,sc_zje"},
        .entry = {.numbering = Numbering::AlwaysToday},
        .texts = {.partnerRefusal = "请选择生产部门！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“生产入库查询”中取消审核！",
                  .pendingSaveLog = "增加未审核生产入库单%1，共%2种商品"},
        .queries = productionQueries(1, "sc", "入库单")};
    // The counterpart of SC in the same tables, with sc_flag -1 both in the storage and in the
    // call of productionQueries. Quantities are stored positive: 4 pieces with 80.00 due give a
    // settlement quantity of 4 and an amount of -80.00. purchaseCount is -1 where SC has 1.
    // Cancelling puts the goods back into the warehouse, so no stock check is asked for. The kind
    // gives its own deleteLog, which SC leaves at the default.
    k << DocumentKind{
        .prefix = "ST",
        .flag = "st",
        .name = "生产退库单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_scrkd",
                    .lines = "jxc_scrksp",
                    .sharedFlag = "sc_flag",
                    .sharedFlagValue = -1,
                    .status = "sc_status",
                    .checker = "sc_checker",
                    .checkDate = "sc_chkrq",
                    .date = "sc_rq",
                    .warehouse = "ck_sn",
                    .department = "de_sn",
                    .note = "sc_note",
                    .lineQty = "sc_sl",
                    .linePrice = "sc_dj",
                    .lineAmount = "sc_zje",
                    .totalSign = -1},
        .settlement = {.line = 12, .quantity = {"l.sc_sl"}, .amount = {"-1*h.sc_yfje", false}},
        .words = {.screen = "sctk", .caller = "sctk", .print = "SC"},
        .templates = {.base = "sctk", .document = "sctkd", .caption = "次品返工单", .listCaption = "生产退库"},
        .rights = {.module = "cggl", .enter = 7, .approve = 8, .cancel = 15, .approver = {"cggl", 12}},
        .approval = {.purchaseCount = -1,
                     .averageFromPrice = true,
                     .log = "次品返工单%1通过审核，共%2种商品",
                     .stockShort = kShortReturn},
        .cancel = {.log = "取消审核次品返工单："},
        .print = {.header = PrintHeader::Department,
                  .lines = printLinesWithGoods("jxc_scrksp", "and a.gl_djh=? order by a.id"),
                  .log = "打印生产退回单",
                  .costFigures = "sc_dj,sc_zje"},
        .entry = {.numbering = Numbering::AlwaysToday},
        .texts = {.partnerRefusal = "请选择生产部门！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“次品返工查询”中取消审核！",
                  .pendingSaveLog = "增加次品返工商品%1，共%2种商品",
                  .deleteLog = "删除生产退回单："},
        .queries = productionQueries(-1, "st", "退库单")};
    // Shares its tables with LT, told apart by ly_flag, 1 here and -1 there; the value passed to
    // deptQueries must match. The header has no due column of its own in this entry, so the
    // settlement takes the header total ly_zje. refusedByReturns ties the two kinds together:
    // goods that came back through an LT document refer to lines of the issue, so the return has
    // to be cancelled before the issue. The entry settings are left out altogether, so numbering
    // follows the default and not AlwaysToday as in LT.
    k << DocumentKind{
        .prefix = "LY",
        .flag = "ly",
        .name = "部门领用单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_bmlyd",
                    .lines = "jxc_bmlysp",
                    .sharedFlag = "ly_flag",
                    .sharedFlagValue = 1,
                    .status = "ly_status",
                    .checker = "ly_checker",
                    .checkDate = "ly_chkrq",
                    .date = "ly_rq",
                    .warehouse = "ck_sn",
                    .department = "de_sn",
                    .note = "ly_note",
                    .lineQty = "ly_sl",
                    .linePrice = "ly_dj",
                    .lineAmount = "ly_zje",
                    .totalSign = 1},
        .settlement = {.line = 9, .quantity = {"l.ly_sl"}, .amount = {"h.ly_zje", false}},
        .words = {.screen = "bmly", .caller = "bmly", .print = "LY"},
        .templates = {.base = "bmly", .document = "bmlyd", .caption = "部门领用单", .listCaption = "部门领用"},
        .rights = {.module = "xsgl", .enter = 1, .approve = 2, .cancel = 8, .approver = {"xsgl", 12}},
        .approval = {.log = "部门领用单%1通过审核，共%2种商品",
                     .stockShort = {"”：领用将会出现负库存，是否继续？", "”：不能领用！"}},
        .cancel = {.refusedByReturns = true, .log = "取消审核部门领用单："},
        .print = {.header = PrintHeader::Department,
                  .lines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                           "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id",
                  .log = "打印部门领用单",
                  .costFigures = "ly_dj,ly_zje"},
        .texts = {.partnerRefusal = "请选择领用部门！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门领用查询”中取消审核！",
                  .pendingSaveLog = "增加未审核部门领用单%1，共%2种商品"},
        .queries = deptQueries(1, "ly")};
    // The return of goods issued by LY, in the same tables under ly_flag -1. Its lines go back to
    // lines of an issue, and returnsToSourceLine makes the cancellation undo that link's effect on
    // the source line too. Cancelling also takes the goods out of the warehouse again, hence
    // checksStock. The header total is stored positive and negated for the settlement: 60.00
    // returned counts as -60.00.
    k << DocumentKind{
        .prefix = "LT",
        .flag = "lt",
        .name = "部门退回单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_bmlyd",
                    .lines = "jxc_bmlysp",
                    .sharedFlag = "ly_flag",
                    .sharedFlagValue = -1,
                    .status = "ly_status",
                    .checker = "ly_checker",
                    .checkDate = "ly_chkrq",
                    .date = "ly_rq",
                    .warehouse = "ck_sn",
                    .department = "de_sn",
                    .note = "ly_note",
                    .lineQty = "ly_sl",
                    .linePrice = "ly_dj",
                    .lineAmount = "ly_zje",
                    .totalSign = -1},
        .settlement = {.line = 10, .quantity = {"l.ly_sl"}, .amount = {"-1*h.ly_zje", false}},
        .words = {.screen = "bmth", .caller = "bmth", .print = "LT"},
        .templates = {.base = "bmth", .document = "bmthd", .caption = "部门退回单", .listCaption = "部门退回"},
        .rights = {.module = "xsgl", .enter = 3, .approve = 4, .cancel = 9, .approver = {"xsgl", 12}},
        .approval = {.log = "部门退回单%1通过审核，共%2种商品", .stockShort = kShortOut},
        .cancel = {.checksStock = true, .returnsToSourceLine = true, .log = "取消审核部门退回单："},
        .print = {.header = PrintHeader::Department,
                  .lines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                           "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id",
                  .log = "打印部门退回单",
                  .costFigures = "ly_dj,ly_zje"},
        .entry = {.numbering = Numbering::AlwaysToday,
                  // The copy leaves out source lines already on the return.
                  .pickRepeat = PickRepeat::Allow},
        .texts = {.partnerRefusal = "请选择领用部门！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门退回查询”中取消审核！",
                  .pendingSaveLog = "增加未审核部门退回单%1，共%2种商品"},
        .queries = deptQueries(-1, "lt")};
    // The giving warehouse ck_out stands as the document's own warehouse and the receiving one,
    // ck_in, as the second. Code that reads only storage.warehouse therefore sees the giving side,
    // which is right for the shortage check of the approval but not for that of the cancellation.
    // There is no totalSign, since nothing enters or leaves the stock as a whole. Cost figures and
    // sale figures are listed apart for printing, so that the one group can be treated without the
    // other.
    k << DocumentKind{
        .prefix = "DB",
        .flag = "db",
        .name = "库存调拨单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_kcdbd",
                    .lines = "jxc_dbsp",
                    .status = "db_status",
                    .checker = "db_checker",
                    .checkDate = "db_chkrq",
                    .date = "db_dbrq",
                    .warehouse = "ck_out",
                    .secondWarehouse = "ck_in",
                    .note = "db_note",
                    .lineQty = "db_sl",
                    .linePrice = "db_dj",
                    .lineAmount = "db_zje"},
        // Stock only moves between warehouses: the history records no amount.
        .settlement = {.line = 5, .quantity = {"l.db_sl"}},
        .words = {.screen = "kcdb", .caller = "kcdb", .print = "kcdb"},
        .templates = {.base = "kcdb", .document = "kcdbd", .caption = "库存调拨单", .listCaption = "库存调拨"},
        .rights = {.module = "kcgl", .enter = 5, .approve = 6, .cancel = 9},
        .approval = {.stockShort = kShortOut},
        // The receiving warehouse gives the goods back: its stock is checked.
        .cancel = {.checksStock = true, .restoresCost = true, .log = "取消审核库存调拨单"},
        .print = {.header = PrintHeader::Transfer,
                  .lines = "select b.*,a.g_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,a.g_bz from jxc_goods a,"
                           "jxc_dbsp b where a.g_sn=b.g_sn and b.gl_djh=? order by b.id",
                  .log = "打印库存调拨单",
                  .costFigures = "db_dj,db_zje,dbje,dbjedx",
                  .saleFigures = "db_sj,sjje,yf"},
        .entry = {.numbering = Numbering::AlwaysToday, .pickRepeat = PickRepeat::Allow},
        .texts = {.noLinesRefusal = "没有调拨商品，不能保存！",
                  .warehouseRefusal = "请选择调出仓库！",
                  .saveQuestionPending =
                      "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调"
                      "\r\n\r\n拨单”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！",
                  .pendingSaveLog = "增加未审核库存调拨单%1，共%2种商品"},
        .queries = transferQueries()};
    // A quantity of zero is a real result here, so the rule is ZeroOrAbove: a goods item counted
    // as 0 against a book quantity of 10 is a difference of -10. The print statement works that
    // out as cysl, counted minus book, so 8 counted against 10 gives -2. It lists the lines with
    // the highest id first, unlike the other kinds that order by id. Since the settlement amount
    // is a quantity, it must not be added to the money amounts of other kinds. The cancellation
    // uses its own lock rule in place of the default.
    k << DocumentKind{
        .prefix = "PD",
        .flag = "pd",
        .name = "库存盘点单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_kcpd",
                    .lines = "jxc_kcpdsp",
                    .status = "pd_status",
                    .checker = "pd_checker",
                    .checkDate = "pd_chkrq",
                    .date = "pd_rq",
                    .warehouse = "ck_sn",
                    .note = "pd_note",
                    .lineQty = "pd_sl",
                    .linePrice = "pd_dj",
                    .lineAmount = "pd_zje"},
        // The header's two totals: counted and book quantity, the latter
        // standing as the history's amount.
        .settlement = {.line = 8, .quantity = {"h.pd_sl", false}, .amount = {"h.kc_sl", false}},
        .words = {.screen = "kcpd", .caller = "kcpd", .print = "kcpd"},
        .templates = {.base = "kcpd", .document = "kcpdd", .caption = "库存盘点单", .listCaption = "库存盘点"},
        .rights = {.module = "kcgl", .enter = 1, .approve = 2, .cancel = 10},
        .approval = {.log = "库存盘点单通过%1审核，共%2个商品"},
        .cancel = {.lock = CancelLock::OwnStocktaking,
                   .question = "您的操作将取消当前的单据，确认吗？",
                   .log = "取消审核库存盘点单："},
        .print = {.header = PrintHeader::Stocktaking,
                  .lines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,a.pd_sl-a.kc_sl as cysl,"
                           "b.g_sptm from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc",
                  .log = "打印库存盘点单",
                  .costFigures = "pd_dj,pd_zje"},
        // A stocktaking is always taken on the day it is entered.
        .entry = {.numbering = Numbering::AlwaysToday,
                  .qtyRule = QtyRule::ZeroOrAbove,
                  // The stocktaking refuses a goods item counted twice itself.
                  .pickRepeat = PickRepeat::Allow},
        .texts = {.saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！",
                  .pendingSaveLog = "增加库存盘点单%1，共%2种商品"},
        .queries = stocktakingQueries()};
    // The print statement renames its columns to sl, dj, zje and dnote, as BY does, because both
    // kinds print through the same bsby layouts. costFigures names these aliases and not the table
    // columns, so a renamed alias must be changed there too. The settlement amount comes from the
    // lines (l.bs_zje) and needs no false flag. The rights numbers 7, 8 and 11 are also those of
    // BY: who may enter, approve or cancel a loss may do so for an overflow.
    k << DocumentKind{
        .prefix = "BS",
        .flag = "bs",
        .name = "商品报损单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_bsd",
                    .lines = "jxc_bssp",
                    .status = "bs_status",
                    .checker = "bs_checker",
                    .checkDate = "bs_chkrq",
                    .date = "bs_bsrq",
                    .warehouse = "ck_sn",
                    .note = "bs_note",
                    .lineQty = "bs_sl",
                    .linePrice = "bs_dj",
                    .lineAmount = "bs_zje"},
        .settlement = {.line = 6, .quantity = {"l.bs_sl"}, .amount = {"l.bs_zje"}},
        .words = {.screen = "bsby", .caller = "bsby", .print = "spbs"},
        .templates = {.base = "bsby", .document = "bsby", .documentWithoutCost = "bsby2", .caption = "商品报损报溢单"},
        .rights = {.module = "kcgl", .enter = 7, .approve = 8, .cancel = 11},
        .approval = {.log = "增加已审核商品报损单%1，共%2种商品"},
        .cancel = {.log = "取消审核商品报损单"},
        .print = {.header = PrintHeader::LossOverflow,
                  .lines = "select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,b.g_name,"
                           "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bssp a,jxc_goods b where a.g_sn=b.g_sn "
                           "and a.gl_djh=? order by a.id",
                  .log = "打印商品报损单",
                  .costFigures = "dj,zje"},
        .entry = {.numbering = Numbering::AlwaysToday, .pickRepeat = PickRepeat::Allow},
        .texts = {.saveQuestionPending = kLossOverflowPendingQuestion,
                  .saveQuestionApprove = kLossOverflowApproveQuestion,
                  .pendingSaveLog = "增加未审核商品报损单%1，共%2种商品"},
        .queries = lossOverflowQueries("bs", "jxc_bsd", "jxc_bssp", "bs_bsrq", true)};
    // Mirrors BS over its own tables, and the two share screen, layouts, rights and save
    // questions, so a change to one of these usually belongs in both. What tells them apart is the
    // prefix, the tables, the settlement line, the print word and the logs. The aliases of the
    // print statement must stay equal to those of BS.
    k << DocumentKind{
        .prefix = "BY",
        .flag = "by",
        .name = "商品报溢单",
        .family = KindFamily::Stock,
        .storage = {.header = "jxc_byd",
                    .lines = "jxc_bysp",
                    .status = "by_status",
                    .checker = "by_checker",
                    .checkDate = "by_chkrq",
                    .date = "by_byrq",
                    .warehouse = "ck_sn",
                    .note = "by_note",
                    .lineQty = "by_sl",
                    .linePrice = "by_dj",
                    .lineAmount = "by_zje"},
        .settlement = {.line = 7, .quantity = {"l.by_sl"}, .amount = {"l.by_zje"}},
        .words = {.screen = "bsby", .caller = "bsby", .print = "spby"},
        .templates = {.base = "bsby", .document = "bsby", .documentWithoutCost = "bsby2", .caption = "商品报损报溢单"},
        .rights = {.module = "kcgl", .enter = 7, .approve = 8, .cancel = 11},
        .approval = {.log = "增加已审核商品报溢单%1，共%2种商品"},
        .cancel = {.log = "取消审核商品报溢单"},
        .print = {.header = PrintHeader::LossOverflow,
                  .lines = "select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,b.g_name,"
                           "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bysp a,jxc_goods b where a.g_sn=b.g_sn "
                           "and a.gl_djh=? order by a.id",
                  .log = "打印商品报溢单",
                  .costFigures = "dj,zje"},
        .entry = {.numbering = Numbering::AlwaysToday, .pickRepeat = PickRepeat::Allow},
        .texts = {.saveQuestionPending = kLossOverflowPendingQuestion,
                  .saveQuestionApprove = kLossOverflowApproveQuestion,
                  .pendingSaveLog = "增加未审核商品报溢单%1，共%2种商品"},
        // Overflows found by a stocktaking are summed with the others.
        .queries = lossOverflowQueries("by", "jxc_byd", "jxc_bysp", "by_byrq", false)};
    // The ledger profit is the amount less the cost: a line sold for 100.00 that cost 70.00 gives
    // 30.00. The customer goes into the ledger's ghs_sn and ghs_name, which hold the partner of
    // either side. t_zp is joined to the goods name through coalesce because joining null to a
    // text gives null in SQL, and the name would be lost. sj is price times rate, so 50.00 at 0.9
    // gives 45.00. The null cancel question is written out because an omitted member would take
    // the default of the struct.
    k << DocumentKind{
        .prefix = "XS",
        .flag = "xs",
        .name = "商品销售单",
        .family = KindFamily::Sales,
        .partner = &kCustomerSale,
        .storage = {.header = "jxc_lsxsd",
                    .lines = "jxc_lsxssp",
                    .status = "ls_status",
                    .checker = "ls_checker",
                    .checkDate = "ls_chkrq",
                    .date = "ls_xsrq",
                    .warehouse = "ck_sn",
                    .note = "ls_note",
                    .lineQty = "ls_sl",
                    .linePrice = "ls_dj",
                    .lineAmount = "ls_zje",
                    .totalSign = 1},
        .settlement = {.line = 3, .quantity = {"l.ls_sl"}, .amount = {"h.ls_yfje", false}},
        .words = {.screen = "spxs", .caller = "xs", .print = "spxs"},
        .templates = {.base = "spxs", .document = "spxs", .listCaption = "商品销售", .pendingListCaption = "待审核销售单"},
        .rights = {.module = "xsgl",
                   .enter = 1,
                   .approve = 2,
                   .cancel = 12,
                   .addGoods = 17,
                   .deleteDocument = 18,
                   .approver = {"xsgl", 8}},
        .approval = {.ledgerSelect =
                         "'xs',b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name||coalesce(b.t_zp,''),d.g_jm,d.dw_name,b.ls_dj,b.ls_sl,"
                         "b.ls_zje,b.ls_zje-b.ls_zcb,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.ls_sl,"
                         "g.kh_address,0,b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.ls_cbj,"
                         "b.ls_zcb,b.t_zp",
                     .saleCount = 1,
                     .discountIsProfit = true,
                     .quotesCustomer = true,
                     .repairsSharedNumber = true,
                     .log = "审核销售单%1，共%2种商品",
                     .stockShort = {"”：销售将会出现负库存，是否继续？", "”：不能销售！"}},
        // A sale's cancellation asks nothing: it gives the goods back.
        .cancel = {.question = nullptr, .log = "取消审核商品销售单："},
        .print = {.header = PrintHeader::Customer,
                  .lines = "select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                           "a.ls_dj*a.ls_dzl as sj,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz from jxc_lsxssp a,jxc_goods b "
                           "where a.g_sn=b.g_sn and a.gl_djh=?",
                  .orderParam = true,
                  .log = "打印商品销售单",
                  .costFigures = "ls_cbj,ls_zcb",
                  .saleFigures = "ls_dj,sj,ls_zje,ls_zhje,ls_dhdj,xxyh,xxyf,xxsf,yf,sf,khqk,ljqkje"},
        .entry = {.qtyRule = QtyRule::NotZero,
                  // A goods item may stand twice on a sale (sold and given), but is picked once per picking.
                  .pickRepeat = PickRepeat::Refuse,
                  .totalExcludesDiscount = true,
                  .extraSelect = "a.g_name||coalesce(b.t_zp,'') as zpname,b.ls_dj*b.ls_dzl as sj"},
        .texts = {.partnerRefusal = "请选择客户！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“商品销售查询”中取消审核！",
                  .pendingSaveLog = "增加未审核销售单%1，共%2种商品",
                  .deleteLog = "删除商品销售单："},
        .queries = saleQueries()};
    // The ledger turns quantity, amount and total cost negative, and the profit is written as cost
    // less amount to match. A return of 100.00 with a cost of 70.00 gives -100.00, -70.00 and a
    // profit of -30.00, which undoes the 30.00 of the sale. Turning only some of these signs would
    // leave the ledger row at odds with itself. The unit cost th_cbj stays positive. The date
    // column is th_xsrq, whereas the supplier return with its similar names uses th_thrq.
    k << DocumentKind{
        .prefix = "XT",
        .flag = "xt",
        .name = "顾客退货单",
        .family = KindFamily::Sales,
        .partner = &kCustomerReturn,
        .storage = {.header = "jxc_xsthd",
                    .lines = "jxc_xsthsp",
                    .status = "th_status",
                    .checker = "th_checker",
                    .checkDate = "th_chkrq",
                    .date = "th_xsrq",
                    .warehouse = "ck_sn",
                    .note = "th_note",
                    .lineQty = "th_sl",
                    .linePrice = "th_dj",
                    .lineAmount = "th_zje",
                    .totalSign = -1},
        .settlement = {.line = 4, .quantity = {"l.th_sl"}, .amount = {"-1*h.th_yfje", false}},
        .words = {.screen = "xsth", .caller = "xsth", .print = "xsth"},
        .templates = {.base = "xsth", .document = "xsth", .listCaption = "顾客退货"},
        .rights = {.module = "xsgl", .enter = 3, .approve = 4, .cancel = 13, .approver = {"xsgl", 8}},
        .approval = {.ledgerSelect =
                         "'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,"
                         "b.th_zcb-b.th_zje,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.th_sl,g.kh_address,0,"
                         "b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.th_cbj,-1*b.th_zcb,null",
                     .saleCount = 1,
                     .repairsSharedNumber = true,
                     .log = "顾客退货单%1通过审核，共%2种商品",
                     .stockShort = kShortOut},
        // Cancelling takes the returned goods out again: the stock is
        // checked, and nothing else is asked.
        .cancel = {.checksStock = true, .question = nullptr, .log = "取消审核顾客退货单："},
        .print = {.header = PrintHeader::Customer,
                  .lines = printLinesWithGoods("jxc_xsthsp", "and a.gl_djh=? order by a.id"),
                  .log = "打印顾客退货单",
                  .costFigures = "th_cbj,th_zcb",
                  .saleFigures = "th_dj,th_zje,th_zhje,xxyh,xxyf,xxsf,yf,sf,khqk,ljqkje"},
        .entry = {.numbering = Numbering::AlwaysToday,
                  .queryFromPreviousMonth = true,
                  // A negative quantity gives goods out again, as a sale's takes them back.
                  .qtyRule = QtyRule::NotZero,
                  .pickRepeat = PickRepeat::Refuse,
                  .totalExcludesDiscount = true},
        .texts = {.partnerRefusal = "请选择客户！",
                  .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                                         "\r\n\r\n单据”面板中，进行修改及审核操作！",
                  .saveQuestionApprove =
                      "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
                  .pendingSaveLog = "增加未审核顾客退货单%1，共%2种商品",
                  .deleteLog = "删除顾客退货单："},
        .queries = customerReturnQueries()};
    return k;
}

// The partner of a registration of receivables or payables: the entry
// names him by code; each entry carries its own k_djtxt.
const PartnerAccount kCustomerEntry = {"k_ghskh", "jxc_khxx", "kh_sn",  "kh_name", "kh",       nullptr,
                                       "k_yfje",  "k_sfje",   "k_yhje", "k_fkfs",  "kh_forbid"};
// Customer and supplier codes stand in the same column, k_ghskh, of the one registration table.
// The code alone does not say which side it belongs to; the kind decides whether it is looked up
// in jxc_khxx or jxc_ghsxx. The same code may exist in both.
const PartnerAccount kSupplierEntry = {"k_ghskh", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       nullptr,
                                       "k_yfje",  "k_sfje",    "k_yhje", "k_fkfs",   "ghs_forbid"};

// A registration of receivables or payables: one table for the four kinds,
// posted by the partner-ledger service (partnerledger.h).
DocumentKind registration(DocumentKind k)
{
    // The common values are set member by member on a copy of the entry. Replacing rights or
    // cancel as a whole would wipe out the enter and approve numbers and the question and log that
    // the entry brought along.
    k.family = KindFamily::Partner;
    // No line table is set: a registration is a header row alone, so code that joins storage.lines
    // cannot be used on these kinds.
    k.storage.header = "jxc_ysyfk_dj";
    k.storage.status = "k_check";
    k.storage.checker = "k_checker";
    k.storage.checkDate = "k_chkrq";
    k.storage.date = "k_rq";
    k.storage.note = "k_note";
    k.rights.module = "wlzk";
    // Takes these kinds out of the shared cancellation, which works on documents with goods lines
    // and stock. They still supply their own question and log text for the cancellation.
    k.cancel.shared = false;
    return k;
}

// Kinds described by the same structure but kept out of the lookup by number: documentKindOf does
// not find a JG or YS number. The plan has to stay here, since an entry without a prefix in the
// first list would match an empty document number.
QList<DocumentKind> buildOtherKinds()
{
    QList<DocumentKind> k;
    // This kind and the plan have two line tables each; the quantity, price and amount columns
    // named here are those of the first, which the settlement reads as l. The unit price column is
    // jg_cb and the amount column jg_zcb. Neither entry gives words, rights, print or query
    // settings, so code for the shared screens must not expect them here.
    k << DocumentKind{.prefix = "JG",
                      .flag = "jg",
                      .name = "生产加工单",
                      .family = KindFamily::Stock,
                      .storage = {.header = "jxc_scjgd",
                                  .lines = "jxc_scjgdlb",
                                  .secondLines = "jxc_scjgdpl",
                                  .status = "jg_status",
                                  .checker = "jg_checker",
                                  .checkDate = "jg_chkrq",
                                  .date = "jg_scrq",
                                  .warehouse = "ck_sn",
                                  .department = "de_sn",
                                  .note = "jg_note",
                                  .lineQty = "jg_sl",
                                  .linePrice = "jg_cb",
                                  .lineAmount = "jg_zcb"},
                      .settlement = {.line = 13, .quantity = {"l.jg_sl"}, .amount = {"l.jg_zcb"}}};
    // Plans are numbered by no rule of this program: no prefix.
    k << DocumentKind{.name = "生产计划单",
                      .family = KindFamily::Stock,
                      .storage = {.header = "jxc_plan",
                                  .lines = "jxc_planlb",
                                  .secondLines = "jxc_planpl",
                                  .status = "jg_status",
                                  .checker = "jg_checker",
                                  .checkDate = "jg_chkrq",
                                  .date = "jg_rq",
                                  .department = "de_sn",
                                  .note = "jg_note",
                                  .lineQty = "jg_sl",
                                  .linePrice = "jg_cb",
                                  .lineAmount = "jg_zcb"},
                      .settlement = {.line = 14, .quantity = {"l.jg_sl"}, .amount = {"l.jg_zcb"}}};
    // The amount comes from k_yfje, the column of the sum owed, whereas a payment received reads
    // k_sfje. The log texts end in a colon after the word for customer, so the caller has to add
    // the name. The module of the rights is filled in by registration(); only the numbers within
    // it are given here.
    k << registration({.prefix = "YS",
                       .name = "应收款",
                       .partner = &kCustomerEntry,
                       .templates = {.base = "ysk"},
                       .rights = {.enter = 1, .approve = 7},
                       .approval = {.log = "审核应收款，客户："},
                       .cancel = {.question = "您确定要取消审核该应收款信息吗！", .log = "取消审核应收款，客户："},
                       .registration = {.amount = "k_yfje", .text = "增加应收款", .settlement = "应收款", .flag = 1}});
    // Money received runs against YS, so the flag is -1 where YS has 1: with 500.00 registered as
    // owed and 200.00 received, 300.00 is left. The amount is taken from k_sfje; reading k_yfje
    // here would pick up the wrong side of the row.
    k << registration({.prefix = "SK",
                       .name = "收款",
                       .partner = &kCustomerEntry,
                       .templates = {.base = "sk"},
                       .rights = {.enter = 2, .approve = 8},
                       .approval = {.log = "审核收款，客户："},
                       .cancel = {.question = "您确定要取消审核该收款信息吗！", .log = "取消审核收款，客户："},
                       .registration = {.amount = "k_sfje", .text = "收款", .settlement = "", .flag = -1}});
    // The supplier side of YS: the same amount column and flag, but the partner is looked up among
    // the suppliers. As YS and YF both have flag 1, the flag cannot tell a receivable from a
    // payable; use the kind for that.
    k << registration({.prefix = "YF",
                       .name = "应付款",
                       .partner = &kSupplierEntry,
                       .templates = {.base = "yfk"},
                       .rights = {.enter = 4, .approve = 9},
                       .approval = {.log = "审核应付款，供货商："},
                       .cancel = {.question = "您确定要取消审核该应付款信息吗！", .log = "取消审核应付款，供货商："},
                       .registration = {.amount = "k_yfje", .text = "增加应付款", .settlement = "应付款", .flag = 1}});
    // The supplier side of SK, with the amount from k_sfje and flag -1. The four kinds use enter
    // numbers 1, 2, 4 and 5 and approve numbers 7 to 10 of one module, so a new registration must
    // not reuse any of them.
    k << registration({.prefix = "FK",
                       .name = "付款",
                       .partner = &kSupplierEntry,
                       .templates = {.base = "fk"},
                       .rights = {.enter = 5, .approve = 10},
                       .approval = {.log = "审核付款，供货商："},
                       .cancel = {.question = "您确定要取消审核该付款信息吗！", .log = "取消审核付款，供货商："},
                       .registration = {.amount = "k_sfje", .text = "付款", .settlement = "", .flag = -1}});
    return k;
}
}  // namespace

// Callers keep pointers and references into this list: documentKindOf returns the address of an
// entry, and KindRules stores a reference to one. The list must therefore stay const and unchanged
// once built, as adding an entry later could move the others and leave those references dangling.
const QList<DocumentKind> &documentKinds()
{
    // Being local to the function, the list is built at the first call and not at program start.
    // It thus does not depend on the order in which other source files set up their globals, and
    // C++ guarantees that it is built once even when threads call together.
    static const QList<DocumentKind> kinds = buildKinds();
    return kinds;
}

// Code that has to cover all kinds must walk this list as well as documentKinds(), since neither
// includes the other. Entries here can lack a prefix, a line table or print settings, so test such
// members before using them.
const QList<DocumentKind> &otherDocumentKinds()
{
    static const QList<DocumentKind> kinds = buildOtherKinds();
    return kinds;
}

// The report name is the kind's base followed by a suffix for the sort of list: base cgjh with the
// first suffix gives cgjhdsh. Kinds with the same base, such as BS and BY, therefore get the same
// list reports.
QString listTemplate(const DocumentKind &k, ListTemplate t)
{
    // Indexed by the numeric value of ListTemplate, so the order here must follow the enum and
    // match the endings in listTemplateCaption. A further enumerator needs a new entry in both
    // arrays, or the access runs past the end.
    static const char *const suffix[] = {"dsh", "djb", "hzb", "mxb"};
    return QLatin1String(k.templates.base) + QLatin1String(suffix[int(t)]);
}

// The caption is the kind's listCaption with an ending for the sort of list: 采购入库 and 单据表 give
// 采购入库单据表.
QString listTemplateCaption(const DocumentKind &k, ListTemplate t)
{
    // Only the CJ and XS entries set a pending caption. It replaces the whole text instead of
    // being joined to the ending: CJ shows 待审核采购单, where the general rule would give 采购入库待审核.
    if (t == ListTemplate::Pending && k.templates.pendingListCaption)
        return kindText(k.templates.pendingListCaption);
    static const char *const ending[] = {"待审核", "单据表", "汇总表", "明细表"};
    // The endings are Chinese text and must be decoded as UTF-8. The QLatin1String used for the
    // plain ASCII suffixes above would turn each byte into a character of its own.
    return kindText(k.templates.listCaption) + QString::fromUtf8(ending[int(t)]);
}

// Tells the kind from the number alone, without asking the database, so a result does not mean
// that the document exists. Use it where a number of no known kind is an ordinary case, and
// documentKind() where it is an error.
const DocumentKind *documentKindOf(const QString &number)
{
    // Numbers typed in small letters are accepted: xs0001 is compared as XS. A number shorter than
    // two characters is taken as it is and matches nothing, because the prefixes in this list all
    // have two letters.
    const QString prefix = number.left(2).toUpper();
    // The loop variable has to be a reference. With a copy, the address returned would be that of
    // a local object that ends with the loop.
    for (const DocumentKind &k : documentKinds())
        if (prefix == QLatin1String(k.prefix))
            return &k;
    // Also reached for the prefixes of otherDocumentKinds(), such as JG or SK, and for an empty
    // number.
    return nullptr;
}

// For callers that cannot go on without the kind: they get a reference and need no null test. The
// price is an exception, so a caller holding an open transaction must be ready for it to be left
// this way.
const DocumentKind &documentKind(const QString &number)
{
    const DocumentKind *k = documentKindOf(number);
    // The test must come before the dereference below. The message carries the number as it was
    // passed in, which shows what the user or the table really held.
    if (!k)
        throw DbError(QStringLiteral("未知的单据类型：") + number);
    return *k;
}

// The text is built from the kind's name and not from a template caption: for CJ it reads
// 您没有取消审核采购进货单的权限！, although the caption of its printed document is 采购入库单.
QString cancelRefusal(const DocumentKind &k)
{
    return QStringLiteral("您没有取消审核") + kindText(k.name) + QStringLiteral("的权限！");
}

// The target columns of a ledger insert, paired by position with the ledgerSelect of a kind. There
// are 35 of them, and the selects of CJ, CT, XS and XT each give 35 values. A column added,
// removed or moved here needs the same change in all four, otherwise the insert fails or, when the
// types happen to fit, fills the wrong columns without an error.
const char *ledgerInsertColumns()
{
    return "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,"
           "color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,t_ph,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,"
           "gl_sqje,ck_sn,ck_name,u_name,gl_cbj,gl_zcb,t_zp";
}
