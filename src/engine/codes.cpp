#include "codes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <optional>
#include <vector>

#include "datamodule.h"
#include "dialect.h"
#include "documentkind.h"
#include "runtime.h"
#include "transaction.h"

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

namespace {

// The largest all-digit value among the texts the query returns in its first
// column. Comparing by value rather than as text keeps "99" from outranking
// "100001", and a code typed by hand ("A01") from stopping the numbering.
std::optional<qint64> largestNumber(QSqlQuery &query)
{
    std::optional<qint64> best;
    while (query.next()) {
        const QString text = db::valueText(query.value(0)).trimmed();
        if (!allDigits(text))
            continue;
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok && (!best || value > *best))
            best = value;
    }
    query.finish();
    return best;
}

QString nextSnOn(const QString &connection, const QString &table, const QString &column)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.setForwardOnly(true);
    db::exec(q, QStringLiteral("select %1 from %2 where %1 is not null").arg(column, table));
    const std::optional<qint64> largest = largestNumber(q);
    return largest ? QString::number(*largest + 1) : QStringLiteral("100001");
}

QDate documentDate(const QString &date)
{
    const QString text = date.trimmed();
    QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        throw DbError(QStringLiteral("日期格式不正确：") + date);
    return d;
}

struct NumberColumn {
    QString table;
    QString column;
};

// The largest serial issued under a prefix and date over the given columns:
// the all-digit part after the prefix and date, of at least five digits, as
// a value (so that 100000 follows 99999 although it sorts before it as text).
qint64 largestSerial(const QString &base, const std::vector<NumberColumn> &columns)
{
    qint64 largest = 0;
    for (const NumberColumn &nc : columns) {
        QSqlQuery q = openSelectQuery(
            QStringLiteral("select distinct %1 from %2 where %1 %3 ?").arg(nc.column, nc.table, db::likeOperator()),
            {base + QLatin1Char('%')});
        while (q.next()) {
            const QString number = db::valueText(q.value(0));
            if (!number.startsWith(base, Qt::CaseInsensitive))
                continue;
            const QString serial = number.mid(base.size());
            if (serial.size() < 5 || !allDigits(serial))
                continue;
            bool ok = false;
            const qint64 value = serial.toLongLong(&ok);
            if (ok)
                largest = std::max(largest, value);
        }
        q.finish();
    }
    return largest;
}

QString nextNumber(const QString &prefix, const QString &date, std::vector<NumberColumn> columns)
{
    const QString base = prefix + documentDate(date).toString(QStringLiteral("yyMMdd"));
    // Registrations of receivables and payables are numbered across the
    // posted ledger and the pending registrations.
    static const QStringList registrationPrefixes = {QStringLiteral("YF"), QStringLiteral("FK"), QStringLiteral("YS"),
                                                     QStringLiteral("SK")};
    if (registrationPrefixes.contains(prefix))
        columns.push_back({QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("gl_djh")});
    // Serials start at 10001, also after a stored number with a smaller one.
    const qint64 serial = std::max<qint64>(largestSerial(base, columns), 10000);
    return base + QString::number(serial + 1);
}

void repairDuplicates(const QString &number, const DocumentKind &k)
{
    const QString header = QLatin1String(k.storage.header);
    const QString status = QLatin1String(k.storage.status);
    const QString lines = QLatin1String(k.storage.lines);

    if (getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(header), {number}).toInt() <= 1)
        return;

    // An approved header keeps the number; its operator's pending copies of
    // it are stale and go.
    const bool approved = recordExists(QStringLiteral("select id from %1 where %2=1 and gl_djh=?").arg(header, status),
                                       {number});
    if (approved) {
        const QString owner = getSqlValue(
            QStringLiteral("select a_name from %1 where %2=1 and gl_djh=? order by id desc limit 1").arg(header, status),
            {number});
        execSql(QStringLiteral("delete from %1 where %2=0 and coalesce(a_name,'')=? and gl_djh=?").arg(header, status),
                {owner, number});
        if (getSqlValue(QStringLiteral("select count(*) from %1 where %2=0 and gl_djh=?").arg(header, status), {number})
                .toInt() == 0)
            return;
    }

    struct Group {
        QString owner;
        QString headerId;
    };
    std::vector<Group> groups;
    {
        // The operator who saved first keeps the number when none is approved.
        QSqlQuery q = openSelectQuery(QStringLiteral("select coalesce(a_name,'') as a_name,min(id) as rid from %1 "
                                                     "where %2=0 and gl_djh=? group by coalesce(a_name,'') "
                                                     "order by min(id)")
                                          .arg(header, status),
                                      {number});
        while (q.next())
            groups.push_back({db::valueText(q.value(0)), db::valueText(q.value(1))});
        q.finish();
    }

    for (std::size_t i = approved ? 0 : 1; i < groups.size(); ++i) {
        const Group &g = groups[i];
        const QString date =
            getSqlValue(QStringLiteral("select %1 from %2 where id=?").arg(QLatin1String(k.storage.date), header),
                        {g.headerId})
                .left(10);
        // Over the header table as well as the lines: an operator's header
        // may have no lines, and the header numbers are unique.
        const QString fresh = nextNumber(QLatin1String(k.prefix), date,
                                         {{lines, QStringLiteral("gl_djh")}, {header, QStringLiteral("gl_djh")}});
        execSql(QStringLiteral("update %1 set gl_djh=? where id=?").arg(header), {fresh, g.headerId});
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and coalesce(a_name,'')=?").arg(lines),
                {fresh, number, g.owner});
        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and coalesce(a_name,'')=? and id<>?")
                    .arg(header, status),
                {number, g.owner, g.headerId});
    }
}

}  // namespace

QString getNextSn(const QString &table, const QString &column)
{
    return nextSnOn(db::currentConnectionName(), table, column);
}

QString getNextSnZt() { return nextSnOn(db::kZtConnection, QStringLiteral("jxc_xtzt"), QStringLiteral("zt_sn")); }

QString getNextDjh(const QString &table, const QString &column, const QString &prefix, const QString &date)
{
    return nextNumber(prefix, date, {{table, column}});
}

QString getNextDjhOver(const QString &prefix, const QString &date, const QStringList &tables)
{
    std::vector<NumberColumn> columns;
    for (const QString &t : tables)
        columns.push_back({t, QStringLiteral("gl_djh")});
    return nextNumber(prefix, date, columns);
}

QString getTodayDjh(const QString &table, const QString &column, const QString &prefix)
{
    return getNextDjh(table, column, prefix, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

bool isDjhUsedByOther(const QString &table, const QString &column, const QString &number)
{
    if (!recordExists(QStringLiteral("select %1 from %2 where %1=?").arg(column, table), {number}))
        return false;
    return !recordExists(QStringLiteral("select %1 from %2 where %1=? and a_name=?").arg(column, table),
                         {number, runtime().curOperatorName});
}

void fixDuplicateDjh(const QString &number, const QString &kind)
{
    // Only the documents whose screens repair shared numbers at approval.
    const DocumentKind *k = documentKindOf(kind);
    if (!k || !k->approval.repairsSharedNumber)
        throw DbError(QStringLiteral("无法处理此类单据的重复单号：") + kind);
    Transaction tx;
    repairDuplicates(number, *k);
    tx.commit();
}

void clearTempLines()
{
    execSql(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {runtime().curOperatorName});
}
