// Build tool: lays the templates of the shipped databases into a program
// folder (the account sets are made from them by the program, in the
// user's data folder), or, with --server, builds the missing list and
// built-in set on the database server that the folder's data/server.ini
// names.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "dberror.h"
#include "shippeddb.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool server = args.size() == 2 && args.first() == QLatin1String("--server");
    if (!(args.size() == 1 || server)) {
        std::fprintf(stderr, "usage: jxc-mkdb [--server] <program folder>\n");
        return 2;
    }
    try {
        if (server) {
            const QStringList built = buildServerDatabases(args.last());
            std::printf("%s\n", built.isEmpty()
                                    ? "jxc-mkdb: the databases exist already, nothing built"
                                    : qPrintable(QStringLiteral("jxc-mkdb: built ") + built.join(QStringLiteral(", "))));
        } else {
            buildShippedDatabases(args.last());
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "jxc-mkdb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
