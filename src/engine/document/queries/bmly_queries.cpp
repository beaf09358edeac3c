/*
 * Builds the list and query statements for two kinds of document that share one header table and
 * one line table, told apart by ly_flag. The pending list and the document view read headers
 * through one common set of joins. The summary and its detail start from the lines, while the
 * detail view reads the ledger jxc_goodslist, where ledgerFlag picks the kind. Status 0 marks what
 * the pending list shows, status 1 what the query views show.
 */
#include "kindqueries.h"

// The header's department, warehouse and handler left-joined, so that a
// document whose rows are gone can still be listed, approved (and refused
// with a notice naming the row) or deleted. The department combo filters on
// de_sn (ghs_sn in the ledger).
KindQueries deptQueries(int flag, const char *ledgerFlag)
{
    // The flag goes into the text as a number and not as a marker, so it adds no bound parameter:
    // -1 gives "a.ly_flag=-1".
    const QString f = QString::number(flag);
    // The lines are summed per document before the join, so a header stays one row: lines of 3 and
    // 4 give one row with zsl 7, and a document without lines has a null zsl. The warehouse must
    // keep alias c for %scope%, and the trailing space parts the joins from the "where" that
    // follows.
    const QString headerJoins =
        "from jxc_bmlyd a left join jxc_dept g on g.de_sn=a.de_sn left join jxc_ckxx c on c.ck_sn=a.ck_sn "
        "left join jxc_user f on f.u_sn=a.u_sn "
        "left join (select gl_djh,sum(ly_sl) as zsl from jxc_bmlysp group by gl_djh) d on d.gl_djh=a.gl_djh ";
    // The summary groups by goods item and department, so goods issued to two departments give two
    // rows; min() is there because de_name is not grouped by. The summary detail must repeat the
    // summary's flag, status, date and warehouse conditions, or its lines no longer add up to the
    // row. Both join the warehouse strictly, unlike the document lists.
    return {
        .pendingList = "select a.*,a.ly_zje as zje,g.de_name,c.ck_name,f.u_name,d.zsl " + headerJoins +
                       "where a.ly_status=0 and a.ly_flag=" + f +
                       " %scope% and (a.gl_djh like :key or "
                       "a.ly_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,b.g_bz from jxc_bmlysp a "
                        "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentView = "select a.*,a.gl_djh as djh,a.ly_rq as rq,a.ly_zje as zje,a.ly_note as dnote,g.de_name,"
                        "c.ck_name,f.u_name,d.zsl " +
                        headerJoins + "where a.ly_status=1 and a.ly_flag=" + f +
                        " %scope% and a.ly_rq>=:from and a.ly_rq<=:to and (:deptfilter='' or a.de_sn=:deptfilter) and "
                        "a.gl_djh like :key order by a.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp a left join jxc_goods b "
                          "on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .summaryView = "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.de_sn,b.de_name,b.sl,"
                       "b.zje from jxc_goods a,(select l.g_sn,h.de_sn,min(g.de_name) as de_name,sum(l.ly_sl) as sl,"
                       "sum(l.ly_zje) as zje from jxc_bmlysp l join jxc_bmlyd h on l.gl_djh=h.gl_djh join jxc_ckxx c "
                       "on h.ck_sn=c.ck_sn left join jxc_dept g on g.de_sn=h.de_sn where h.ly_status=1 and h.ly_flag=" +
                       f +
                       " %scope% and h.ly_rq>=:from and h.ly_rq<=:to and (:deptfilter='' or h.de_sn=:deptfilter) "
                       "group by l.g_sn,h.de_sn) b where a.g_sn=b.g_sn and (a.g_sn like :key or a.g_name like :key or "
                       "a.g_jm like :key) order by b.de_sn,a.g_sn",
        .summaryDetail = "select l.*,h.ly_rq,h.ly_note,h.ly_checker,h.ly_chkrq,g.de_name,c.ck_name,f.u_name from "
                         "jxc_bmlysp l join jxc_bmlyd h on l.gl_djh=h.gl_djh join jxc_ckxx c on h.ck_sn=c.ck_sn left "
                         "join jxc_dept g on g.de_sn=h.de_sn left join jxc_user f on f.u_sn=h.u_sn where h.ly_status=1 "
                         "and h.ly_flag=" +
                         f +
                         " %scope% and l.g_sn=:goods and h.de_sn=:department and h.ly_rq>=:from "
                         "and h.ly_rq<=:to order by l.id",
        .detailView = QString("select a.* from jxc_goodslist a,jxc_ckxx c where a.gl_flag='") + ledgerFlag +
                      "' and a.ck_sn=c.ck_sn %scope% and (:deptfilter='' or a.ghs_sn=:deptfilter) and (a.g_sn like "
                      ":key or a.g_name like :key or a.g_jm like :key) and a.gl_kdrq>=:from and a.gl_kdrq<=:to "
                      "order by a.id desc",
    };
}
