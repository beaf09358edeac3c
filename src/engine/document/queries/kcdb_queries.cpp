/*
 * Builds the statements for transfers between two warehouses. The join, filter and line column
 * texts are written once and pasted into the statements, which therefore have to name the transfer
 * header h and, where line columns are used, the lines l. All the approved views read the
 * transfer's own tables and not the ledger.
 */
#include "kindqueries.h"

// The issuing warehouse c (the binding's), the receiving one i and the
// handler f left-joined, so that a transfer whose rows are gone can still be
// listed. The advanced query narrows the views to an issuing and a
// receiving warehouse and a handler.
KindQueries transferQueries()
{
    // The same warehouse table is joined twice, under c and i. %scope% works on c, so swapping the
    // two aliases would bind transfers by where they arrive. The text ends in a space because
    // "where" follows at once.
    const QString joins = "left join jxc_ckxx c on c.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in left join "
                          "jxc_user f on f.u_sn=h.u_sn ";
    // Starts without "and" and ends in a space, so the statement before it supplies the "and" and
    // an "order by" or "group by" can follow directly. An empty choice switches its condition off:
    // with only :ckfilter set, transfers from that warehouse to any other are found.
    const QString filters = "h.db_dbrq>=:from and h.db_dbrq<=:to and (:ckfilter='' or h.ck_out=:ckfilter) and "
                            "(:ck2filter='' or h.ck_in=:ck2filter) and (:userfilter='' or h.u_sn=:userfilter) ";
    // Shared by the summary detail and the detail view; the latter goes on with a comma and the
    // goods columns, so no comma may stand at the end here.
    const QString lineColumns =
        "l.id,l.gl_djh,l.g_sn,l.db_sl,l.db_dj,l.db_sj,l.db_zje,h.db_dbrq,h.db_note,h.db_checker,h.db_chkrq,h.a_name,"
        "h.ck_out,h.ck_in,h.u_sn,c.ck_name as dcck,i.ck_name as drck,f.u_name ";
    // The pending key is also tried on the code, ck_jm and name of both warehouses. The summary
    // adds up per goods item before it joins the goods, so lines of 4 and 6 show as 10; that join
    // is strict, while the detail view keeps a line whose goods row is gone.
    return {
        .pendingList = "select h.*,c.ck_name as dcck,i.ck_name as drck,f.u_name from jxc_kcdbd h " + joins +
                       "where h.db_status=0 %scope% and (h.gl_djh like :key or h.db_note like :key or h.ck_out like "
                       ":key or h.ck_in like :key or c.ck_jm like :key or i.ck_jm like :key or c.ck_name like :key or "
                       "i.ck_name like :key) order by h.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_dbsp a "
                        "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentView = "select h.*,h.gl_djh as djh,h.db_dbrq as rq,h.db_note as dnote,c.ck_name as dcck,i.ck_name as "
                        "drck,f.u_name from jxc_kcdbd h " +
                        joins + "where h.db_status=1 %scope% and " + filters + "order by h.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_dbsp a left join jxc_goods b "
                          "on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .summaryView = "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from "
                       "jxc_goods a,(select l.g_sn,sum(l.db_sl) as sl,sum(l.db_zje) as zje from jxc_dbsp l join "
                       "jxc_kcdbd h on l.gl_djh=h.gl_djh " +
                       joins + "where h.db_status=1 %scope% and " + filters +
                       "group by l.g_sn) b where a.g_sn=b.g_sn order by a.g_sn",
        .summaryDetail = "select " + lineColumns + "from jxc_dbsp l join jxc_kcdbd h on l.gl_djh=h.gl_djh " + joins +
                         "where h.db_status=1 %scope% and l.g_sn=:goods and " + filters + "order by h.id desc,l.id",
        .detailView = "select " + lineColumns +
                      ",d.g_name,d.dw_name,d.gg_name,d.color_name from jxc_dbsp l "
                      "join jxc_kcdbd h on l.gl_djh=h.gl_djh left join jxc_goods d on d.g_sn=l.g_sn " +
                      joins + "where h.db_status=1 %scope% and " + filters + "order by h.id desc,l.id",
    };
}
