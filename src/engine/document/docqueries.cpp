/*
 * Turns a kind's SQL with named markers and a filter into a statement with positional parameters.
 * docStatement picks the text through statementText, settles the warehouse scope, then walks the
 * markers from left to right, writing each ? and appending its value in the same step, which keeps
 * text and parameters aligned. partnerWord and nonNull prepare filter values; warehouseBinding
 * decides whether an operator's code limits the lists.
 */
#include "docqueries.h"

#include <QRegularExpression>

#include "dberror.h"
#include "dialect.h"
#include "textsafety.h"

namespace {
const QString &statementText(const DocumentKind &k, DocStatement which)
{
    const KindQueries &q = k.queries;
    switch (which) {
    case DocStatement::PendingList:
        return q.pendingList;
    case DocStatement::PendingLines:
        return q.pendingLines;
    case DocStatement::DocumentView:
        return q.documentView;
    case DocStatement::DocumentDetail:
        return q.documentDetail;
    case DocStatement::SummaryView:
        return q.summaryView;
    case DocStatement::SummaryDetail:
        return q.summaryDetail;
    case DocStatement::DetailView:
        break;
    }
    return q.detailView;
}

// A filter compared with '' binds an empty text, never NULL.
QString nonNull(const QString &v) { return v.isEmpty() ? QStringLiteral("") : v; }

QString partnerWord(const QString &typed)
{
    // Trimmed before the comparison, so a caption with blanks around it still means no partner;
    // other text goes on as the search word.
    const QString key = typed.trimmed();
    if (key == QStringLiteral("全部供货商") || key == QStringLiteral("当前供货商") ||
        key == QStringLiteral("全部客户") || key == QStringLiteral("当前客户"))
        return QString();
    return key;
}
}  // namespace

QString warehouseBinding(const QString &bindParam, const QString &roleSn, const QString &operatorSn)
{
    // With "1", a role "100002" and operator "0007" the result is "0007"; with role "100001" or
    // another parameter value it is empty.
    return bindParam == QLatin1String("1") && roleSn != QLatin1String("100001") ? operatorSn : QString();
}

SqlStatement docStatement(const DocumentKind &k, DocStatement which, const DocQuery &q)
{
    QString sql = statementText(k, which);
    if (sql.isEmpty())
        throw DbError(QStringLiteral("%1没有此查询").arg(kindText(k.name)));
    // Must come before the marker scan, because the inserted clause brings its own :scope marker;
    // without a bound operator the clause vanishes and nothing is bound for it.
    sql.replace(QStringLiteral("%scope%"),
                q.boundOperatorSn.isEmpty() ? QString() : QStringLiteral("and c.ck_asn like :scope"));

    const QString from = q.from.toString(QStringLiteral("yyyy-MM-dd"));
    // With the time added, an end date of 2024-03-31 still takes in a document stamped 2024-03-31
    // 15:20:00.
    const QString to = q.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString partner = likePattern(safeText(partnerWord(q.partnerKey)));
    const QString key = likePattern(safeText(q.key.trimmed()));

    // Markers become ? in the order they appear; a search marker after
    // "like" takes the database's case-insensitive match with its escape.
    static const QRegularExpression marker(QStringLiteral(
        "(like\\s+)?:(from|to|partner|key|number|goods|department|deptfilter|ckfilter|ck2filter|userfilter|pdonly|scope)\\b"));
    SqlStatement out;
    QString result;
    qsizetype last = 0;
    auto it = marker.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The result is built apart from sql, so the match offsets stay valid. For example, "n
        // like :key and d>=:from" gives two ? with the parameters key, from.
        result += sql.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString name = m.captured(2);
        // The match has swallowed the word "like", so the database's operator is written in its
        // place.
        if (!m.captured(1).isEmpty())
            result += db::likeOperator() + QStringLiteral(" ? escape '\\'");
        else
            result += QStringLiteral("?");
        // A marker that appears twice binds its value twice. The last branch takes :goods, so a
        // marker added to the pattern needs a branch of its own here, or it would bind the goods
        // item.
        if (name == QLatin1String("from"))
            out.params << from;
        else if (name == QLatin1String("to"))
            out.params << to;
        else if (name == QLatin1String("partner"))
            out.params << partner;
        else if (name == QLatin1String("key"))
            out.params << key;
        else if (name == QLatin1String("scope"))
            out.params << likePattern(q.boundOperatorSn);
        else if (name == QLatin1String("number"))
            out.params << q.number;
        else if (name == QLatin1String("department"))
            out.params << q.department;
        else if (name == QLatin1String("deptfilter"))
            out.params << (q.departmentFilter.isEmpty() ? QStringLiteral("") : q.departmentFilter);  // never NULL
        else if (name == QLatin1String("ckfilter"))
            out.params << nonNull(q.warehouseFilter);
        else if (name == QLatin1String("ck2filter"))
            out.params << nonNull(q.secondWarehouseFilter);
        else if (name == QLatin1String("userfilter"))
            out.params << nonNull(q.handlerFilter);
        else if (name == QLatin1String("pdonly"))
            out.params << (q.stocktakingOnly ? QStringLiteral("1") : QStringLiteral("0"));
        else
            out.params << q.goods;
    }
    // The text after the last marker; a statement without markers is copied whole, as last is
    // still 0.
    result += sql.mid(last);
    out.sql = result;
    return out;
}
