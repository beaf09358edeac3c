/*
 * Supplies the statements for sales. The pending list, document view and summary read the sale's
 * own tables, while the lines of an approved sale, the summary detail and the detail view read the
 * ledger, where the customer's code is matched against ghs_sn. Pending sales are joined loosely
 * and approved ones strictly to their customer and warehouse.
 */
#include "kindqueries.h"

// Pending and approved lines come from different tables, so a column added to one list is not in
// the other by itself.
KindQueries saleQueries()
{
    // In the pending list coalesce turns a missing customer's name into '', which a pattern of
    // just % still matches; null would match nothing. The goods name needs it too, as appending a
    // null t_zp would make the whole name null. A document's xt rows are negated, so -2 shows as
    // 2. In the detail view mll is gl_lr as a percentage of the amount, 30 on 120 giving 25, and 0
    // for a zero amount, which avoids a division by zero.
    return {
        .pendingList = "select a.*,a.ls_yfje-a.ls_sfje-a.ls_yhje as wfje,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a "
                       "left join jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d "
                       "on a.u_sn=d.u_sn where a.ls_status=0 %scope% and (coalesce(b.kh_name,'') like :partner or "
                       "a.kh_sn like :partner or coalesce(b.kh_jm,'') like :partner) and (a.gl_djh like :key or "
                       "a.ls_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                        "b.g_sccs,b.g_kc,b.g_bz from jxc_lsxssp a left join jxc_goods b on a.g_sn=b.g_sn "
                        "where a.gl_djh=:number order by a.id",
        .documentView =
            "select a.gl_djh as djh,a.kh_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,a.ls_sfje as sfje,a.ck_sn,"
            "(a.ls_yfje-a.ls_sfje-a.ls_yhje) as wfje,a.ls_yhje as yhje,a.ls_note as dnote,a.a_name,b.kh_name,"
            "b.kh_jm,a.ls_checker,a.ls_chkrq,c.ck_name,d.u_name from jxc_lsxsd a join jxc_khxx b on a.kh_sn=b.kh_sn "
            "join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.ls_status=1 %scope% "
            "and a.ls_xsrq>=:from and a.ls_xsrq<=:to and (b.kh_sn like :partner or b.kh_jm like :partner or "
            "b.kh_name like :partner) order by a.ls_xsrq desc,a.gl_djh desc",
        .documentDetail = "select *,case when gl_flag='xt' then -gl_sl else gl_sl end as sl,case when gl_flag='xt' "
                          "then -gl_zje else gl_zje end as zje from jxc_goodslist where gl_djh=:number order by id",
        .summaryView =
            "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,"
            "(select l.g_sn,sum(l.ls_sl) as sl,sum(l.ls_zje) as zje from jxc_lsxssp l,jxc_lsxsd d,jxc_khxx e,jxc_ckxx c "
            "where l.gl_djh=d.gl_djh and d.ls_status=1 and d.ck_sn=c.ck_sn and d.kh_sn=e.kh_sn %scope% and "
            "d.ls_xsrq>=:from and d.ls_xsrq<=:to and (e.kh_name like :partner or e.kh_jm like :partner or "
            "e.kh_sn like :partner) group by l.g_sn) b where a.g_sn=b.g_sn order by a.id",
        .summaryDetail =
            "select a.* from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and "
            "a.gl_flag='xs' %scope% and a.g_sn=:goods and (b.kh_name like :partner or b.kh_jm like :partner or "
            "b.kh_sn like :partner) and a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id",
        .detailView = "select a.*,a.gl_lr as ml,case when a.gl_zje=0 then 0 else a.gl_lr*100/a.gl_zje end as mll from "
                      "jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.gl_flag='xs' and a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn "
                      "%scope% and (b.kh_name like :partner or b.kh_jm like :partner or b.kh_sn like :partner) and "
                      "a.gl_kdrq>=:from and a.gl_kdrq<=:to order by a.id",
    };
}
