/*
 * Lists what a database lacks of the declared account set, by folding the given names to lower
 * case and looking up each declared table and column among them; extra tables and columns are not
 * reported.
 */
#include "schema_check.h"

#include "schema_build.h"

schema::Shortfall schema::accountSetShortfall(const QHash<QString, QStringList> &columnsByTable, bool columnsKnown)
{
    // Both sides must be in lower case to match: the given names are folded here, while the
    // declared ones are compared as they are written. Keys that differ only in case share one set.
    QHash<QString, QSet<QString>> present;
    for (auto it = columnsByTable.cbegin(); it != columnsByTable.cend(); ++it) {
        QSet<QString> &columns = present[it.key().toLower()];
        for (const QString &c : it.value())
            columns.insert(c.toLower());
    }
    Shortfall s;
    for (const QString &name : allTableNames()) {
        const auto table = present.constFind(name);
        // A table that is missing altogether is reported once by its name, without a line for each
        // of its columns.
        if (table == present.cend()) {
            s.tables << name;
            continue;
        }
        if (!columnsKnown)
            continue;
        // The declarations leave out id, since createStatements adds the key itself, so it is
        // asked for here by hand. findTable gives null for an undeclared name, so each name of
        // allTableNames needs a declaration.
        QStringList wanted{QStringLiteral("id")};
        for (const Column &c : findTable(name)->columns)
            wanted << QLatin1String(c.name);
        for (const QString &c : wanted)
            if (!table->contains(c))
                s.columns << name + u'.' + c;
    }
    return s;
}
