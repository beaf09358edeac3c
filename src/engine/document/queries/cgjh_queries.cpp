/*
 * Supplies the statements for listing pending purchase receipts and querying approved ones. The
 * pending list, document view and summary read the receipt's own tables, while the document's
 * lines, the summary detail and the detail view come from the ledger jxc_goodslist. Supplier,
 * warehouse and handler are joined strictly where they are used, so a row without its match is
 * left out.
 */
#include "kindqueries.h"

// Takes no arguments, as these tables hold no second kind to tell apart by a flag. In each
// statement with %scope% the warehouse has to stay alias c, also inside the summary's subquery.
KindQueries purchaseReceiptQueries()
{
    // The open amount wfje is what is due less what was paid and the discount: 100 due, 60 paid
    // and 5 off leave 35. The summary filters by supplier before it groups, so a sum holds just
    // the matching suppliers' receipts. The detail view takes cj rows alone and skips those with
    // an empty document number.
    return {
        .pendingList =
            "select a.*,a.j_yfje-a.j_sfje-a.j_yhje as wfje,b.ghs_name,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_status=0 "
            "%scope% and (b.ghs_name like :partner or b.ghs_jm like :partner or b.ghs_sn like :partner) and "
            "(a.gl_djh like :key or c.ck_name like :key or c.ck_sn like :key or a.j_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                        "from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .documentView =
            "select a.gl_djh as djh,a.ghs_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,a.ck_sn,"
            "(a.j_yfje-a.j_sfje-a.j_yhje) as wfje,a.j_yhje as yhje,'采购入库' as zflx,a.j_note as dnote,a.a_name,"
            "b.ghs_name,b.ghs_jm,'1' as dsort,a.j_checker,a.j_chkrq,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.j_status=1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn "
            "%scope% and a.j_jhrq>=:from and a.j_jhrq<=:to and (b.ghs_sn like :partner or b.ghs_name like :partner "
            "or b.ghs_jm like :partner) order by a.j_jhrq desc,a.gl_djh desc",
        .documentDetail = "select *,gl_sl as sl,gl_zje as zje from jxc_goodslist where gl_djh=:number order by id",
        .summaryView =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.jh_sl) as sl,sum(l.jh_zje) as zje from jxc_jhsp l,jxc_jhd d,jxc_ghsxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.j_status=1 and d.ck_sn=c.ck_sn and d.ghs_sn=e.ghs_sn %scope% and "
            "d.j_jhrq>=:from and d.j_jhrq<=:to and (e.ghs_sn like :partner or e.ghs_name like :partner or "
            "e.ghs_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.g_sn",
        // Receipts and returns alike: what the goods item came and went by.
        .summaryDetail =
            "select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and "
            "(a.gl_flag='cj' or a.gl_flag='ct') %scope% and a.g_sn=:goods and (b.ghs_sn like :partner or "
            "b.ghs_name like :partner or b.ghs_jm like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to "
            "order by a.id",
        .detailView =
            "select a.* from jxc_goodslist a,jxc_ghsxx b,jxc_ckxx c where a.gl_flag='cj' and a.ghs_sn=b.ghs_sn and "
            "a.ck_sn=c.ck_sn %scope% and a.gl_djh<>'' and (b.ghs_sn like :partner or b.ghs_name like :partner or "
            "b.ghs_jm like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id",
    };
}
