/*
 * Builds the print select, whose inner join drops lines without a goods row.
 */
#include "kindqueries.h"

QString printLinesWithGoods(const char *lineTable, const char *condition)
{
    return QString("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz from ") +
           lineTable + " a,jxc_goods b where a.g_sn=b.g_sn " + condition;
}
