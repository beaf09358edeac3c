// Closing the stock card while its footer is summed on a server that does
// not answer: the window goes on, the sums' thread ends on its own.

#include <QSqlDatabase>
#include <QSqlError>

#include "datamodule.h"
#include "holdingrelay.h"
#include "leftoverthreads.h"
#include "stockcard.h"
#include "stockrows.h"
#include "testdb.h"
#include "testfolder.h"

class StockCardStop : public StockRowsTest {};

TEST_F(StockCardStop, ClosingTheCardWaitsForNoServerThatDoesNotAnswer)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite sums without a network";
    const ServerSettings server = *folder()->server();
    // The card's own connection passes; the one its sums open is held, as
    // by a server gone from the network.
    HoldingRelay relay(server);
    ASSERT_NE(relay.port(), 0);
    const QString relayed = QStringLiteral("stockcard_relayed");
    {
        QSqlDatabase d = QSqlDatabase::cloneDatabase(db::currentConnection(), relayed);
        d.setHostName(QStringLiteral("127.0.0.1"));
        d.setPort(relay.port());
        ASSERT_TRUE(d.open()) << d.lastError().text().toStdString();
    }
    {
        db::UseConnection use(relayed);
        StockCardFilter f;
        f.from = QDate(2026, 1, 1);
        f.to = QDate(2026, 12, 31);
        auto job = std::make_unique<StockCardTotalsJob>(f);
        ASSERT_TRUE(job->start());
        ASSERT_TRUE(relay.waitForHeld(20000)) << "the sums opened no connection of their own";
        job.reset();
        // Closed while its connection is still held: the sums' thread runs on.
        EXPECT_FALSE(db::finishLeftoverThreads(0)) << "closing waited for the sums' thread";
        EXPECT_FALSE(relay.releasedByItself()) << "closing waited for the server's answer";
        relay.release();
        EXPECT_TRUE(db::finishLeftoverThreads(20000));
    }
    QSqlDatabase::database(relayed, false).close();
    QSqlDatabase::removeDatabase(relayed);
}
