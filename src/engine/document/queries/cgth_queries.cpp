/*
 * Supplies the statements for purchase returns, in two steps. The list, document and summary
 * statements are written out here over the return's own tables, then a shared helper fills in the
 * two views that read the ledger.
 */
#include "kindqueries.h"

// In the pending list :partner is compared with the supplier's name, ghs_jm and code; in the
// approved views the document number takes the place of the code.
KindQueries purchaseReturnQueries()
{
    // The amounts due and paid are shown negated, the open amount is not: 80 due and 50 paid give
    // yfje -80, sfje -50 and wfje 30. The summary detail and the detail view are still empty after
    // this initializer.
    KindQueries q = {
        .pendingList =
            "select a.*,b.ghs_name,a.th_yfje-a.th_sfje as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,c.ck_name,"
            "d.u_name from jxc_thd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.th_status=0 and "
            "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn %scope% and (b.ghs_name like :partner or b.ghs_jm like :partner or "
            "b.ghs_sn like :partner) and (a.gl_djh like :key or a.th_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                        "from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .documentView =
            "select a.*,a.gl_djh as djh,a.th_yfje-a.th_sfje as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,"
            "b.ghs_name,b.ghs_jm,'采购退货' as gtype,0 as yhje,c.ck_name,d.u_name from jxc_thd a,jxc_ghsxx b,"
            "jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn and a.th_status=1 and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn "
            "%scope% and (a.gl_djh like :partner or b.ghs_name like :partner or b.ghs_jm like :partner) and "
            "a.th_thrq>=:from and a.th_thrq<=:to order by a.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz "
                          "from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .summaryView =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.th_sl) as sl,sum(l.th_zje) as zje from jxc_thsp l,jxc_thd d,jxc_ghsxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.th_status=1 and d.ck_sn=c.ck_sn and d.ghs_sn=e.ghs_sn %scope% and "
            "d.th_thrq>=:from and d.th_thrq<=:to and (d.gl_djh like :partner or e.ghs_name like :partner or "
            "e.ghs_jm like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
    };
    // Has to follow the initializer, which sets the whole struct; the call then writes just the
    // two ledger fields, for rows flagged ct.
    setReturnLedgerViews(q, "ct");
    return q;
}
