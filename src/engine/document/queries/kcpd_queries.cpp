/*
 * Builds the statements for stocktakings, working out the difference in each select from the
 * counted and the book quantity. Headers and lines both carry these two quantities, so the same
 * expression serves documents and single lines.
 */
#include "kindqueries.h"

// The difference cysl is never stored: counted less book quantity. The
// views have no summary.
KindQueries stocktakingQueries()
{
    // A count of 8 against a book quantity of 10 gives cysl -2, a shortage. The summary fields are
    // not named here and stay empty strings through their defaults. The line lists keep a line
    // whose goods row is gone, but the detail view joins goods strictly, as its key is matched
    // against them.
    return {
        .pendingList = "select a.*,a.pd_sl-a.kc_sl as cysl,c.ck_name from jxc_kcpd a join jxc_ckxx c on "
                       "a.ck_sn=c.ck_sn where a.pd_status=0 %scope% and a.gl_djh like :key order by a.gl_djh",
        .pendingLines = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from "
                        "jxc_kcpdsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by a.id desc",
        .documentView = "select a.*,a.gl_djh as djh,a.pd_rq as rq,a.pd_note as dnote,a.pd_sl-a.kc_sl as cysl,"
                        "c.ck_name from jxc_kcpd a join jxc_ckxx c on a.ck_sn=c.ck_sn where a.pd_status=1 %scope% "
                        "and a.pd_rq>=:from and a.pd_rq<=:to and a.gl_djh like :key order by a.gl_djh desc",
        .documentDetail = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl from "
                          "jxc_kcpdsp a left join jxc_goods b on a.g_sn=b.g_sn where a.gl_djh=:number order by "
                          "a.id desc",
        // The detail view lists the lines of approved stocktakings, not the ledger.
        .detailView = "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,a.pd_sl-a.kc_sl as cysl,h.pd_rq,"
                      "h.pd_checker,h.pd_chkrq,c.ck_name from jxc_kcpdsp a join jxc_kcpd h on a.gl_djh=h.gl_djh "
                      "join jxc_goods b on a.g_sn=b.g_sn join jxc_ckxx c on h.ck_sn=c.ck_sn where h.pd_status=1 "
                      "%scope% and h.pd_rq>=:from and h.pd_rq<=:to and (b.g_sn like :key or b.g_jm like :key or "
                      "b.g_name like :key) order by a.gl_djh desc,a.id",
    };
}
