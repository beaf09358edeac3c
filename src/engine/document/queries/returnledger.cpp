/*
 * Fills the two ledger views of a return from one shared select.
 */
#include "kindqueries.h"

void setReturnLedgerViews(KindQueries &q, const char *ledgerFlag)
{
    // A ledger quantity of -3 shows as sl 3. No order here, so that the goods condition can still
    // be appended.
    const QString rows = QString("select a.*,(-1*a.gl_sl) as sl,(-1*a.gl_zje) as zje from jxc_goodslist a,jxc_ckxx c "
                                 "where a.gl_flag='") +
                         ledgerFlag +
                         "' and a.ck_sn=c.ck_sn %scope% and (a.gl_djh like :partner or a.ghs_name like :partner) and "
                         "a.gl_kdrq>=:from and a.gl_kdrq<=:to";
    q.summaryDetail = rows + " and a.g_sn=:goods order by a.id";
    q.detailView = rows + " order by a.id";
}
