// What a ledger flag means, read by everyone the same way: every flag a
// kind posts is one the ledger's table knows, the stock card shows its rows
// on the side they moved, and a posting by a flag nobody reads is refused.

#include "dberror.h"
#include "documentkind.h"
#include "enginefixture.h"
#include "ledgerflags.h"
#include "posting.h"
#include "stockcard.h"

namespace {
// Every flag that rows of this program carry: each kind's, and the
// opening stock's (booked without a document, and the settlement's
// carry-forward rows).
QStringList postedFlags()
{
    QStringList flags{QStringLiteral("qc")};
    for (const auto *kinds : {&documentKinds(), &otherDocumentKinds()})
        for (const DocumentKind &k : *kinds)
            if (k.flag && !flags.contains(QLatin1String(k.flag)))
                flags << QLatin1String(k.flag);
    return flags;
}

class LedgerFlags : public EngineTest {};
}  // namespace

// For rows of either sign of every posted flag: the ledger moves stock by
// it, the card shows the row and shows on its side exactly what the stock
// moved, and the in-out summary reads the same table's class.
TEST_F(LedgerFlags, EveryPostedFlagIsReadAlikeByTheStockAndTheCard)
{
    for (const QString &flag : postedFlags()) {
        SCOPED_TRACE(flag.toStdString());
        ASSERT_TRUE(isLedgerFlag(flag));
        const int sign = stockSign(flag);
        EXPECT_NE(sign, 0);
        for (const Decimal &stored : {Decimal(3), Decimal(-3)}) {
            const StockCardReading card = stockCardReading(flag, stored);
            EXPECT_FALSE(card.words.isEmpty()) << stored.toString().toStdString();
            const Decimal moved = sign > 0 ? stored : -stored;
            EXPECT_EQ(card.in ? card.qty : -card.qty, moved) << stored.toString().toStdString();
        }
    }
    // The rows that set the warehouse cost bring goods in by their own
    // amount.
    for (const QString &flag : costSettingFlags()) {
        const LedgerFlagRule rule = ledgerFlagRule(flag);
        EXPECT_TRUE(isLedgerFlag(flag) && rule.sign > 0 && rule.recomputes) << flag.toStdString();
    }
}

// The documents the card may cancel are of kinds whose rows it shows.
TEST_F(LedgerFlags, TheCardCancelsOnlyKindsItShows)
{
    for (const DocumentKind &k : documentKinds()) {
        if (cardCancelsDocument(QLatin1String(k.prefix) + QStringLiteral("26010110001"))) {
            EXPECT_FALSE(stockCardReading(QLatin1String(k.flag), Decimal(1)).words.isEmpty()) << k.prefix;
        }
    }
}

// A row under a flag the table does not know would move no stock while
// every reader took it for something: the posting fails whole instead.
TEST_F(LedgerFlags, AnUnknownFlagIsRefusedAndMovesNothing)
{
    addGoods("A", "甲商品");
    LedgerRow known;
    known.goods = "A";
    known.warehouse = "100001";
    known.date = "2026-03-01";
    known.flag = "cj";
    known.qty = Decimal(5);
    LedgerRow unknown = known;
    unknown.flag = "zz";
    const auto before = snapshot();
    EXPECT_THROW(moveStock({known, unknown}, +1), DbError);
    EXPECT_EQ(snapshot(), before);
}
