#include "schema_build.h"

#include <QHash>

#include "datamodule.h"
#include "dberrortext.h"
#include "transaction.h"

namespace schema {
namespace {

const QHash<QString, Table> &tableMap()
{
    static const QHash<QString, Table> map = [] {
        QHash<QString, Table> m;
        for (auto group : {masterTables, documentTables, stockTables, systemTables})
            for (Table &t : group())
                m.insert(QString::fromLatin1(t.name), std::move(t));
        Table list = accountSetListTable();
        m.insert(QString::fromLatin1(list.name), std::move(list));
        return m;
    }();
    return map;
}

void insertSeed(const QString &table, const Seed &seed)
{
    QStringList marks;
    for (int i = 0; i < seed.columns.size(); ++i)
        marks << QStringLiteral("?");
    execSql(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, seed.columns.join(','), marks.join(',')),
            seed.values);
}

}  // namespace

const Table *findTable(const QString &name)
{
    const auto &m = tableMap();
    auto it = m.constFind(name.toLower());
    return it == m.constEnd() ? nullptr : &it.value();
}

Dialect currentDialect() { return db::currentDialect(); }

namespace {
// The tables whose rows the replays rewrite in bulk, with the share of each
// page the server fills: half for the ledgers, so that a page keeps room for
// a new version of most of its rows and a replay (a recalculation rewrites
// most of the ledger) updates them in their page, without new index entries.
// The transfers' lines are re-priced with their rows by a back-dated posting
// into a warehouse that sends goods on; a line is short, so less room keeps
// the new versions of a document's lines in their page. The ledgers check
// their text widths in domains; the lines keep the table's checks.
struct RewrittenLedger {
    const char *table;
    int fillFactor;
    bool widthInDomains;
};
constexpr RewrittenLedger kRewrittenLedgers[] = {
    {"jxc_goodslist", 50, true}, {"jxc_ysyfk", 50, true}, {"jxc_kcsp", 50, true}, {"jxc_dbsp", 70, false}};

const RewrittenLedger *rewrittenLedger(const QString &tableName)
{
    for (const RewrittenLedger &l : kRewrittenLedgers)
        if (tableName == QLatin1String(l.table))
            return &l;
    return nullptr;
}
}  // namespace

bool checksWidthInDomains(const QString &tableName, Dialect dialect)
{
    const RewrittenLedger *l = rewrittenLedger(tableName);
    return dialect == Dialect::Postgres && l && l->widthInDomains;
}

int serverFillFactor(const QString &tableName)
{
    const RewrittenLedger *l = rewrittenLedger(tableName);
    return l ? l->fillFactor : 0;
}

QStringList rewrittenLedgerTables()
{
    QStringList tables;
    for (const RewrittenLedger &l : kRewrittenLedgers)
        tables << QLatin1String(l.table);
    return tables;
}

QString widthDomainName(const QString &tableName, const QString &column)
{
    return QStringLiteral("w_%1_%2").arg(tableName, column);
}

QString columnDefinition(const QString &tableName, const Column &c, Dialect dialect)
{
    const QString column = QLatin1String(c.name);
    const bool text = c.type == Type::VarChar || c.type == Type::NVarChar;
    if (text && checksWidthInDomains(tableName, dialect))
        return QStringLiteral("%1 %2 null").arg(column, widthDomainName(tableName, column));
    QString def = QStringLiteral("%1 %2 null").arg(column, db::columnType(c.type, c.width, dialect));
    // SQLite would keep longer text silently; the check refuses it with a
    // name that tells the column.
    if (text)
        def += QLatin1Char(' ') + db::widthCheck(widthCheckName(tableName, column), column, c.width);
    return def;
}

QStringList columnTypeStatements(const QString &tableName, const Column &c, Dialect dialect)
{
    if ((c.type != Type::VarChar && c.type != Type::NVarChar) || !checksWidthInDomains(tableName, dialect))
        return {};
    const QString column = QLatin1String(c.name);
    const QString domain = widthDomainName(tableName, column);
    // The check keeps the name of the table's check, and so its message.
    return {QStringLiteral("drop domain if exists ") + domain,
            QStringLiteral("create domain %1 as %2 %3")
                .arg(domain, db::columnType(c.type, c.width, dialect),
                     db::widthCheck(widthCheckName(tableName, column), QStringLiteral("value"), c.width))};
}

QString indexName(const Index &index, const QString &tableName)
{
    QString name = QStringLiteral("%1_%2_%3")
                       .arg(index.unique ? QStringLiteral("ux") : QStringLiteral("ix"), tableName,
                            index.columns.join('_'));
    if (index.whereName)
        name += QLatin1Char('_') + QLatin1String(index.whereName);
    return name;
}

QString createIndexStatement(const Index &index, const QString &tableName)
{
    QString sql = QStringLiteral("create %1index %2 on %3 (%4)")
                      .arg(index.unique ? QStringLiteral("unique ") : QString(), indexName(index, tableName), tableName,
                           index.columns.join(','));
    if (index.where)
        sql += QStringLiteral(" where ") + QLatin1String(index.where);
    return sql;
}

QStringList createStatements(const Table &table, const QString &suffix, Dialect dialect)
{
    const QString name = QString::fromLatin1(table.name) + suffix;
    QStringList statements;
    QStringList defs;
    defs << db::autoKeyDefinition(dialect);
    for (const Column &c : table.columns) {
        statements << columnTypeStatements(name, c, dialect);
        defs << columnDefinition(name, c, dialect);
    }
    QString create = QStringLiteral("create table %1 (%2)").arg(name, defs.join(QStringLiteral(", ")));
    // Every back-dated posting rewrites the running columns of many ledger
    // rows. On the server, room left in each page keeps the new row
    // versions in their page, with no new index entries.
    if (const int fill = serverFillFactor(QLatin1String(table.name)); dialect == Dialect::Postgres && fill > 0)
        create += QStringLiteral(" with (fillfactor=%1)").arg(fill);
    statements << create;
    for (const Index &ix : indexes()) {
        if (QLatin1String(ix.table) != QLatin1String(table.name))
            continue;
        statements << createIndexStatement(ix, name);
    }
    return statements;
}

void createTable(const QString &tableName, const QString &suffix)
{
    const Table *t = findTable(tableName);
    if (!t)
        throw DbError(QStringLiteral("unknown table ") + tableName);
    const QString name = tableName + suffix;
    Transaction tx;
    dropTableIfExists(name);
    for (const QString &sql : createStatements(*t, suffix, currentDialect()))
        execSql(sql);
    for (const Seed &s : t->seeds)
        insertSeed(name, s);
    for (const Seed &s : runtimeSeeds(tableName))
        insertSeed(name, s);
    tx.commit();
}

}  // namespace schema

#define JXC_DEFINE_CREATE(Routine, table)                                                                              \
    void createTable##Routine(const QString &suffix) { schema::createTable(QStringLiteral(#table), suffix); }
JXC_CREATED_ALONE(JXC_DEFINE_CREATE)
#undef JXC_DEFINE_CREATE

QStringList allTableNames()
{
    QStringList names;
#define JXC_NAME(Routine, table) names << QStringLiteral(#table);
    JXC_TABLES(JXC_NAME)
#undef JXC_NAME
    return names;
}
