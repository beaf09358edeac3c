#include "documentkind.h"

#include "dberror.h"

namespace {
const PartnerAccount kSupplierReceipt = {"ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       "采购进货单",
                                         "j_yfje", "j_sfje",    "j_yhje", "j_jsfs",   "ghs_forbid"};
const PartnerAccount kSupplierReturn = {"ghs_sn",  "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       "采购退货单",
                                        "th_yfje", "th_sfje",   nullptr,  "th_jsfs",  "ghs_forbid"};
const PartnerAccount kCustomerSale = {"kh_sn",   "jxc_khxx", "kh_sn",   "kh_name", "kh",       "商品销售单",
                                      "ls_yfje", "ls_sfje",  "ls_yhje", "ls_jsfs", "kh_forbid"};
const PartnerAccount kCustomerReturn = {"kh_sn",   "jxc_khxx", "kh_sn", "kh_name", "kh",       "顾客退货单",
                                        "th_yfje", "th_sfje",  nullptr, "th_jsfs", "kh_forbid"};

// Ends of the negative-stock texts after the goods code.
const StockShortTexts kShortOut = {"”：出库将会出现负库存，是否继续？", "”：不能出库！"};
const StockShortTexts kShortReturn = {"”：退货将会出现负库存，是否继续？", "”：不能退货！"};

// The loss and the overflow share their screen's questions.
const char *const kLossOverflowPendingQuestion =
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"
    "报溢单”面板中，进行修改及审核操作！";
const char *const kLossOverflowApproveQuestion =
    "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！";

QList<DocumentKind> buildKinds()
{
    QList<DocumentKind> k;
    k << DocumentKind{
        .prefix = "CJ",
        .flag = "cj",
        .name = "采购进货单",
        .family = KindFamily::Partner,
        .header = "jxc_jhd",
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
        .partner = &kSupplierReceipt,
        .totalSign = 1,
        .settlementLine = 1,
        .settledQty = {"l.jh_sl"},
        .settledAmount = {"h.j_yfje", false},
        .screenWord = "cgjh",
        .callerWord = "jh",
        .printWord = "cgjh",
        .templateBase = "cgjh",
        .docTemplate = "cgjh",
        .templateCaption = "采购入库单",
        .listCaption = "采购入库",
        .pendingListCaption = "待审核采购单",
        .module = "cggl",
        .enterRight = 1,
        .approveRight = 2,
        .cancelRight = 12,
        .addGoodsRight = 16,
        .deleteRight = 17,
        .approverRight = {"cggl", 12},
        .ledgerSelect = "'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0,b.a_name,"
                        "c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.jh_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,"
                        "c.ck_sn,e.ck_name,f.u_name,null,null,null",
        .purchaseCount = 1,
        .averageFromPrice = true,
        .repairsSharedNumber = true,
        .approveLog = "进货单%1通过审核，共%2种商品",
        .stockShort = kShortOut,
        .cancelChecksStock = true,
        .cancelLog = "取消审核采购入库单：",
        .printHeader = PrintHeader::Supplier,
        .printLines = printLinesWithGoods("jxc_jhsp", "and a.g_sn<>'' and a.gl_djh=?"),
        .printOrderParam = true,
        .printLog = "打印采购进货单",
        .totalExcludesDiscount = true,
        .partnerRefusal = "请选择供货商！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
                               "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购入库查询”中取消审核！",
        .pendingSaveLog = "增加未审核进货单%1，共%2种商品",
        .queries = purchaseReceiptQueries()};
    k << DocumentKind{
        .prefix = "CT",
        .flag = "ct",
        .name = "采购退货单",
        .family = KindFamily::Partner,
        .header = "jxc_thd",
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
        .partner = &kSupplierReturn,
        .totalSign = -1,
        .settlementLine = 2,
        .settledQty = {"l.th_sl"},
        .settledAmount = {"-1*h.th_yfje", false},
        .screenWord = "cgth",
        .callerWord = "th",
        .printWord = "cgth",
        .templateBase = "cgth",
        .docTemplate = "cgth",
        .templateCaption = "采购退货单",
        .listCaption = "采购退货",
        .module = "cggl",
        .enterRight = 3,
        .approveRight = 4,
        .cancelRight = 13,
        .approverRight = {"cggl", 12},
        .ledgerSelect = "'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,0,"
                        "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.th_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,"
                        "?,?,0,0,c.ck_sn,e.ck_name,f.u_name,null,null,null",
        .purchaseCount = -1,
        .averageFromPrice = true,
        .repairsSharedNumber = true,
        .approveLog = "采购退货单%1通过审核，共%2种商品",
        .stockShort = kShortReturn,
        .cancelLog = "取消审核采购退货单：",
        .printHeader = PrintHeader::Supplier,
        .printLines = printLinesWithGoods("jxc_thsp", "and a.g_sn<>'' and a.gl_djh=? order by a.id"),
        .printLog = "打印采购退货单",
        .numbering = Numbering::AlwaysToday,
        .queryFromPreviousMonth = true,
        // The copy leaves out goods already on the return: nothing to ask.
        .pickRepeat = PickRepeat::Allow,
        .partnerRefusal = "请选择供货商！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
        .pendingSaveLog = "增加未审核退货单%1，共%2种商品",
        .queries = purchaseReturnQueries()};
    k << DocumentKind{.prefix = "SC",
                      .flag = "sc",
                      .name = "生产入库单",
                      .family = KindFamily::Stock,
                      .header = "jxc_scrkd",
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
                      .totalSign = 1,
                      .settlementLine = 11,
                      .settledQty = {"l.sc_sl"},
                      .settledAmount = {"h.sc_yfje", false},
                      .screenWord = "scrk",
                      .callerWord = "scrk",
                      .printWord = "SC",
                      .templateBase = "scrk",
                      .docTemplate = "scrkd",
                      .templateCaption = "生产入库单",
                      .listCaption = "生产入库",
                      .module = "cggl",
                      .enterRight = 5,
                      .approveRight = 6,
                      .cancelRight = 14,
                      .approverRight = {"cggl", 12},
                      .purchaseCount = 1,
                      .averageFromPrice = true,
                      .approveLog = "生产入库单%1通过审核，共%2种商品",
                      .stockShort = kShortOut,
                      .cancelChecksStock = true,
                      .cancelLog = "取消审核生产入库单：",
                      .printHeader = PrintHeader::Department,
                      .printLines = printLinesWithGoods("jxc_scrksp", "and a.gl_djh=? order by a.id"),
                      .printLog = "打印生产入库单",
                      .numbering = Numbering::AlwaysToday,
                      .partnerRefusal = "请选择生产部门！",
                      .saveQuestionPending =
                          "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                          "\r\n\r\n单据”面板中，进行修改及审核操作！",
                      .saveQuestionApprove =
                          "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“生产入库查询”中取消审核！",
                      .pendingSaveLog = "增加未审核生产入库单%1，共%2种商品",
                      .queries = productionQueries(1, "sc", "入库单")};
    k << DocumentKind{.prefix = "ST",
                      .flag = "st",
                      .name = "生产退库单",
                      .family = KindFamily::Stock,
                      .header = "jxc_scrkd",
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
                      .totalSign = -1,
                      .settlementLine = 12,
                      .settledQty = {"l.sc_sl"},
                      .settledAmount = {"-1*h.sc_yfje", false},
                      .screenWord = "sctk",
                      .callerWord = "sctk",
                      .printWord = "SC",
                      .templateBase = "sctk",
                      .docTemplate = "sctkd",
                      .templateCaption = "次品返工单",
                      .listCaption = "生产退库",
                      .module = "cggl",
                      .enterRight = 7,
                      .approveRight = 8,
                      .cancelRight = 15,
                      .approverRight = {"cggl", 12},
                      .purchaseCount = -1,
                      .averageFromPrice = true,
                      .approveLog = "次品返工单%1通过审核，共%2种商品",
                      .stockShort = kShortReturn,
                      .cancelLog = "取消审核次品返工单：",
                      .deleteLog = "删除生产退回单：",
                      .printHeader = PrintHeader::Department,
                      .printLines = printLinesWithGoods("jxc_scrksp", "and a.gl_djh=? order by a.id"),
                      .printLog = "打印生产退回单",
                      .numbering = Numbering::AlwaysToday,
                      .partnerRefusal = "请选择生产部门！",
                      .saveQuestionPending =
                          "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                          "\r\n\r\n单据”面板中，进行修改及审核操作！",
                      .saveQuestionApprove =
                          "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“次品返工查询”中取消审核！",
                      .pendingSaveLog = "增加次品返工商品%1，共%2种商品",
                      .queries = productionQueries(-1, "st", "退库单")};
    k << DocumentKind{
        .prefix = "LY",
        .flag = "ly",
        .name = "部门领用单",
        .family = KindFamily::Stock,
        .header = "jxc_bmlyd",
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
        .totalSign = 1,
        .settlementLine = 9,
        .settledQty = {"l.ly_sl"},
        .settledAmount = {"h.ly_zje", false},
        .screenWord = "bmly",
        .callerWord = "bmly",
        .printWord = "LY",
        .templateBase = "bmly",
        .docTemplate = "bmlyd",
        .templateCaption = "部门领用单",
        .listCaption = "部门领用",
        .module = "xsgl",
        .enterRight = 1,
        .approveRight = 2,
        .cancelRight = 8,
        .approverRight = {"xsgl", 12},
        .approveLog = "部门领用单%1通过审核，共%2种商品",
        .stockShort = {"”：领用将会出现负库存，是否继续？", "”：不能领用！"},
        .cancelRefusedByReturns = true,
        .cancelLog = "取消审核部门领用单：",
        .printHeader = PrintHeader::Department,
        .printLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                      "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id",
        .printLog = "打印部门领用单",
        .partnerRefusal = "请选择领用部门！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门领用查询”中取消审核！",
        .pendingSaveLog = "增加未审核部门领用单%1，共%2种商品",
        .queries = deptQueries(1, "ly")};
    k << DocumentKind{
        .prefix = "LT",
        .flag = "lt",
        .name = "部门退回单",
        .family = KindFamily::Stock,
        .header = "jxc_bmlyd",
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
        .totalSign = -1,
        .settlementLine = 10,
        .settledQty = {"l.ly_sl"},
        .settledAmount = {"-1*h.ly_zje", false},
        .screenWord = "bmth",
        .callerWord = "bmth",
        .printWord = "LT",
        .templateBase = "bmth",
        .docTemplate = "bmthd",
        .templateCaption = "部门退回单",
        .listCaption = "部门退回",
        .module = "xsgl",
        .enterRight = 3,
        .approveRight = 4,
        .cancelRight = 9,
        .approverRight = {"xsgl", 12},
        .approveLog = "部门退回单%1通过审核，共%2种商品",
        .stockShort = kShortOut,
        .cancelChecksStock = true,
        .returnsToSourceLine = true,
        .cancelLog = "取消审核部门退回单：",
        .printHeader = PrintHeader::Department,
        .printLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                      "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id",
        .printLog = "打印部门退回单",
        .numbering = Numbering::AlwaysToday,
        // The copy leaves out source lines already on the return.
        .pickRepeat = PickRepeat::Allow,
        .partnerRefusal = "请选择领用部门！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门退回查询”中取消审核！",
        .pendingSaveLog = "增加未审核部门退回单%1，共%2种商品",
        .queries = deptQueries(-1, "lt")};
    k << DocumentKind{
        .prefix = "DB",
        .flag = "db",
        .name = "库存调拨单",
        .family = KindFamily::Stock,
        .header = "jxc_kcdbd",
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
        .lineAmount = "db_zje",
        // Stock only moves between warehouses: the history records no amount.
        .settlementLine = 5,
        .settledQty = {"l.db_sl"},
        .screenWord = "kcdb",
        .callerWord = "kcdb",
        .printWord = "kcdb",
        .templateBase = "kcdb",
        .docTemplate = "kcdbd",
        .templateCaption = "库存调拨单",
        .listCaption = "库存调拨",
        .module = "kcgl",
        .enterRight = 5,
        .approveRight = 6,
        .cancelRight = 9,
        .stockShort = kShortOut,
        // The receiving warehouse gives the goods back: its stock is checked.
        .cancelChecksStock = true,
        .cancelRestoresCost = true,
        .cancelLog = "取消审核库存调拨单",
        .printHeader = PrintHeader::Transfer,
        .printLines = "select b.*,a.g_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,a.g_bz from jxc_goods a,"
                      "jxc_dbsp b where a.g_sn=b.g_sn and b.gl_djh=? order by b.id",
        .printLog = "打印库存调拨单",
        .numbering = Numbering::AlwaysToday,
        .pickRepeat = PickRepeat::Allow,
        .noLinesRefusal = "没有调拨商品，不能保存！",
        .warehouseRefusal = "请选择调出仓库！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调"
                               "\r\n\r\n拨单”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！",
        .pendingSaveLog = "增加未审核库存调拨单%1，共%2种商品",
        .queries = transferQueries()};
    k << DocumentKind{
        .prefix = "PD",
        .flag = "pd",
        .name = "库存盘点单",
        .family = KindFamily::Stock,
        .header = "jxc_kcpd",
        .lines = "jxc_kcpdsp",
        .status = "pd_status",
        .checker = "pd_checker",
        .checkDate = "pd_chkrq",
        .date = "pd_rq",
        .warehouse = "ck_sn",
        .note = "pd_note",
        .lineQty = "pd_sl",
        .linePrice = "pd_dj",
        .lineAmount = "pd_zje",
        .qtyRule = QtyRule::ZeroOrAbove,
        // The header's two totals: counted and book quantity, the latter
        // standing as the history's amount.
        .settlementLine = 8,
        .settledQty = {"h.pd_sl", false},
        .settledAmount = {"h.kc_sl", false},
        .screenWord = "kcpd",
        .callerWord = "kcpd",
        .printWord = "kcpd",
        .templateBase = "kcpd",
        .docTemplate = "kcpdd",
        .templateCaption = "库存盘点单",
        .listCaption = "库存盘点",
        .module = "kcgl",
        .enterRight = 1,
        .approveRight = 2,
        .cancelRight = 10,
        .approveLog = "库存盘点单通过%1审核，共%2个商品",
        .cancelLock = CancelLock::OwnStocktaking,
        .cancelQuestion = "您的操作将取消当前的单据，确认吗？",
        .cancelLog = "取消审核库存盘点单：",
        .printHeader = PrintHeader::Stocktaking,
        .printLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,a.pd_sl-a.kc_sl as cysl,"
                      "b.g_sptm from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc",
        .printLog = "打印库存盘点单",
        // A stocktaking is always taken on the day it is entered.
        .numbering = Numbering::AlwaysToday,
        // The stocktaking refuses a goods item counted twice itself.
        .pickRepeat = PickRepeat::Allow,
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！",
        .pendingSaveLog = "增加库存盘点单%1，共%2种商品",
        .queries = stocktakingQueries()};
    k << DocumentKind{.prefix = "BS",
                      .flag = "bs",
                      .name = "商品报损单",
                      .family = KindFamily::Stock,
                      .header = "jxc_bsd",
                      .lines = "jxc_bssp",
                      .status = "bs_status",
                      .checker = "bs_checker",
                      .checkDate = "bs_chkrq",
                      .date = "bs_bsrq",
                      .warehouse = "ck_sn",
                      .note = "bs_note",
                      .lineQty = "bs_sl",
                      .linePrice = "bs_dj",
                      .lineAmount = "bs_zje",
                      .settlementLine = 6,
                      .settledQty = {"l.bs_sl"},
                      .settledAmount = {"l.bs_zje"},
                      .screenWord = "bsby",
                      .callerWord = "bsby",
                      .printWord = "spbs",
                      .templateBase = "bsby",
                      .docTemplate = "bsby",
                      .docTemplateWithoutCost = "bsby2",
                      .templateCaption = "商品报损报溢单",
                      .module = "kcgl",
                      .enterRight = 7,
                      .approveRight = 8,
                      .cancelRight = 11,
                      .approveLog = "增加已审核商品报损单%1，共%2种商品",
                      .cancelLog = "取消审核商品报损单",
                      .printHeader = PrintHeader::LossOverflow,
                      .printLines =
                          "select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,b.g_name,"
                          "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bssp a,jxc_goods b where a.g_sn=b.g_sn "
                          "and a.gl_djh=? order by a.id",
                      .printLog = "打印商品报损单",
                      .numbering = Numbering::AlwaysToday,
                      .pickRepeat = PickRepeat::Allow,
                      .saveQuestionPending = kLossOverflowPendingQuestion,
                      .saveQuestionApprove = kLossOverflowApproveQuestion,
                      .pendingSaveLog = "增加未审核商品报损单%1，共%2种商品",
                      .queries = lossOverflowQueries("bs", "jxc_bsd", "jxc_bssp", "bs_bsrq", true)};
    k << DocumentKind{.prefix = "BY",
                      .flag = "by",
                      .name = "商品报溢单",
                      .family = KindFamily::Stock,
                      .header = "jxc_byd",
                      .lines = "jxc_bysp",
                      .status = "by_status",
                      .checker = "by_checker",
                      .checkDate = "by_chkrq",
                      .date = "by_byrq",
                      .warehouse = "ck_sn",
                      .note = "by_note",
                      .lineQty = "by_sl",
                      .linePrice = "by_dj",
                      .lineAmount = "by_zje",
                      .settlementLine = 7,
                      .settledQty = {"l.by_sl"},
                      .settledAmount = {"l.by_zje"},
                      .screenWord = "bsby",
                      .callerWord = "bsby",
                      .printWord = "spby",
                      .templateBase = "bsby",
                      .docTemplate = "bsby",
                      .docTemplateWithoutCost = "bsby2",
                      .templateCaption = "商品报损报溢单",
                      .module = "kcgl",
                      .enterRight = 7,
                      .approveRight = 8,
                      .cancelRight = 11,
                      .approveLog = "增加已审核商品报溢单%1，共%2种商品",
                      .cancelLog = "取消审核商品报溢单",
                      .printHeader = PrintHeader::LossOverflow,
                      .printLines =
                          "select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,b.g_name,"
                          "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bysp a,jxc_goods b where a.g_sn=b.g_sn "
                          "and a.gl_djh=? order by a.id",
                      .printLog = "打印商品报溢单",
                      .numbering = Numbering::AlwaysToday,
                      .pickRepeat = PickRepeat::Allow,
                      .saveQuestionPending = kLossOverflowPendingQuestion,
                      .saveQuestionApprove = kLossOverflowApproveQuestion,
                      .pendingSaveLog = "增加未审核商品报溢单%1，共%2种商品",
                      // Overflows found by a stocktaking are summed with the others.
                      .queries = lossOverflowQueries("by", "jxc_byd", "jxc_bysp", "by_byrq", false)};
    k << DocumentKind{
        .prefix = "XS",
        .flag = "xs",
        .name = "商品销售单",
        .family = KindFamily::Sales,
        .header = "jxc_lsxsd",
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
        .qtyRule = QtyRule::NotZero,
        .partner = &kCustomerSale,
        .totalSign = 1,
        .settlementLine = 3,
        .settledQty = {"l.ls_sl"},
        .settledAmount = {"h.ls_yfje", false},
        .screenWord = "spxs",
        .callerWord = "xs",
        .printWord = "spxs",
        .templateBase = "spxs",
        .docTemplate = "spxs",
        .listCaption = "商品销售",
        .pendingListCaption = "待审核销售单",
        .module = "xsgl",
        .enterRight = 1,
        .approveRight = 2,
        .cancelRight = 12,
        .addGoodsRight = 17,
        .deleteRight = 18,
        .approverRight = {"xsgl", 8},
        .ledgerSelect = "'xs',b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name||coalesce(b.t_zp,''),d.g_jm,d.dw_name,b.ls_dj,b.ls_sl,"
                        "b.ls_zje,b.ls_zje-b.ls_zcb,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.ls_sl,"
                        "g.kh_address,0,b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.ls_cbj,"
                        "b.ls_zcb,b.t_zp",
        .saleCount = 1,
        .discountIsProfit = true,
        .quotesCustomer = true,
        .repairsSharedNumber = true,
        .approveLog = "审核销售单%1，共%2种商品",
        .stockShort = {"”：销售将会出现负库存，是否继续？", "”：不能销售！"},
        // A sale's cancellation asks nothing: it gives the goods back.
        .cancelQuestion = nullptr,
        .cancelLog = "取消审核商品销售单：",
        .deleteLog = "删除商品销售单：",
        .printHeader = PrintHeader::Customer,
        .printLines = "select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                      "a.ls_dj*a.ls_dzl as sj,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz from jxc_lsxssp a,jxc_goods b "
                      "where a.g_sn=b.g_sn and a.gl_djh=?",
        .printOrderParam = true,
        .printLog = "打印商品销售单",
        .totalExcludesDiscount = true,
        // A goods item may stand twice on a sale (sold and given), but is picked once per picking.
        .pickRepeat = PickRepeat::Refuse,
        .entryExtraSelect = "a.g_name||coalesce(b.t_zp,'') as zpname,b.ls_dj*b.ls_dzl as sj",
        .partnerRefusal = "请选择客户！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove =
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“商品销售查询”中取消审核！",
        .pendingSaveLog = "增加未审核销售单%1，共%2种商品",
        .queries = saleQueries()};
    k << DocumentKind{
        .prefix = "XT",
        .flag = "xt",
        .name = "顾客退货单",
        .family = KindFamily::Sales,
        .header = "jxc_xsthd",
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
        // A negative quantity gives goods out again, as a sale's takes them back.
        .qtyRule = QtyRule::NotZero,
        .partner = &kCustomerReturn,
        .totalSign = -1,
        .settlementLine = 4,
        .settledQty = {"l.th_sl"},
        .settledAmount = {"-1*h.th_yfje", false},
        .screenWord = "xsth",
        .callerWord = "xsth",
        .printWord = "xsth",
        .templateBase = "xsth",
        .docTemplate = "xsth",
        .listCaption = "顾客退货",
        .module = "xsgl",
        .enterRight = 3,
        .approveRight = 4,
        .cancelRight = 13,
        .approverRight = {"xsgl", 8},
        .ledgerSelect = "'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,"
                        "b.th_zcb-b.th_zje,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.th_sl,g.kh_address,0,"
                        "b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.th_cbj,-1*b.th_zcb,null",
        .saleCount = 1,
        .repairsSharedNumber = true,
        .approveLog = "顾客退货单%1通过审核，共%2种商品",
        .stockShort = kShortOut,
        // Cancelling takes the returned goods out again: the stock is
        // checked, and nothing else is asked.
        .cancelChecksStock = true,
        .cancelQuestion = nullptr,
        .cancelLog = "取消审核顾客退货单：",
        .deleteLog = "删除顾客退货单：",
        .printHeader = PrintHeader::Customer,
        .printLines = printLinesWithGoods("jxc_xsthsp", "and a.gl_djh=? order by a.id"),
        .printLog = "打印顾客退货单",
        .numbering = Numbering::AlwaysToday,
        .queryFromPreviousMonth = true,
        .totalExcludesDiscount = true,
        .pickRepeat = PickRepeat::Refuse,
        .partnerRefusal = "请选择客户！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
        .pendingSaveLog = "增加未审核顾客退货单%1，共%2种商品",
        .queries = customerReturnQueries()};
    return k;
}

// The partner of a registration of receivables or payables: the entry
// names him by code; each entry carries its own k_djtxt.
const PartnerAccount kCustomerEntry = {"k_ghskh", "jxc_khxx", "kh_sn",  "kh_name", "kh",       nullptr,
                                       "k_yfje",  "k_sfje",   "k_yhje", "k_fkfs",  "kh_forbid"};
const PartnerAccount kSupplierEntry = {"k_ghskh", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs",       nullptr,
                                       "k_yfje",  "k_sfje",    "k_yhje", "k_fkfs",   "ghs_forbid"};

// A registration of receivables or payables: one table for the four kinds,
// posted by the partner-ledger service (partnerledger.h).
DocumentKind registration(DocumentKind k)
{
    k.family = KindFamily::Partner;
    k.header = "jxc_ysyfk_dj";
    k.status = "k_check";
    k.checker = "k_checker";
    k.checkDate = "k_chkrq";
    k.date = "k_rq";
    k.note = "k_note";
    k.module = "wlzk";
    k.sharedCancel = false;
    return k;
}

QList<DocumentKind> buildOtherKinds()
{
    QList<DocumentKind> k;
    k << DocumentKind{.prefix = "JG",
                      .flag = "jg",
                      .name = "生产加工单",
                      .family = KindFamily::Stock,
                      .header = "jxc_scjgd",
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
                      .lineAmount = "jg_zcb",
                      .settlementLine = 13,
                      .settledQty = {"l.jg_sl"},
                      .settledAmount = {"l.jg_zcb"}};
    // Plans are numbered by no rule of this program: no prefix.
    k << DocumentKind{.name = "生产计划单",
                      .family = KindFamily::Stock,
                      .header = "jxc_plan",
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
                      .lineAmount = "jg_zcb",
                      .settlementLine = 14,
                      .settledQty = {"l.jg_sl"},
                      .settledAmount = {"l.jg_zcb"}};
    k << registration({.prefix = "YS",
                       .name = "应收款",
                       .partner = &kCustomerEntry,
                       .templateBase = "ysk",
                       .enterRight = 1,
                       .approveRight = 7,
                       .approveLog = "审核应收款，客户：",
                       .cancelQuestion = "您确定要取消审核该应收款信息吗！",
                       .cancelLog = "取消审核应收款，客户：",
                       .entryAmount = "k_yfje",
                       .entryText = "增加应收款",
                       .entrySettlement = "应收款",
                       .entryFlag = 1});
    k << registration({.prefix = "SK",
                       .name = "收款",
                       .partner = &kCustomerEntry,
                       .templateBase = "sk",
                       .enterRight = 2,
                       .approveRight = 8,
                       .approveLog = "审核收款，客户：",
                       .cancelQuestion = "您确定要取消审核该收款信息吗！",
                       .cancelLog = "取消审核收款，客户：",
                       .entryAmount = "k_sfje",
                       .entryText = "收款",
                       .entrySettlement = "",
                       .entryFlag = -1});
    k << registration({.prefix = "YF",
                       .name = "应付款",
                       .partner = &kSupplierEntry,
                       .templateBase = "yfk",
                       .enterRight = 4,
                       .approveRight = 9,
                       .approveLog = "审核应付款，供货商：",
                       .cancelQuestion = "您确定要取消审核该应付款信息吗！",
                       .cancelLog = "取消审核应付款，供货商：",
                       .entryAmount = "k_yfje",
                       .entryText = "增加应付款",
                       .entrySettlement = "应付款",
                       .entryFlag = 1});
    k << registration({.prefix = "FK",
                       .name = "付款",
                       .partner = &kSupplierEntry,
                       .templateBase = "fk",
                       .enterRight = 5,
                       .approveRight = 10,
                       .approveLog = "审核付款，供货商：",
                       .cancelQuestion = "您确定要取消审核该付款信息吗！",
                       .cancelLog = "取消审核付款，供货商：",
                       .entryAmount = "k_sfje",
                       .entryText = "付款",
                       .entrySettlement = "",
                       .entryFlag = -1});
    return k;
}
}  // namespace

