// One main for every test program. Widgets need a QApplication (screens run
// offscreen); the widget-free layers' programs get a QCoreApplication, so
// that nothing there can lean on one. "--pg" makes it the PostgreSQL run of
// the database tests.
#ifdef JXC_TEST_WIDGETS
#include <QApplication>

#include "modalwatch.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

#include "testdb.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Every test hands the code its own folders; should one forget, the
    // user's real data folder is still out of reach.
    QTemporaryDir userData;
    qputenv("JXC_DATA_DIR", QFile::encodeName(userData.path()));
    ::testing::InitGoogleTest(&argc, argv);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pg") == 0)
            testdb::setServerRun(true);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // The PostgreSQL run of a program whose tests were registered while a
    // server was named, run now without one: said as skipped in the words
    // ctest takes for a skip, so that no test reads as passed that never ran.
    if (testdb::serverRun() && !testdb::testServer() && !GTEST_FLAG_GET(list_tests)) {
        std::printf("[  SKIPPED ] no PostgreSQL server for the tests: JXC_TEST_PG is not set\n");
        return 0;
    }
    TestApplication app(argc, argv);
#ifdef JXC_TEST_WIDGETS
    watchUnansweredModals();
#endif
    return RUN_ALL_TESTS();
}
