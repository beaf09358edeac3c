/*
 * Reads the whole goods category table into a flat list; nesting is left to the caller, through
 * key and pid.
 */
#include "goodsclassrows.h"

#include <QSqlQuery>

#include "datamodule.h"

QList<GoodsClassRow> loadGoodsClassRows(GoodsClassOrder order)
{
    // The id after gc_key gives rows with equal keys a fixed order. The column order here must
    // match the value indexes below.
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select id,gc_key,gc_pid,gc_cid,gc_sn,gc_name,gc_jm from jxc_goodsclass order by ") +
        (order == GoodsClassOrder::ById ? QStringLiteral("id") : QStringLiteral("gc_key,id")));
    QList<GoodsClassRow> rows;
    while (q.next()) {
        GoodsClassRow r;
        r.id = q.value(0).toLongLong();
        r.key = q.value(1).toInt();
        r.pid = q.value(2).toInt();
        r.cid = q.value(3).toInt();
        r.sn = db::valueText(q.value(4));
        r.name = db::valueText(q.value(5));
        r.jm = db::valueText(q.value(6));
        rows.append(r);
    }
    q.finish();
    return rows;
}
