// Build tool: lays the shipped databases into a program folder.
#include <QCoreApplication>
#include <cstdio>

#include "dberror.h"
#include "shippeddb.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: jxc-mkdb <program folder>\n");
        return 2;
    }
    try {
        buildShippedDatabases(QString::fromLocal8Bit(argv[1]));
    } catch (const DbError &e) {
        std::fprintf(stderr, "jxc-mkdb: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
