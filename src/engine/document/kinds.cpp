#include "documentkind.h"

#include "dberror.h"

namespace {
// The goods columns that the line prints add to the lines.
#define PRINT_GOODS "b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz"

const PartnerAccount kSupplierReceipt = {"ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs", "采购进货单",
                                         "j_yfje", "j_sfje",    "j_yhje", "j_jsfs", "ghs_forbid"};
const PartnerAccount kSupplierReturn = {"ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs", "采购退货单",
                                        "th_yfje", "th_sfje",   nullptr,   "th_jsfs", "ghs_forbid"};
const PartnerAccount kCustomerSale = {"kh_sn",   "jxc_khxx", "kh_sn",   "kh_name", "kh", "商品销售单",
                                      "ls_yfje", "ls_sfje",  "ls_yhje", "ls_jsfs", "kh_forbid"};
const PartnerAccount kCustomerReturn = {"kh_sn",   "jxc_khxx", "kh_sn",  "kh_name", "kh", "顾客退货单",
                                        "th_yfje", "th_sfje",  nullptr,  "th_jsfs", "kh_forbid"};

// Ends of the negative-stock texts.
#define SHORT_OUT .stockShortQuestion = "”：出库将会出现负库存，是否继续？", .stockShortRefusal = "”：不能出库！"
#define SHORT_RETURN .stockShortQuestion = "”：退货将会出现负库存，是否继续？", .stockShortRefusal = "”：不能退货！"

// The ledger views of the returns to and from partners (CT, XT): the rows of
// the flag FLAG whose number or partner name holds the key, with the
// quantity and amount shown as returned (the rows hold them negated).
#define RETURN_LEDGER_ROWS(FLAG)                                                                                       \
    "select a.*,(-1*a.gl_sl) as sl,(-1*a.gl_zje) as zje from jxc_goodslist a,jxc_ckxx c where a.gl_flag='" FLAG "' "  \
    "and a.ck_sn=c.ck_sn %scope% and (a.gl_djh like :partner or a.ghs_name like :partner) and "                      \
    "a.gl_kdrq>=:from and a.gl_kdrq<=:to"
#define RETURN_LEDGER_VIEWS(FLAG)                                                                                      \
    .summaryDetailSql = RETURN_LEDGER_ROWS(FLAG) " and a.g_sn=:goods order by a.id",                                  \
    .detailViewSql = RETURN_LEDGER_ROWS(FLAG) " order by a.id"

// The pending list and the query views of the department kinds (LY, LT):
// the header's department, warehouse and handler left-joined, so that a
// document whose rows are gone can still be listed, approved (and refused
// with a notice naming the row) or deleted. FLAG is ly_flag, LEDGER the
// ledger flag. The department combo filters on de_sn (ghs_sn in the ledger).
#define DEPT_LINES_SUM "left join (select gl_djh,sum(ly_sl) as zsl from jxc_bmlysp group by gl_djh) d on d.gl_djh=a.gl_djh "
#define DEPT_HEADER_JOINS                                                                                              \
    "from jxc_bmlyd a left join jxc_dept g on g.de_sn=a.de_sn left join jxc_ckxx c on c.ck_sn=a.ck_sn "               \
    "left join jxc_user f on f.u_sn=a.u_sn " DEPT_LINES_SUM
#define DEPT_QUERIES(FLAG, LEDGER)                                                                                      \
    .pendingListSql = "select a.*,a.ly_zje as zje,g.de_name,c.ck_name,f.u_name,d.zsl " DEPT_HEADER_JOINS               \
                      "where a.ly_status=0 and a.ly_flag=" FLAG " %scope% and (a.gl_djh like :key or "                  \
                      "a.ly_note like :key) order by a.gl_djh",                                                        \
    .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_bmlysp a " \
                       "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",                  \
    .documentViewSql = "select a.*,a.gl_djh as djh,a.ly_rq as rq,a.ly_zje as zje,a.ly_note as dnote,g.de_name,"       \
                       "c.ck_name,f.u_name,d.zsl " DEPT_HEADER_JOINS "where a.ly_status=1 and a.ly_flag=" FLAG         \
                       " %scope% and a.ly_rq>=:from and a.ly_rq<=:to and (:deptfilter='' or a.de_sn=:deptfilter) and "    \
                       "a.gl_djh like :key order by a.gl_djh desc",                                                \
    .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp a left join jxc_goods b " \
                         "on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",                                      \
    .summaryViewSql = "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.de_sn,b.de_name,b.sl,"  \
                      "b.zje from jxc_goods a,(select l.g_sn,h.de_sn,min(g.de_name) as de_name,sum(l.ly_sl) as sl,"     \
                      "sum(l.ly_zje) as zje from jxc_bmlysp l join jxc_bmlyd h on l.gl_djh=h.gl_djh join jxc_ckxx c "  \
                      "on h.ck_sn=c.ck_sn left join jxc_dept g on g.de_sn=h.de_sn where h.ly_status=1 and h.ly_flag="  \
                      FLAG " %scope% and h.ly_rq>=:from and h.ly_rq<=:to and (:deptfilter='' or h.de_sn=:deptfilter) " \
                      "group by l.g_sn,h.de_sn) b where a.g_sn=b.g_sn and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) "                        \
                      "order by b.de_sn,a.g_sn",  \
    .summaryDetailSql = "select l.*,h.ly_rq,h.ly_note,h.ly_checker,h.ly_chkrq,g.de_name,c.ck_name,f.u_name from "       \
                        "jxc_bmlysp l join jxc_bmlyd h on l.gl_djh=h.gl_djh join jxc_ckxx c on h.ck_sn=c.ck_sn left "  \
                        "join jxc_dept g on g.de_sn=h.de_sn left join jxc_user f on f.u_sn=h.u_sn where h.ly_status=1 " \
                        "and h.ly_flag=" FLAG " %scope% and l.g_sn=:goods and h.de_sn=:department and h.ly_rq>=:from "   \
                        "and h.ly_rq<=:to order by l.id",                                                              \
    .detailViewSql = "select a.* from jxc_goodslist a,jxc_ckxx c where a.gl_flag='" LEDGER "' and a.ck_sn=c.ck_sn "     \
                     "%scope% and (:deptfilter='' or a.ghs_sn=:deptfilter) and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) and "         \
                     "a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id desc"

// The loss (BS) and overflow (BY) kinds: one screen, so one pending list of
// both kinds (a union; the date stands under both kinds' column names, so
// the pending tab reads it by the selected document's kind) and query
// views over the kind chosen there. Warehouse, handler and goods are
// left-joined: nothing pending is listed without its lines. P is the column
// prefix ("bs"), H and L the header and line tables without "jxc_", DATE the
// header's date column, SUMMARY the summary's own condition. :ckfilter and
// :userfilter are the advanced query's warehouse and handler ('' for all).
#define LOSS_OVERFLOW_PENDING_QUESTION                                                                                 \
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n"      \
    "报溢单”面板中，进行修改及审核操作！"
#define LOSS_OVERFLOW_APPROVE_QUESTION "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！"
#define LOSS_OVERFLOW_PENDING_HALF(P, H, DATE, WORD)                                                                   \
    "select a.gl_djh,a." DATE " as rq,a." DATE " as bs_bsrq,a." DATE " as by_byrq,a." P "_note as dnote,a.a_name,"     \
    "c.ck_name,f.u_name,'" WORD "' as djlx,a.ck_sn,a.u_sn from jxc_" H " a left join jxc_ckxx c on c.ck_sn=a.ck_sn "     \
    "left join jxc_user f on f.u_sn=a.u_sn where a." P "_status=0 %scope% and (a.gl_djh like :key or a." P              \
    "_note like :key)"
#define LOSS_OVERFLOW_LINES(P, L)                                                                                      \
    "select a.id,a." P "_sl as sl,a." P "_dj as dj,a." P "_zje as zje,a." P "_note as dnote,a.gl_djh,a.g_sn,a.a_name,"  \
    "b.g_name,b.dw_name,b.gg_name,b.color_name,c.gc_name from jxc_" L " a left join jxc_goods b on a.g_sn=b.g_sn "       \
    "left join jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=:number order by a.id"
#define LOSS_OVERFLOW_FILTERS(A) " and (:ckfilter='' or " A ".ck_sn=:ckfilter) and (:userfilter='' or " A ".u_sn=:userfilter)"
#define LOSS_OVERFLOW_QUERIES(P, H, L, DATE, SUMMARY)                                                                  \
    .pendingListSql = LOSS_OVERFLOW_PENDING_HALF("bs", "bsd", "bs_bsrq", "商品报损") " union all "                      \
        LOSS_OVERFLOW_PENDING_HALF("by", "byd", "by_byrq", "商品报溢") " order by gl_djh",                             \
    .pendingLinesSql = LOSS_OVERFLOW_LINES(P, L),                                                                      \
    .documentViewSql = "select a.gl_djh,a.gl_djh as djh,a." DATE " as rq,a." P "_note as dnote,a.a_name,c.ck_name,"    \
        "f.u_name,a." P "_checker as checker,a." P "_chkrq as chkrq,a.ck_sn,a.u_sn from jxc_" H " a left join jxc_ckxx "  \
        "c on c.ck_sn=a.ck_sn left join jxc_user f on f.u_sn=a.u_sn where a." P "_status=1 %scope% and a." DATE         \
        ">=:from and a." DATE "<=:to" LOSS_OVERFLOW_FILTERS("a") " order by a.gl_djh desc",                             \
    .documentDetailSql = LOSS_OVERFLOW_LINES(P, L),                                                                    \
    .summaryViewSql = "select b.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from "       \
        "(select x.g_sn,sum(x." P "_sl) as sl,sum(x." P "_zje) as zje from jxc_" L " x join jxc_" H " y on "            \
        "x.gl_djh=y.gl_djh left join jxc_ckxx c on c.ck_sn=y.ck_sn where y." P "_status=1 %scope% and y." DATE           \
        ">=:from and y." DATE "<=:to" LOSS_OVERFLOW_FILTERS("y") SUMMARY " group by x.g_sn) b left join jxc_goods a on " \
        "a.g_sn=b.g_sn order by b.g_sn",                                                                               \
    .summaryDetailSql = "select a." DATE " as rq,b.gl_djh,b." P "_sl as sl,b." P "_dj as dj,b." P "_zje as zje,b." P    \
        "_note as dnote,a.a_name,b.g_sn,c.ck_name,d.u_name,a." P "_checker as checker,a." P "_chkrq as chkrq from "      \
        "jxc_" H " a join jxc_" L " b on a.gl_djh=b.gl_djh left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d " \
        "on a.u_sn=d.u_sn where a." P "_status=1 %scope% and b.g_sn=:goods and a." DATE ">=:from and a." DATE "<=:to"   \
        LOSS_OVERFLOW_FILTERS("a") " order by a.id desc,b.id desc",                                                    \
    .detailViewSql = "select a." DATE " as rq,a.gl_djh,a.a_name,b.g_sn,b." P "_sl as sl,b." P "_note as dnote,g.g_name,"\
        "c.ck_name,e.u_name,a." P "_checker as checker,a." P "_chkrq as chkrq,b." P "_dj as dj,b." P "_zje as zje from " \
        "jxc_" H " a join jxc_" L " b on a.gl_djh=b.gl_djh left join jxc_goods g on b.g_sn=g.g_sn left join jxc_ckxx c " \
        "on a.ck_sn=c.ck_sn left join jxc_user e on a.u_sn=e.u_sn where a." P "_status=1 %scope% and a." DATE ">=:from " \
        "and a." DATE "<=:to" LOSS_OVERFLOW_FILTERS("a") " order by a.gl_djh desc,b.id"
// The transfer's lists: the issuing warehouse c (the binding's), the
// receiving one i and the handler f left-joined, so that a transfer whose
// rows are gone can still be listed. The advanced query narrows the views
// to an issuing and a receiving warehouse and a handler.
#define TRANSFER_JOINS                                                                                                 \
    "left join jxc_ckxx c on c.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_user f on "      \
    "f.u_sn=h.u_sn "
#define TRANSFER_FILTERS                                                                                               \
    "h.db_dbrq>=:from and h.db_dbrq<=:to and (:ckfilter='' or h.ck_out=:ckfilter) and (:ck2filter='' or "             \
    "h.ck_in=:ck2filter) and (:userfilter='' or h.u_sn=:userfilter) "
#define TRANSFER_LINE_COLUMNS                                                                                          \
    "l.id,l.gl_djh,l.g_sn,l.db_sl,l.db_dj,l.db_sj,l.db_zje,h.db_dbrq,h.db_note,h.db_checker,h.db_chkrq,h.a_name,"    \
    "h.ck_out,h.ck_in,h.u_sn,c.ck_name as dcck,i.ck_name as drck,f.u_name "
#define TRANSFER_QUERIES                                                                                               \
    .pendingListSql = "select h.*,c.ck_name as dcck,i.ck_name as drck,f.u_name from jxc_kcdbd h " TRANSFER_JOINS      \
                      "where h.db_status=0 %scope% and (h.gl_djh like :key or h.db_note like :key or h.ck_out like "   \
                      ":key or h.ck_in like :key or c.ck_jm like :key or i.ck_jm like :key or c.ck_name like :key or " \
                      "i.ck_name like :key) order by h.gl_djh",                                                       \
    .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_dbsp a "  \
                       "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",                 \
    .documentViewSql = "select h.*,h.gl_djh as djh,h.db_dbrq as rq,h.db_note as dnote,c.ck_name as dcck,i.ck_name as " \
                       "drck,f.u_name from jxc_kcdbd h " TRANSFER_JOINS "where h.db_status=1 %scope% and "            \
                       TRANSFER_FILTERS "order by h.gl_djh desc",                                                     \
    .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_dbsp a left join jxc_goods b " \
                         "on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",                                     \
    .summaryViewSql = "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from "       \
                      "jxc_goods a,(select l.g_sn,sum(l.db_sl) as sl,sum(l.db_zje) as zje from jxc_dbsp l join "       \
                      "jxc_kcdbd h on l.gl_djh=h.gl_djh " TRANSFER_JOINS "where h.db_status=1 %scope% and "           \
                      TRANSFER_FILTERS "group by l.g_sn) b where a.g_sn=b.g_sn order by a.g_sn",                     \
    .summaryDetailSql = "select " TRANSFER_LINE_COLUMNS "from jxc_dbsp l join jxc_kcdbd h on l.gl_djh=h.gl_djh "      \
                        TRANSFER_JOINS "where h.db_status=1 %scope% and l.g_sn=:goods and " TRANSFER_FILTERS          \
                        "order by h.id desc,l.id",                                                                    \
    .detailViewSql = "select " TRANSFER_LINE_COLUMNS ",d.g_name,d.dw_name,d.gg_name,d.color_name from jxc_dbsp l "     \
                     "join jxc_kcdbd h on l.gl_djh=h.gl_djh left join jxc_goods d on d.g_sn=l.g_sn " TRANSFER_JOINS  \
                     "where h.db_status=1 %scope% and " TRANSFER_FILTERS "order by h.id desc,l.id"

QList<DocumentKind> buildKinds()
{
    QList<DocumentKind> k;
    k << DocumentKind{
        .prefix = "CJ", .flag = "cj", .name = "采购进货单", .family = KindFamily::Partner,
        .header = "jxc_jhd", .lines = "jxc_jhsp",
        .status = "j_status", .checker = "j_checker", .checkDate = "j_chkrq", .date = "j_jhrq", .warehouse = "ck_sn",
        .note = "j_note", .lineQty = "jh_sl", .linePrice = "jh_dj", .lineAmount = "jh_zje",
        .partner = &kSupplierReceipt, .totalSign = 1,
        .settlementLine = 1, .settledQty = {"l.jh_sl"}, .settledAmount = {"h.j_yfje", false},
        .screenWord = "cgjh", .callerWord = "jh", .printWord = "cgjh", .templateBase = "cgjh", .docTemplate = "cgjh",
        .templateCaption = "采购入库单", .listCaption = "采购入库", .pendingListCaption = "待审核采购单",
        .module = "cggl", .enterRight = 1, .approveRight = 2, .cancelRight = 12, .addGoodsRight = 16, .deleteRight = 17,
        .approverRight = {"cggl", 12},
        .ledgerSelect = "'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0,b.a_name,"
                        "c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.jh_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,"
                        "c.ck_sn,e.ck_name,f.u_name,null,null,null",
        .purchaseCount = 1, .averageFromPrice = true, .repairsSharedNumber = true,
        .approveLog = "进货单%1通过审核，共%2种商品", SHORT_OUT,
        .cancelChecksStock = true, .cancelLog = "取消审核采购入库单：",
        .printHeader = PrintHeader::Supplier,
        .printLines = "select a.*," PRINT_GOODS " from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' "
                      "and a.gl_djh=?",
        .printOrderParam = true, .printLog = "打印采购进货单",
        .totalExcludesDiscount = true,
        .partnerRefusal = "请选择供货商！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
                               "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购入库查询”中取消审核！",
        .pendingSaveLog = "增加未审核进货单%1，共%2种商品",
        .pendingListSql =
            "select a.*,a.j_yfje-a.j_sfje-a.j_yhje as wfje,b.ghs_name,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_status=0 "
            "%scope% and (b.ghs_name like :partner or b.ghs_jm like :partner or b.ghs_sn like :partner) and "
            "(a.gl_djh like :key or c.ck_name like :key or c.ck_sn like :key or a.j_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                           "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.gl_djh as djh,a.ghs_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,a.ck_sn,"
            "(a.j_yfje-a.j_sfje-a.j_yhje) as wfje,a.j_yhje as yhje,'采购入库' as zflx,a.j_note as dnote,a.a_name,"
            "b.ghs_name,b.ghs_jm,'1' as dsort,a.j_checker,a.j_chkrq,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.j_status=1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn "
            "%scope% and a.j_jhrq>=:from and a.j_jhrq<=:to and (b.ghs_sn like :partner or b.ghs_name like :partner "
            "or b.ghs_jm like :partner) order by a.j_jhrq desc,a.gl_djh desc",
        .documentDetailSql = "select *,gl_sl as sl,gl_zje as zje from jxc_goodslist where gl_djh=:number order by id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.jh_sl) as sl,sum(l.jh_zje) as zje from jxc_jhsp l,jxc_jhd d,jxc_ghsxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.j_status=1 and d.ck_sn=c.ck_sn and d.ghs_sn=e.ghs_sn %scope% and "
            "d.j_jhrq>=:from and d.j_jhrq<=:to and (e.ghs_sn like :partner or e.ghs_name like :partner or "
            "e.ghs_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.g_sn",
        .summaryDetailSql =
            "select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and "
            "(a.gl_flag='cj' or a.gl_flag='ct') %scope% and a.g_sn=:goods and (b.ghs_sn like :partner or "
            "b.ghs_name like :partner or b.ghs_jm like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to "
            "order by a.id",
        .detailViewSql =
            "select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where a.gl_flag='cj' and a.ghs_sn=b.ghs_sn and "
            "a.ck_sn=c.ck_sn %scope% and a.gl_djh<>'' and (b.ghs_sn like :partner or b.ghs_name like :partner or "
            "b.ghs_jm like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id"};
    k << DocumentKind{
        .prefix = "CT", .flag = "ct", .name = "采购退货单", .family = KindFamily::Partner,
        .header = "jxc_thd", .lines = "jxc_thsp",
        .status = "th_status", .checker = "th_checker", .checkDate = "th_chkrq", .date = "th_thrq",
        .warehouse = "ck_sn", .note = "th_note", .lineQty = "th_sl", .linePrice = "th_dj", .lineAmount = "th_zje",
        .partner = &kSupplierReturn, .totalSign = -1,
        .settlementLine = 2, .settledQty = {"l.th_sl"}, .settledAmount = {"-1*h.th_yfje", false},
        .screenWord = "cgth", .callerWord = "th", .printWord = "cgth", .templateBase = "cgth", .docTemplate = "cgth",
        .templateCaption = "采购退货单", .listCaption = "采购退货",
        .module = "cggl", .enterRight = 3, .approveRight = 4, .cancelRight = 13, .approverRight = {"cggl", 12},
        .ledgerSelect = "'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,0,"
                        "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.th_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,"
                        "?,?,0,0,c.ck_sn,e.ck_name,f.u_name,null,null,null",
        .purchaseCount = -1, .averageFromPrice = true, .repairsSharedNumber = true,
        .approveLog = "采购退货单%1通过审核，共%2种商品", SHORT_RETURN,
        .cancelLog = "取消审核采购退货单：",
        .printHeader = PrintHeader::Supplier,
        .printLines = "select a.*," PRINT_GOODS " from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' "
                      "and a.gl_djh=? order by a.id",
        .printLog = "打印采购退货单",
        .numbering = Numbering::AlwaysToday, .queryFromPreviousMonth = true,
        // The copy leaves out goods already on the return: nothing to ask.
        .pickRepeat = PickRepeat::Allow,
        .partnerRefusal = "请选择供货商！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
        .pendingSaveLog = "增加未审核退货单%1，共%2种商品",
        .pendingListSql =
            "select a.*,b.ghs_name,a.th_yfje-a.th_sfje as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,c.ck_name,"
            "d.u_name from jxc_thd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.th_status=0 and "
            "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn %scope% and (b.ghs_name like :partner or b.ghs_jm like :partner or "
            "b.ghs_sn like :partner) and (a.gl_djh like :key or a.th_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                           "from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.*,a.gl_djh as djh,a.th_yfje-a.th_sfje as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,"
            "b.ghs_name,b.ghs_jm,'采购退货' as gtype,0 as yhje,c.ck_name,d.u_name from jxc_thd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.th_status=1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn "
            "%scope% and (a.gl_djh like :partner or b.ghs_name like :partner or b.ghs_jm like :partner) and "
            "a.th_thrq>=:from and a.th_thrq<=:to order by a.gl_djh desc",
        .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                             "from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.th_sl) as sl,sum(l.th_zje) as zje from jxc_thsp l,jxc_thd d,jxc_ghsxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.th_status=1 and d.ck_sn=c.ck_sn and d.ghs_sn=e.ghs_sn %scope% and "
            "d.th_thrq>=:from and d.th_thrq<=:to and (d.gl_djh like :partner or e.ghs_name like :partner or "
            "e.ghs_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
        RETURN_LEDGER_VIEWS("ct")};
    k << DocumentKind{
        .prefix = "SC", .flag = "sc", .name = "生产入库单", .family = KindFamily::Stock,
        .header = "jxc_scrkd", .lines = "jxc_scrksp", .sharedFlag = "sc_flag", .sharedFlagValue = 1,
        .status = "sc_status", .checker = "sc_checker", .checkDate = "sc_chkrq", .date = "sc_rq", .warehouse = "ck_sn",
        .department = "de_sn", .note = "sc_note", .lineQty = "sc_sl", .linePrice = "sc_dj", .lineAmount = "sc_zje",
        .totalSign = 1,
        .settlementLine = 11, .settledQty = {"l.sc_sl"}, .settledAmount = {"h.sc_yfje", false},
        .screenWord = "scrk", .callerWord = "scrk", .printWord = "SC", .templateBase = "scrk", .docTemplate = "scrkd",
        .templateCaption = "生产入库单", .listCaption = "生产入库",
        .module = "cggl", .enterRight = 5, .approveRight = 6, .cancelRight = 14, .approverRight = {"cggl", 12},
        .purchaseCount = 1, .averageFromPrice = true,
        .approveLog = "生产入库单%1通过审核，共%2种商品", SHORT_OUT,
        .cancelChecksStock = true, .cancelLog = "取消审核生产入库单：",
        .printHeader = PrintHeader::Department,
        .printLines = "select a.*," PRINT_GOODS " from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                      "order by a.id",
        .printLog = "打印生产入库单",
        .numbering = Numbering::AlwaysToday,
        .partnerRefusal = "请选择生产部门！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“生产入库查询”中取消审核！",
        .pendingSaveLog = "增加未审核生产入库单%1，共%2种商品",
        .pendingListSql =
            "select a.*,e.de_name,c.ck_name,d.u_name from jxc_scrkd a left join jxc_dept e on a.de_sn=e.de_sn "
            "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.sc_status=0 and "
            "a.sc_flag=1 %scope% and (a.gl_djh like :key or a.sc_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_bz from jxc_scrksp a "
                           "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.*,a.gl_djh as djh,g.de_name,e.zsl,a.sc_sfje as zje,'入库单' as scnote,c.ck_name,d.u_name "
            "from jxc_scrkd a,jxc_dept g,jxc_ckxx c,jxc_user d,(select gl_djh,sum(sc_flag*sc_sl) as zsl from "
            "jxc_scrksp group by gl_djh) e where a.de_sn=g.de_sn and a.sc_status=1 and a.gl_djh=e.gl_djh and "
            "a.sc_flag=1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn %scope% and a.sc_rq>=:from and a.sc_rq<=:to "
            "and (:deptfilter='' or a.de_sn=:deptfilter) and a.gl_djh like :key "
            "order by a.gl_djh desc",
        .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_scrksp a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,g.de_name,b.de_sn,b.zsl,b.zje "
            "from jxc_goods a,(select m.g_sn,n.de_sn,sum(m.sc_flag*m.sc_sl) as zsl,sum(m.sc_flag*m.sc_zje) as zje "
            "from jxc_scrksp m,jxc_scrkd n,jxc_ckxx c where m.gl_djh=n.gl_djh and n.sc_flag=1 and n.sc_status=1 "
            "and n.ck_sn=c.ck_sn %scope% and n.sc_rq>=:from and n.sc_rq<=:to group by m.g_sn,n.de_sn) b,jxc_dept g "
            "where a.g_sn=b.g_sn and b.de_sn=g.de_sn and (:deptfilter='' or b.de_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by b.de_sn,a.g_sn",
        // Exactly the lines the summary row adds up: approved, of its
        // goods item and department.
        .summaryDetailSql =
            "select a.*,b.sc_rq,b.sc_note,e.de_name,b.de_sn,b.sc_checker,b.sc_chkrq,a.sc_flag*a.sc_sl as scsl,"
            "b.sc_sfje as sczje,c.ck_name,d.u_name from jxc_scrksp a,jxc_scrkd b,jxc_ckxx c,jxc_user d,jxc_dept e "
            "where a.gl_djh=b.gl_djh and b.sc_flag=1 and b.sc_status=1 and b.de_sn=e.de_sn and b.ck_sn=c.ck_sn and "
            "b.u_sn=d.u_sn %scope% and a.g_sn=:goods and b.de_sn=:department and b.sc_rq>=:from and b.sc_rq<=:to order by a.id",
        .detailViewSql =
            "select a.*,'入库单' as scnote from jxc_goodslist a,jxc_ckxx c where a.gl_flag='sc' and "
            "a.ck_sn=c.ck_sn %scope% and a.gl_kdrq>=:from and a.gl_kdrq<=:to and (:deptfilter='' or a.ghs_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by a.id desc"};
    k << DocumentKind{
        .prefix = "ST", .flag = "st", .name = "生产退库单", .family = KindFamily::Stock,
        .header = "jxc_scrkd", .lines = "jxc_scrksp", .sharedFlag = "sc_flag", .sharedFlagValue = -1,
        .status = "sc_status", .checker = "sc_checker", .checkDate = "sc_chkrq", .date = "sc_rq", .warehouse = "ck_sn",
        .department = "de_sn", .note = "sc_note", .lineQty = "sc_sl", .linePrice = "sc_dj", .lineAmount = "sc_zje",
        .totalSign = -1,
        .settlementLine = 12, .settledQty = {"l.sc_sl"}, .settledAmount = {"-1*h.sc_yfje", false},
        .screenWord = "sctk", .callerWord = "sctk", .printWord = "SC", .templateBase = "sctk", .docTemplate = "sctkd",
        .templateCaption = "次品返工单", .listCaption = "生产退库",
        .module = "cggl", .enterRight = 7, .approveRight = 8, .cancelRight = 15, .approverRight = {"cggl", 12},
        .purchaseCount = -1, .averageFromPrice = true,
        .approveLog = "次品返工单%1通过审核，共%2种商品", SHORT_RETURN,
        .cancelLog = "取消审核次品返工单：", .deleteLog = "删除生产退回单：",
        .printHeader = PrintHeader::Department,
        .printLines = "select a.*," PRINT_GOODS " from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                      "order by a.id",
        .printLog = "打印生产退回单",
        .numbering = Numbering::AlwaysToday,
        .partnerRefusal = "请选择生产部门！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“次品返工查询”中取消审核！",
        .pendingSaveLog = "增加次品返工商品%1，共%2种商品",
        .pendingListSql =
            "select a.*,e.de_name,c.ck_name,d.u_name from jxc_scrkd a left join jxc_dept e on a.de_sn=e.de_sn "
            "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.sc_status=0 and "
            "a.sc_flag=-1 %scope% and (a.gl_djh like :key or a.sc_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_bz from jxc_scrksp a "
                           "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.*,a.gl_djh as djh,g.de_name,e.zsl,a.sc_sfje as zje,'退库单' as scnote,c.ck_name,d.u_name "
            "from jxc_scrkd a,jxc_dept g,jxc_ckxx c,jxc_user d,(select gl_djh,sum(sc_flag*sc_sl) as zsl from "
            "jxc_scrksp group by gl_djh) e where a.de_sn=g.de_sn and a.sc_status=1 and a.gl_djh=e.gl_djh and "
            "a.sc_flag=-1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn %scope% and a.sc_rq>=:from and a.sc_rq<=:to "
            "and (:deptfilter='' or a.de_sn=:deptfilter) and a.gl_djh like :key "
            "order by a.gl_djh desc",
        .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_scrksp a,jxc_goods b "
                             "where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,g.de_name,b.de_sn,b.zsl,b.zje "
            "from jxc_goods a,(select m.g_sn,n.de_sn,sum(m.sc_flag*m.sc_sl) as zsl,sum(m.sc_flag*m.sc_zje) as zje "
            "from jxc_scrksp m,jxc_scrkd n,jxc_ckxx c where m.gl_djh=n.gl_djh and n.sc_flag=-1 and n.sc_status=1 "
            "and n.ck_sn=c.ck_sn %scope% and n.sc_rq>=:from and n.sc_rq<=:to group by m.g_sn,n.de_sn) b,jxc_dept g "
            "where a.g_sn=b.g_sn and b.de_sn=g.de_sn and (:deptfilter='' or b.de_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by b.de_sn,a.g_sn",
        // Exactly the lines the summary row adds up: approved, of its
        // goods item and department.
        .summaryDetailSql =
            "select a.*,b.sc_rq,b.sc_note,e.de_name,b.de_sn,b.sc_checker,b.sc_chkrq,a.sc_flag*a.sc_sl as scsl,"
            "b.sc_sfje as sczje,c.ck_name,d.u_name from jxc_scrksp a,jxc_scrkd b,jxc_ckxx c,jxc_user d,jxc_dept e "
            "where a.gl_djh=b.gl_djh and b.sc_flag=-1 and b.sc_status=1 and b.de_sn=e.de_sn and b.ck_sn=c.ck_sn and "
            "b.u_sn=d.u_sn %scope% and a.g_sn=:goods and b.de_sn=:department and b.sc_rq>=:from and b.sc_rq<=:to order by a.id",
        .detailViewSql =
            "select a.*,'退库单' as scnote from jxc_goodslist a,jxc_ckxx c where a.gl_flag='st' and "
            "a.ck_sn=c.ck_sn %scope% and a.gl_kdrq>=:from and a.gl_kdrq<=:to and (:deptfilter='' or a.ghs_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by a.id desc"};
    k << DocumentKind{
        .prefix = "LY", .flag = "ly", .name = "部门领用单", .family = KindFamily::Stock,
        .header = "jxc_bmlyd", .lines = "jxc_bmlysp", .sharedFlag = "ly_flag", .sharedFlagValue = 1,
        .status = "ly_status", .checker = "ly_checker", .checkDate = "ly_chkrq", .date = "ly_rq", .warehouse = "ck_sn",
        .department = "de_sn", .note = "ly_note", .lineQty = "ly_sl", .linePrice = "ly_dj", .lineAmount = "ly_zje",
        .totalSign = 1,
        .settlementLine = 9, .settledQty = {"l.ly_sl"}, .settledAmount = {"h.ly_zje", false},
        .screenWord = "bmly", .callerWord = "bmly", .printWord = "LY", .templateBase = "bmly", .docTemplate = "bmlyd",
        .templateCaption = "部门领用单", .listCaption = "部门领用",
        .module = "xsgl", .enterRight = 1, .approveRight = 2, .cancelRight = 8, .approverRight = {"xsgl", 12},
        .approveLog = "部门领用单%1通过审核，共%2种商品",
        .stockShortQuestion = "”：领用将会出现负库存，是否继续？", .stockShortRefusal = "”：不能领用！",
        .cancelRefusedByReturns = true, .cancelLog = "取消审核部门领用单：",
        .printHeader = PrintHeader::Department,
        .printLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                      "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id",
        .printLog = "打印部门领用单",
        .partnerRefusal = "请选择领用部门！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门领用查询”中取消审核！",
        .pendingSaveLog = "增加未审核部门领用单%1，共%2种商品",
        DEPT_QUERIES("1", "ly")};
    k << DocumentKind{
        .prefix = "LT", .flag = "lt", .name = "部门退回单", .family = KindFamily::Stock,
        .header = "jxc_bmlyd", .lines = "jxc_bmlysp", .sharedFlag = "ly_flag", .sharedFlagValue = -1,
        .status = "ly_status", .checker = "ly_checker", .checkDate = "ly_chkrq", .date = "ly_rq", .warehouse = "ck_sn",
        .department = "de_sn", .note = "ly_note", .lineQty = "ly_sl", .linePrice = "ly_dj", .lineAmount = "ly_zje",
        .totalSign = -1,
        .settlementLine = 10, .settledQty = {"l.ly_sl"}, .settledAmount = {"-1*h.ly_zje", false},
        .screenWord = "bmth", .callerWord = "bmth", .printWord = "LT", .templateBase = "bmth", .docTemplate = "bmthd",
        .templateCaption = "部门退回单", .listCaption = "部门退回",
        .module = "xsgl", .enterRight = 3, .approveRight = 4, .cancelRight = 9, .approverRight = {"xsgl", 12},
        .approveLog = "部门退回单%1通过审核，共%2种商品", SHORT_OUT,
        .cancelChecksStock = true, .returnsToSourceLine = true, .cancelLog = "取消审核部门退回单：",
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
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“部门退回查询”中取消审核！",
        .pendingSaveLog = "增加未审核部门退回单%1，共%2种商品",
        DEPT_QUERIES("-1", "lt")};
    k << DocumentKind{
        .prefix = "DB", .flag = "db", .name = "库存调拨单", .family = KindFamily::Stock,
        .header = "jxc_kcdbd", .lines = "jxc_dbsp",
        .status = "db_status", .checker = "db_checker", .checkDate = "db_chkrq", .date = "db_dbrq",
        .warehouse = "ck_out", .secondWarehouse = "ck_in", .note = "db_note",
        .lineQty = "db_sl", .linePrice = "db_dj", .lineAmount = "db_zje",
        // Stock only moves between warehouses: the history records no amount.
        .settlementLine = 5, .settledQty = {"l.db_sl"},
        .screenWord = "kcdb", .callerWord = "kcdb", .printWord = "kcdb", .templateBase = "kcdb", .docTemplate = "kcdbd",
        .templateCaption = "库存调拨单", .listCaption = "库存调拨",
        .module = "kcgl", .enterRight = 5, .approveRight = 6, .cancelRight = 9,
        SHORT_OUT,
        // The receiving warehouse gives the goods back: its stock is checked.
        .cancelChecksStock = true, .cancelRestoresCost = true, .cancelLog = "取消审核库存调拨单",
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
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！",
        .pendingSaveLog = "增加未审核库存调拨单%1，共%2种商品",
        TRANSFER_QUERIES};
    k << DocumentKind{
        .prefix = "PD", .flag = "pd", .name = "库存盘点单", .family = KindFamily::Stock,
        .header = "jxc_kcpd", .lines = "jxc_kcpdsp",
        .status = "pd_status", .checker = "pd_checker", .checkDate = "pd_chkrq", .date = "pd_rq", .warehouse = "ck_sn",
        .note = "pd_note", .lineQty = "pd_sl", .linePrice = "pd_dj", .lineAmount = "pd_zje",
        .qtyRule = QtyRule::ZeroOrAbove,
        // The header's two totals: counted and book quantity, the latter
        // standing as the history's amount.
        .settlementLine = 8, .settledQty = {"h.pd_sl", false}, .settledAmount = {"h.kc_sl", false},
        .screenWord = "kcpd", .callerWord = "kcpd", .printWord = "kcpd", .templateBase = "kcpd", .docTemplate = "kcpdd",
        .templateCaption = "库存盘点单", .listCaption = "库存盘点",
        .module = "kcgl", .enterRight = 1, .approveRight = 2, .cancelRight = 10,
        .approveLog = "库存盘点单通过%1审核，共%2个商品",
        .cancelLock = CancelLock::OwnStocktaking, .cancelQuestion = "您的操作将取消当前的单据，确认吗？",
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
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！",
        .pendingSaveLog = "增加库存盘点单%1，共%2种商品",
        // The difference cysl is never stored: counted less book quantity.
        .pendingListSql = "select a.*,a.pd_sl-a.kc_sl as cysl,c.ck_name from jxc_kcpd a join jxc_ckxx c on "
                          "a.ck_sn=c.ck_sn where a.pd_status=0 %scope% and a.gl_djh like :key order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from "
                           "jxc_kcpdsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id desc",
        .documentViewSql = "select a.*,a.gl_djh as djh,a.pd_rq as rq,a.pd_note as dnote,a.pd_sl-a.kc_sl as cysl,"
                           "c.ck_name from jxc_kcpd a join jxc_ckxx c on a.ck_sn=c.ck_sn where a.pd_status=1 %scope% "
                           "and a.pd_rq>=:from and a.pd_rq<=:to and a.gl_djh like :key order by a.gl_djh desc",
        .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from "
                             "jxc_kcpdsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by "
                             "a.id desc",
        // The detail view lists the lines of approved stocktakings, not the ledger.
        .detailViewSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,h.pd_rq,"
                         "h.pd_checker,h.pd_chkrq,c.ck_name from jxc_kcpdsp a join jxc_kcpd h on a.gl_djh=h.gl_djh "
                         "join jxc_goods b on a.g_sn=b.g_sn join jxc_ckxx c on h.ck_sn=c.ck_sn where h.pd_status=1 "
                         "%scope% and h.pd_rq>=:from and h.pd_rq<=:to and (b.g_sn like :key or b.g_jm like :key or "
                         "b.g_name like :key) order by a.gl_djh desc,a.id"};
    k << DocumentKind{
        .prefix = "BS", .flag = "bs", .name = "商品报损单", .family = KindFamily::Stock,
        .header = "jxc_bsd", .lines = "jxc_bssp",
        .status = "bs_status", .checker = "bs_checker", .checkDate = "bs_chkrq", .date = "bs_bsrq", .warehouse = "ck_sn",
        .note = "bs_note", .lineQty = "bs_sl", .linePrice = "bs_dj", .lineAmount = "bs_zje",
        .settlementLine = 6, .settledQty = {"l.bs_sl"}, .settledAmount = {"l.bs_zje"},
        .screenWord = "bsby", .callerWord = "bsby", .printWord = "spbs", .templateBase = "bsby", .docTemplate = "bsby",
        .docTemplateWithoutCost = "bsby2", .templateCaption = "商品报损报溢单",
        .module = "kcgl", .enterRight = 7, .approveRight = 8, .cancelRight = 11,
        .approveLog = "增加已审核商品报损单%1，共%2种商品",
        .cancelLog = "取消审核商品报损单",
        .printHeader = PrintHeader::LossOverflow,
        .printLines = "select a.bs_sl as sl,a.bs_dj as dj,a.bs_zje as zje,a.bs_note as dnote,a.gl_djh,b.g_name,"
                      "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bssp a,jxc_goods b where a.g_sn=b.g_sn "
                      "and a.gl_djh=? order by a.id",
        .printLog = "打印商品报损单",
        .numbering = Numbering::AlwaysToday,
        .pickRepeat = PickRepeat::Allow,
        .saveQuestionPending = LOSS_OVERFLOW_PENDING_QUESTION,
        .saveQuestionApprove = LOSS_OVERFLOW_APPROVE_QUESTION,
        .pendingSaveLog = "增加未审核商品报损单%1，共%2种商品",
        LOSS_OVERFLOW_QUERIES("bs", "bsd", "bssp", "bs_bsrq",
                              " and ((:pdonly='1' and coalesce(y.bs_note,'')='盘点库存报损') or "
                              "(:pdonly<>'1' and coalesce(y.bs_note,'')<>'盘点库存报损'))")};
    k << DocumentKind{
        .prefix = "BY", .flag = "by", .name = "商品报溢单", .family = KindFamily::Stock,
        .header = "jxc_byd", .lines = "jxc_bysp",
        .status = "by_status", .checker = "by_checker", .checkDate = "by_chkrq", .date = "by_byrq", .warehouse = "ck_sn",
        .note = "by_note", .lineQty = "by_sl", .linePrice = "by_dj", .lineAmount = "by_zje",
        .settlementLine = 7, .settledQty = {"l.by_sl"}, .settledAmount = {"l.by_zje"},
        .screenWord = "bsby", .callerWord = "bsby", .printWord = "spby", .templateBase = "bsby", .docTemplate = "bsby",
        .docTemplateWithoutCost = "bsby2", .templateCaption = "商品报损报溢单",
        .module = "kcgl", .enterRight = 7, .approveRight = 8, .cancelRight = 11,
        .approveLog = "增加已审核商品报溢单%1，共%2种商品",
        .cancelLog = "取消审核商品报溢单",
        .printHeader = PrintHeader::LossOverflow,
        .printLines = "select a.by_sl as sl,a.by_dj as dj,a.by_zje as zje,a.by_note as dnote,a.gl_djh,b.g_name,"
                      "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_bysp a,jxc_goods b where a.g_sn=b.g_sn "
                      "and a.gl_djh=? order by a.id",
        .printLog = "打印商品报溢单",
        .numbering = Numbering::AlwaysToday,
        .pickRepeat = PickRepeat::Allow,
        .saveQuestionPending = LOSS_OVERFLOW_PENDING_QUESTION,
        .saveQuestionApprove = LOSS_OVERFLOW_APPROVE_QUESTION,
        .pendingSaveLog = "增加未审核商品报溢单%1，共%2种商品",
        // Overflows found by a stocktaking are summed with the others.
        LOSS_OVERFLOW_QUERIES("by", "byd", "bysp", "by_byrq", "")};
    k << DocumentKind{
        .prefix = "XS", .flag = "xs", .name = "商品销售单", .family = KindFamily::Sales,
        .header = "jxc_lsxsd", .lines = "jxc_lsxssp",
        .status = "ls_status", .checker = "ls_checker", .checkDate = "ls_chkrq", .date = "ls_xsrq",
        .warehouse = "ck_sn", .note = "ls_note", .lineQty = "ls_sl", .linePrice = "ls_dj", .lineAmount = "ls_zje",
        .qtyRule = QtyRule::NotZero,
        .partner = &kCustomerSale, .totalSign = 1,
        .settlementLine = 3, .settledQty = {"l.ls_sl"}, .settledAmount = {"h.ls_yfje", false},
        .screenWord = "spxs", .callerWord = "xs", .printWord = "spxs", .templateBase = "spxs", .docTemplate = "spxs",
        .listCaption = "商品销售", .pendingListCaption = "待审核销售单",
        .module = "xsgl", .enterRight = 1, .approveRight = 2, .cancelRight = 12, .addGoodsRight = 17, .deleteRight = 18,
        .approverRight = {"xsgl", 8},
        .ledgerSelect = "'xs',b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name||coalesce(b.t_zp,''),d.g_jm,d.dw_name,b.ls_dj,b.ls_sl,"
                        "b.ls_zje,b.ls_zje-b.ls_zcb,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.ls_sl,"
                        "g.kh_address,0,b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.ls_cbj,"
                        "b.ls_zcb,b.t_zp",
        .saleCount = 1, .discountIsProfit = true, .quotesCustomer = true, .repairsSharedNumber = true,
        .approveLog = "审核销售单%1，共%2种商品",
        .stockShortQuestion = "”：销售将会出现负库存，是否继续？", .stockShortRefusal = "”：不能销售！",
        // A sale's cancellation asks nothing: it gives the goods back.
        .cancelQuestion = nullptr, .cancelLog = "取消审核商品销售单：", .deleteLog = "删除商品销售单：",
        .printHeader = PrintHeader::Customer,
        .printLines = "select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                      "a.ls_dj*a.ls_dzl as sj,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz from jxc_lsxssp a,jxc_goods b "
                      "where a.g_sn=b.g_sn and a.gl_djh=?",
        .printOrderParam = true, .printLog = "打印商品销售单",
        .totalExcludesDiscount = true,
        // A goods item may stand twice on a sale (sold and given), but is picked once per picking.
        .pickRepeat = PickRepeat::Refuse,
        .entryExtraSelect = "a.g_name||coalesce(b.t_zp,'') as zpname,b.ls_dj*b.ls_dzl as sj",
        .partnerRefusal = "请选择客户！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“商品销售查询”中取消审核！",
        .pendingSaveLog = "增加未审核销售单%1，共%2种商品",
        .pendingListSql =
            "select a.*,a.ls_yfje-a.ls_sfje-a.ls_yhje as wfje,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a "
            "left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d "
            "on a.u_sn=d.u_sn where a.ls_status=0 %scope% and (coalesce(b.kh_name,'') like :partner or "
            "a.kh_sn like :partner or coalesce(b.kh_jm,'') like :partner) and (a.gl_djh like :key or "
            "a.ls_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                           "b.g_sccs,b.g_kc,b.g_bz from jxc_lsxssp a left join jxc_goods b on a.g_sn=b.g_sn "
                           "where a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.gl_djh as djh,a.kh_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,a.ck_sn,"
            "(a.ls_yfje-a.ls_sfje-a.ls_yhje) as wfje,a.ls_yhje as yhje,a.ls_note as dnote,a.a_name,b.kh_name,"
            "b.kh_jm,a.ls_checker,a.ls_chkrq,c.ck_name,d.u_name from jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn "
            "join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.ls_status=1 %scope% "
            "and a.ls_xsrq>=:from and a.ls_xsrq<=:to and (b.kh_sn like :partner or b.kh_jm like :partner or "
            "b.kh_name like :partner) order by a.ls_xsrq desc,a.gl_djh desc",
        .documentDetailSql = "select *,case when gl_flag='xt' then -gl_sl else gl_sl end as sl,case when gl_flag='xt' "
                             "then -gl_zje else gl_zje end as zje from jxc_goodslist where gl_djh=:number order by id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.ls_sl) as sl,sum(l.ls_zje) as zje from jxc_lsxssp l,jxc_lsxsd d,jxc_khxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.ls_status=1 and d.ck_sn=c.ck_sn and d.kh_sn=e.kh_sn %scope% and "
            "d.ls_xsrq>=:from and d.ls_xsrq<=:to and (e.kh_name like :partner or e.kh_jm like :partner or "
            "e.kh_sn like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
        .summaryDetailSql =
            "select a.* from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and "
            "a.gl_flag='xs' %scope% and a.g_sn=:goods and (b.kh_name like :partner or b.kh_jm like :partner or "
            "b.kh_sn like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id",
        .detailViewSql =
            "select a.*,a.gl_lr as ml,case when a.gl_zje=0 then 0 else a.gl_lr*100/a.gl_zje end as mll from "
            "jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.gl_flag='xs' and a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn "
            "%scope% and (b.kh_name like :partner or b.kh_jm like :partner or b.kh_sn like :partner) and "
            "a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id"};
    k << DocumentKind{
        .prefix = "XT", .flag = "xt", .name = "顾客退货单", .family = KindFamily::Sales,
        .header = "jxc_xsthd", .lines = "jxc_xsthsp",
        .status = "th_status", .checker = "th_checker", .checkDate = "th_chkrq", .date = "th_xsrq",
        .warehouse = "ck_sn", .note = "th_note", .lineQty = "th_sl", .linePrice = "th_dj", .lineAmount = "th_zje",
        // A negative quantity gives goods out again, as a sale's takes them back.
        .qtyRule = QtyRule::NotZero,
        .partner = &kCustomerReturn, .totalSign = -1,
        .settlementLine = 4, .settledQty = {"l.th_sl"}, .settledAmount = {"-1*h.th_yfje", false},
        .screenWord = "xsth", .callerWord = "xsth", .printWord = "xsth", .templateBase = "xsth", .docTemplate = "xsth",
        .listCaption = "顾客退货",
        .module = "xsgl", .enterRight = 3, .approveRight = 4, .cancelRight = 13, .approverRight = {"xsgl", 8},
        .ledgerSelect = "'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,"
                        "b.th_zcb-b.th_zje,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.th_sl,g.kh_address,0,"
                        "b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.th_cbj,-1*b.th_zcb,null",
        .saleCount = 1, .repairsSharedNumber = true,
        .approveLog = "顾客退货单%1通过审核，共%2种商品", SHORT_OUT,
        // Cancelling takes the returned goods out again: the stock is
        // checked, and nothing else is asked.
        .cancelChecksStock = true, .cancelQuestion = nullptr, .cancelLog = "取消审核顾客退货单：",
        .deleteLog = "删除顾客退货单：",
        .printHeader = PrintHeader::Customer,
        .printLines = "select a.*," PRINT_GOODS " from jxc_xsthsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? "
                      "order by a.id",
        .printLog = "打印顾客退货单",
        .numbering = Numbering::AlwaysToday, .queryFromPreviousMonth = true, .totalExcludesDiscount = true,
        .pickRepeat = PickRepeat::Refuse,
        .partnerRefusal = "请选择客户！",
        .saveQuestionPending = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核"
                               "\r\n\r\n单据”面板中，进行修改及审核操作！",
        .saveQuestionApprove = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！",
        .pendingSaveLog = "增加未审核顾客退货单%1，共%2种商品",
        // Customer, warehouse and handler left-joined: a return whose rows
        // are gone is still listed, to be approved (and refused) or deleted.
        .pendingListSql =
            "select a.*,a.th_yfje-a.th_sfje as wfje,b.kh_name,c.ck_name,d.u_name from jxc_xsthd a left join jxc_khxx b "
            "on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where "
            "a.th_status=0 %scope% and (coalesce(b.kh_name,'') like :partner or a.kh_sn like :partner or "
            "coalesce(b.kh_jm,'') like :partner) and (a.gl_djh like :key or a.th_note like :key) order by a.gl_djh",
        .pendingLinesSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                           "jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentViewSql =
            "select a.*,a.gl_djh as djh,(-1*a.th_yfje)-(-1*a.th_sfje) as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as "
            "sfje,b.kh_name,b.kh_jm,'销售退货' as gtype,0 as yhje,c.ck_name,d.u_name from jxc_xsthd a join jxc_khxx b "
            "on a.kh_sn=b.kh_sn join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where "
            "a.th_status=1 %scope% and (a.gl_djh like :partner or b.kh_name like :partner or b.kh_jm like :partner) "
            "and a.th_xsrq>=:from and a.th_xsrq<=:to order by a.gl_djh desc",
        .documentDetailSql = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                             "jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .summaryViewSql =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.th_sl) as sl,sum(l.th_zje) as zje from jxc_xsthsp l,jxc_xsthd d,jxc_khxx e,"
            "jxc_ckxx c where l.gl_djh=d.gl_djh and d.th_status=1 and d.ck_sn=c.ck_sn and d.kh_sn=e.kh_sn %scope% and "
            "d.th_xsrq>=:from and d.th_xsrq<=:to and (d.gl_djh like :partner or e.kh_name like :partner or "
            "e.kh_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
        RETURN_LEDGER_VIEWS("xt")};
    return k;
}

// The partner of a registration of receivables or payables: the entry
// names him by code; each entry carries its own k_djtxt.
const PartnerAccount kCustomerEntry = {"k_ghskh", "jxc_khxx", "kh_sn",  "kh_name", "kh", nullptr,
                                       "k_yfje",  "k_sfje",   "k_yhje", "k_fkfs",  "kh_forbid"};
const PartnerAccount kSupplierEntry = {"k_ghskh", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs", nullptr,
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
    k << DocumentKind{
        .prefix = "JG", .flag = "jg", .name = "生产加工单", .family = KindFamily::Stock,
        .header = "jxc_scjgd", .lines = "jxc_scjgdlb", .secondLines = "jxc_scjgdpl",
        .status = "jg_status", .checker = "jg_checker", .checkDate = "jg_chkrq", .date = "jg_scrq", .warehouse = "ck_sn",
        .department = "de_sn", .note = "jg_note", .lineQty = "jg_sl", .linePrice = "jg_cb", .lineAmount = "jg_zcb",
        .settlementLine = 13, .settledQty = {"l.jg_sl"}, .settledAmount = {"l.jg_zcb"}};
    // Plans are numbered by no rule of this program: no prefix.
    k << DocumentKind{
        .name = "生产计划单", .family = KindFamily::Stock,
        .header = "jxc_plan", .lines = "jxc_planlb", .secondLines = "jxc_planpl",
        .status = "jg_status", .checker = "jg_checker", .checkDate = "jg_chkrq", .date = "jg_rq",
        .department = "de_sn", .note = "jg_note", .lineQty = "jg_sl", .linePrice = "jg_cb", .lineAmount = "jg_zcb",
        .settlementLine = 14, .settledQty = {"l.jg_sl"}, .settledAmount = {"l.jg_zcb"}};
    k << registration({.prefix = "YS", .name = "应收款", .partner = &kCustomerEntry, .templateBase = "ysk",
                       .enterRight = 1, .approveRight = 7, .approveLog = "审核应收款，客户：",
                       .cancelQuestion = "您确定要取消审核该应收款信息吗！", .cancelLog = "取消审核应收款，客户：",
                       .entryAmount = "k_yfje", .entryText = "增加应收款", .entrySettlement = "应收款", .entryFlag = 1});
    k << registration({.prefix = "SK", .name = "收款", .partner = &kCustomerEntry, .templateBase = "sk",
                       .enterRight = 2, .approveRight = 8, .approveLog = "审核收款，客户：",
                       .cancelQuestion = "您确定要取消审核该收款信息吗！", .cancelLog = "取消审核收款，客户：",
                       .entryAmount = "k_sfje", .entryText = "收款", .entrySettlement = "", .entryFlag = -1});
    k << registration({.prefix = "YF", .name = "应付款", .partner = &kSupplierEntry, .templateBase = "yfk",
                       .enterRight = 4, .approveRight = 9, .approveLog = "审核应付款，供货商：",
                       .cancelQuestion = "您确定要取消审核该应付款信息吗！", .cancelLog = "取消审核应付款，供货商：",
                       .entryAmount = "k_yfje", .entryText = "增加应付款", .entrySettlement = "应付款", .entryFlag = 1});
    k << registration({.prefix = "FK", .name = "付款", .partner = &kSupplierEntry, .templateBase = "fk",
                       .enterRight = 5, .approveRight = 10, .approveLog = "审核付款，供货商：",
                       .cancelQuestion = "您确定要取消审核该付款信息吗！", .cancelLog = "取消审核付款，供货商：",
                       .entryAmount = "k_sfje", .entryText = "付款", .entrySettlement = "", .entryFlag = -1});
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
