/*
 * Supplies the statements for customer returns. Those over the return's own tables are written out
 * here, and the two ledger views are added afterwards by the helper shared with purchase returns.
 */
#include "kindqueries.h"

// The struct is filled in two steps and returned by value, so a caller gets its own complete set.
KindQueries customerReturnQueries()
{
    // The pending list compares :partner with the return's own kh_sn, so a return whose customer
    // row is gone can still be found by code. The open amount changes sign between the lists: 80
    // due and 50 paid give wfje 30 while pending, but -80 less -50, so -30, in the document view.
    KindQueries q = {
        // Customer, warehouse and handler left-joined: a return whose rows
        // are gone is still listed, to be approved (and refused) or deleted.
        .pendingList =
            "select a.*,a.th_yfje-a.th_sfje as wfje,b.kh_name,c.ck_name,d.u_name from jxc_xsthd a left join jxc_khxx b "
            "on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where "
            "a.th_status=0 %scope% and (coalesce(b.kh_name,'') like :partner or a.kh_sn like :partner or "
            "coalesce(b.kh_jm,'') like :partner) and (a.gl_djh like :key or a.th_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                        "jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentView =
            "select a.*,a.gl_djh as djh,(-1*a.th_yfje)-(-1*a.th_sfje) as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as "
            "sfje,b.kh_name,b.kh_jm,'销售退货' as gtype,0 as yhje,c.ck_name,d.u_name from jxc_xsthd a join jxc_khxx b "
            "on a.kh_sn=b.kh_sn join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where "
            "a.th_status=1 %scope% and (a.gl_djh like :partner or b.kh_name like :partner or b.kh_jm like :partner) "
            "and a.th_xsrq>=:from and a.th_xsrq<=:to order by a.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from "
                          "jxc_xsthsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .summaryView =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.th_sl) as sl,sum(l.th_zje) as zje from jxc_xsthsp l,jxc_xsthd d,jxc_khxx e,"
            "jxc_ckxx c where l.gl_djh=d.gl_djh and d.th_status=1 and d.ck_sn=c.ck_sn and d.kh_sn=e.kh_sn %scope% and "
            "d.th_xsrq>=:from and d.th_xsrq<=:to and (d.gl_djh like :partner or e.kh_name like :partner or "
            "e.kh_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
    };
    // Comes after the initializer, which leaves the summary detail and the detail view empty; "xt"
    // picks the ledger rows of customer returns.
    setReturnLedgerViews(q, "xt");
    return q;
}
