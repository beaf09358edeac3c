// Closing the stock card while its footer is summed on a server that does
// not answer: the window goes on, the sums' thread ends on its own.

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

#include "datamodule.h"
#include "holdingrelay.h"
#include "leftoverthreads.h"
#include "stockcard.h"
#include "stockrows.h"
#include "testdb.h"
#include "testfolder.h"

class StockCardStop : public StockRowsTest {
protected:
    // A connection to the set through the relay, whose later connections
    // (the sums' own) it holds.
    QString relayedConnection(const HoldingRelay &relay)
    {
        const QString relayed = QStringLiteral("stockcard_relayed");
        QSqlDatabase d = QSqlDatabase::cloneDatabase(db::currentConnection(), relayed);
        d.setHostName(QStringLiteral("127.0.0.1"));
        d.setPort(relay.port());
        EXPECT_TRUE(d.open()) << d.lastError().text().toStdString();
        return relayed;
    }
    // Closed with the statements kept for it, so that the next test's
    // connection of the same name keeps none of them.
    static void closeRelayed(const QString &relayed)
    {
        db::closeConnection(relayed);
        QSqlDatabase::removeDatabase(relayed);
    }
    static StockCardFilter year()
    {
        StockCardFilter f;
        f.from = QDate(2026, 1, 1);
        f.to = QDate(2026, 12, 31);
        return f;
    }
};

TEST_F(StockCardStop, ClosingTheCardWaitsForNoServerThatDoesNotAnswer)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite sums without a network";
    // The card's own connection passes; the one its sums open is held, as
    // by a server gone from the network.
    HoldingRelay relay(*folder()->server());
    ASSERT_NE(relay.port(), 0);
    const QString relayed = relayedConnection(relay);
    {
        db::UseConnection use(relayed);
        const StockCardFilter f = year();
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
    closeRelayed(relayed);
}

// A card closed with sums superseded by later searches, all of them on a
// server that answers none: the first is waited for a moment, the others
// not at all once it is left running, and the program's end waits for
// them together. The wait does not grow a second with each sum.
TEST_F(StockCardStop, ClosingACardWithSeveralStuckSumsWaitsAFixedTimeInAll)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite sums without a network";
    HoldingRelay relay(*folder()->server());
    ASSERT_NE(relay.port(), 0);
    const QString relayed = relayedConnection(relay);
    {
        db::UseConnection use(relayed);
        const int kSums = 3;
        std::vector<std::unique_ptr<StockCardTotalsJob>> jobs;
        for (int i = 0; i < kSums; ++i) {
            jobs.push_back(std::make_unique<StockCardTotalsJob>(year()));
            ASSERT_TRUE(jobs.back()->start());
        }
        ASSERT_TRUE(relay.waitForHeld(20000, kSums)) << "the sums opened no connections of their own";
        for (const auto &job : jobs)
            job->stop();
        QElapsedTimer closing;
        closing.start();
        jobs.clear();
        // A second for each sum, one after another, was what the old close
        // took; the moment the first is waited for is well below that.
        EXPECT_LT(closing.elapsed(), 2000) << "each stuck sum was waited for in turn";
        EXPECT_FALSE(db::finishLeftoverThreads(0));
        EXPECT_FALSE(relay.releasedByItself()) << "closing waited for the server's answer";
        relay.release();
        EXPECT_TRUE(db::finishLeftoverThreads(20000));
    }
    closeRelayed(relayed);
}