const QList<DocumentKind> &documentKinds()
{
    static const QList<DocumentKind> kinds = buildKinds();
    return kinds;
}

const QList<DocumentKind> &otherDocumentKinds()
{
    static const QList<DocumentKind> kinds = buildOtherKinds();
    return kinds;
}

QString listTemplate(const DocumentKind &k, ListTemplate t)
{
    static const char *const suffix[] = {"dsh", "djb", "hzb", "mxb"};
    return QLatin1String(k.templateBase) + QLatin1String(suffix[int(t)]);
}

QString listTemplateCaption(const DocumentKind &k, ListTemplate t)
{
    if (t == ListTemplate::Pending && k.pendingListCaption)
        return kindText(k.pendingListCaption);
    static const char *const ending[] = {"待审核", "单据表", "汇总表", "明细表"};
    return kindText(k.listCaption) + QString::fromUtf8(ending[int(t)]);
}

const DocumentKind *documentKindOf(const QString &number)
{
    const QString prefix = number.left(2).toUpper();
    for (const DocumentKind &k : documentKinds())
        if (prefix == QLatin1String(k.prefix))
            return &k;
    return nullptr;
}

const DocumentKind &documentKind(const QString &number)
{
    const DocumentKind *k = documentKindOf(number);
    if (!k)
        throw DbError(QStringLiteral("未知的单据类型：") + number);
    return *k;
}

QString cancelRefusal(const DocumentKind &k)
{
    return QStringLiteral("您没有取消审核") + kindText(k.name) + QStringLiteral("的权限！");
}

const char *ledgerInsertColumns()
{
    return "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,"
           "color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,t_ph,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,"
           "gl_sqje,ck_sn,ck_name,u_name,gl_cbj,gl_zcb,t_zp";
}
