// One main for every test program: widgets need a QApplication; screens run
// offscreen. "--pg" makes it the PostgreSQL run of the database tests.
#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "testdb.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pg") == 0)
            testdb::setServerRun(true);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
