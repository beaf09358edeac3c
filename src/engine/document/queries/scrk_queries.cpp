/*
 * Builds the statements for two kinds of production document kept in the same tables and told
 * apart by sc_flag. Pending documents are read with loose joins, approved ones with strict joins.
 * The summary and its detail work from the lines, and the detail view from the ledger, where the
 * department's code is matched against ghs_sn.
 */
#include "kindqueries.h"

// The flag and ledgerFlag must belong to the same kind: the first selects the documents, the
// second the ledger rows of the detail view.
KindQueries productionQueries(int flag, const char *ledgerFlag, const char *word)
{
    // Written into the SQL as a plain number, so it takes no place among the bound parameters.
    const QString f = QString::number(flag);
    // Decoded as UTF-8 because the word may be Chinese. It ends up between single quotes in the
    // SQL, so it must not hold a quote itself.
    const QString w = QString::fromUtf8(word);
    // Quantities are multiplied by sc_flag, so a line with flag -1 and quantity -5 counts as 5.
    // The document view joins the sums per document strictly: an approved document without lines
    // has no sum and is not shown, whereas the pending list would show it. In the summary detail
    // sczje comes from the header, so lines of one document repeat the same amount and it must not
    // be added up.
    return {
        .pendingList = "select a.*,e.de_name,c.ck_name,d.u_name from jxc_scrkd a left join jxc_dept e on a.de_sn=e.de_sn "
                       "left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on a.u_sn=d.u_sn where a.sc_status=0 and "
                       "a.sc_flag=" +
                       f + " %scope% and (a.gl_djh like :key or a.sc_note like :key) order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sccs,b.g_bz from jxc_scrksp a "
                        "left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id",
        .documentView = "select a.*,a.gl_djh as djh,g.de_name,e.zsl,a.sc_sfje as zje,'" + w +
                        "' as scnote,c.ck_name,d.u_name "
                        "from jxc_scrkd a,jxc_dept g,jxc_ckxx c,jxc_user d,(select gl_djh,sum(sc_flag*sc_sl) as zsl from "
                        "jxc_scrksp group by gl_djh) e where a.de_sn=g.de_sn and a.sc_status=1 and a.gl_djh=e.gl_djh and "
                        "a.sc_flag=" +
                        f +
                        " and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn %scope% and a.sc_rq>=:from and a.sc_rq<=:to "
                        "and (:deptfilter='' or a.de_sn=:deptfilter) and a.gl_djh like :key "
                        "order by a.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_scrksp a,jxc_goods b "
                          "where a.g_sn=b.g_sn and a.gl_djh=:number order by a.id",
        .summaryView =
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,g.de_name,b.de_sn,b.zsl,b.zje "
            "from jxc_goods a,(select m.g_sn,n.de_sn,sum(m.sc_flag*m.sc_sl) as zsl,sum(m.sc_flag*m.sc_zje) as zje "
            "from jxc_scrksp m,jxc_scrkd n,jxc_ckxx c where m.gl_djh=n.gl_djh and n.sc_flag=" +
            f +
            " and n.sc_status=1 "
            "and n.ck_sn=c.ck_sn %scope% and n.sc_rq>=:from and n.sc_rq<=:to group by m.g_sn,n.de_sn) b,jxc_dept g "
            "where a.g_sn=b.g_sn and b.de_sn=g.de_sn and (:deptfilter='' or b.de_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by b.de_sn,a.g_sn",
        // Exactly the lines the summary row adds up: approved, of its
        // goods item and department.
        .summaryDetail =
            "select a.*,b.sc_rq,b.sc_note,e.de_name,b.de_sn,b.sc_checker,b.sc_chkrq,a.sc_flag*a.sc_sl as scsl,"
            "b.sc_sfje as sczje,c.ck_name,d.u_name from jxc_scrksp a,jxc_scrkd b,jxc_ckxx c,jxc_user d,jxc_dept e "
            "where a.gl_djh=b.gl_djh and b.sc_flag=" +
            f +
            " and b.sc_status=1 and b.de_sn=e.de_sn and b.ck_sn=c.ck_sn and "
            "b.u_sn=d.u_sn %scope% and a.g_sn=:goods and b.de_sn=:department and b.sc_rq>=:from and b.sc_rq<=:to order by a.id",
        .detailView =
            "select a.*,'" + w + "' as scnote from jxc_goodslist a,jxc_ckxx c where a.gl_flag='" + ledgerFlag +
            "' and "
            "a.ck_sn=c.ck_sn %scope% and a.gl_kdrq>=:from and a.gl_kdrq<=:to and (:deptfilter='' or a.ghs_sn=:deptfilter) "
            "and (a.g_sn like :key or a.g_name like :key or a.g_jm like :key) order by a.id desc",
    };
}
