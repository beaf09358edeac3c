/*
 * Builds the statements of two kinds of document whose tables have the same shape but differ in
 * column prefix. The pending list is put together from both kinds whatever the arguments say,
 * while the other statements are for the one kind whose names are passed in. Columns are renamed
 * to common names such as rq, sl, dj, zje and dnote, so a reader of the results need not know the
 * prefix. The approved views take their warehouse and handler conditions from one helper.
 */
#include "kindqueries.h"

// One screen serves the loss (BS) and the overflow (BY), so one pending list
// of both kinds (a union; the date stands under both kinds' column names, so
// the pending tab reads it by the selected document's kind) and query views
// over the kind chosen there. Warehouse, handler and goods are left-joined:
// nothing pending is listed without its lines. :ckfilter and :userfilter
// are the advanced query's warehouse and handler ('' for all).
namespace {
// One half of the pending union. A union matches columns by position, so both halves come from
// this one function and cannot drift apart in number or order. The word is put in as the constant
// column djlx, which tells the kinds apart in the merged list.
QString pendingHalf(const QString &p, const QString &header, const QString &date, const char *word)
{
    // With p "bs" this reads a.bs_note and a.bs_status. The two key conditions stand in brackets,
    // as "and" binds tighter than "or" and a note match would otherwise let approved documents in.
    // No order is given here, because it belongs after the whole union.
    return "select a.gl_djh,a." + date + " as rq,a." + date + " as bs_bsrq,a." + date + " as by_byrq,a." + p +
           "_note as dnote,a.a_name,c.ck_name,f.u_name,'" + QString::fromUtf8(word) + "' as djlx,a.ck_sn,a.u_sn from " +
           header + " a left join jxc_ckxx c on c.ck_sn=a.ck_sn left join jxc_user f on f.u_sn=a.u_sn where a." + p +
           "_status=0 %scope% and (a.gl_djh like :key or a." + p + "_note like :key)";
}

// The conditions for the chosen warehouse and handler, to be appended to a where clause that
// already has a condition, since the text starts with "and". The alias must be that of the header
// table: "a" in most views, "y" inside the summary.
QString filters(const char *alias)
{
    // An empty filter makes the first comparison true and so lets all rows through. The chain
    // starts with a QString because two plain C strings cannot be joined with +.
    return QString(" and (:ckfilter='' or ") + alias + ".ck_sn=:ckfilter) and (:userfilter='' or " + alias +
           ".u_sn=:userfilter)";
}
}  // namespace

// The arguments are table and column names, which cannot be bound as parameters, so they become
// part of the SQL text. One prefix has to fit both the header's and the lines' columns. The marker
// :pdonly is in the summary only when stocktakingApart is set. There coalesce counts a missing
// note as '', which puts the document among the others; a null would fail both comparisons and
// drop it from either choice.
KindQueries lossOverflowQueries(const char *prefix, const char *header, const char *lines, const char *date,
                                bool stocktakingApart)
{
    const QString p = QString::fromLatin1(prefix);
    const QString h = QString::fromLatin1(header);
    const QString l = QString::fromLatin1(lines);
    const QString d = QString::fromLatin1(date);
    // The losses a stocktaking booked are summed apart from the others.
    const QString summaryCondition = stocktakingApart ? " and ((:pdonly='1' and coalesce(y." + p +
                                                            "_note,'')='盘点库存报损') or (:pdonly<>'1' and "
                                                            "coalesce(y." +
                                                            p + "_note,'')<>'盘点库存报损'))"
                                                      : QString();
    // Serves both the pending lines and the lines of an approved document, so a change here shows
    // in both. The left joins keep a line whose goods item or goods class is gone, with those
    // names null.
    const QString lineList = "select a.id,a." + p + "_sl as sl,a." + p + "_dj as dj,a." + p + "_zje as zje,a." + p +
                             "_note as dnote,a.gl_djh,a.g_sn,a.a_name,b.g_name,b.dw_name,b.gg_name,b.color_name,"
                             "c.gc_name from " +
                             l +
                             " a left join jxc_goods b on a.g_sn=b.g_sn left join "
                             "jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=:number order by a.id";
    // The order after the union sorts both halves together by the output column gl_djh. The
    // summary adds up per goods code first and joins the goods afterwards, so lines of 2 and 3
    // give one row of 5, and a code without a goods row still shows its sum. The filters sit
    // inside the subquery, as the header's columns are not visible outside it.
    return {
        .pendingList = pendingHalf("bs", "jxc_bsd", "bs_bsrq", "商品报损") + " union all " +
                       pendingHalf("by", "jxc_byd", "by_byrq", "商品报溢") + " order by gl_djh",
        .pendingLines = lineList,
        .documentView = "select a.gl_djh,a.gl_djh as djh,a." + d + " as rq,a." + p +
                        "_note as dnote,a.a_name,c.ck_name,"
                        "f.u_name,a." +
                        p + "_checker as checker,a." + p + "_chkrq as chkrq,a.ck_sn,a.u_sn from " + h +
                        " a left join jxc_ckxx c on c.ck_sn=a.ck_sn left join jxc_user f on f.u_sn=a.u_sn where a." +
                        p + "_status=1 %scope% and a." + d + ">=:from and a." + d + "<=:to" + filters("a") +
                        " order by a.gl_djh desc",
        .documentDetail = lineList,
        .summaryView = "select b.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,b.zje from "
                       "(select x.g_sn,sum(x." +
                       p + "_sl) as sl,sum(x." + p + "_zje) as zje from " + l + " x join " + h +
                       " y on x.gl_djh=y.gl_djh left join jxc_ckxx c on c.ck_sn=y.ck_sn where y." + p +
                       "_status=1 %scope% and y." + d + ">=:from and y." + d + "<=:to" + filters("y") +
                       summaryCondition + " group by x.g_sn) b left join jxc_goods a on a.g_sn=b.g_sn order by b.g_sn",
        .summaryDetail = "select a." + d + " as rq,b.gl_djh,b." + p + "_sl as sl,b." + p + "_dj as dj,b." + p +
                         "_zje as zje,b." + p + "_note as dnote,a.a_name,b.g_sn,c.ck_name,d.u_name,a." + p +
                         "_checker as checker,a." + p + "_chkrq as chkrq from " + h + " a join " + l +
                         " b on a.gl_djh=b.gl_djh left join jxc_ckxx c on a.ck_sn=c.ck_sn left join jxc_user d on "
                         "a.u_sn=d.u_sn where a." +
                         p + "_status=1 %scope% and b.g_sn=:goods and a." + d + ">=:from and a." + d + "<=:to" +
                         filters("a") + " order by a.id desc,b.id desc",
        .detailView = "select a." + d + " as rq,a.gl_djh,a.a_name,b.g_sn,b." + p + "_sl as sl,b." + p +
                      "_note as dnote,g.g_name,c.ck_name,e.u_name,a." + p + "_checker as checker,a." + p +
                      "_chkrq as chkrq,b." + p + "_dj as dj,b." + p + "_zje as zje from " + h + " a join " + l +
                      " b on a.gl_djh=b.gl_djh left join jxc_goods g on b.g_sn=g.g_sn left join jxc_ckxx c on "
                      "a.ck_sn=c.ck_sn left join jxc_user e on a.u_sn=e.u_sn where a." +
                      p +
                      "_status=1 %scope% and "
                      "a." +
                      d + ">=:from and a." + d + "<=:to" + filters("a") + " order by a.gl_djh desc,b.id",
    };
}
