#pragma once
// A test logged into the built-in set of a fresh program folder (the
// runtime names it), with a mark line in the log that tells which state of
// a set a connection sees.

#include "datamodule.h"
#include "runtime.h"
#include "testfolder.h"

class LoggedInSetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        resetRuntime();
        runtime().curZtDbName = QStringLiteral("jxc.db");
        runtime().curZtName = QStringLiteral("演示帐套");
    }
    void TearDown() override
    {
        resetRuntime();
        DbTest::TearDown();
    }

    // On the current connection.
    static void mark(const QString &text)
    {
        execSql(QStringLiteral("delete from jxc_log where a_name='mark'"));
        execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values ('2026-01-01 00:00:00','mark',?)"),
                {text});
    }
    static QString marked() { return getSqlValue(QStringLiteral("select log_note from jxc_log where a_name='mark'")); }
};
