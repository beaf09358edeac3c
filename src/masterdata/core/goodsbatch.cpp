/*
 * Writes many new goods items with their opening stock in a single transaction. Each item yields a
 * goods row, a stock row and an opening ledger row, gathered in three multi-row inserts. Items
 * whose code has no ledger history get their running values computed on the spot; the others are
 * collected and replayed once all rows are stored.
 */
#include "goodsbatch.h"

#include <QDate>
#include <QSet>

#include "datamodule.h"
#include "ledgerflags.h"
#include "lookups.h"
#include "multirowinsert.h"
#include "posting.h"
#include "runtime.h"
#include "stockledger.h"
#include "transaction.h"

namespace {

// The codes among the items' that the ledger holds rows of, looked up a
// set of codes at a time.
QSet<QString> codesWithLedgerRows(const QList<GoodsInput> &items, int rowsPerStatement)
{
    QSet<QString> found;
    // With 2500 items and 1000 rows per statement, three queries look up 1000, 1000 and 500 codes.
    // rowsPerStatement must be above 0, or the loop would not advance.
    for (qsizetype from = 0; from < items.size(); from += rowsPerStatement) {
        QVariantList codes;
        for (qsizetype i = from; i < std::min(items.size(), from + rowsPerStatement); ++i)
            codes << items[i].code.trimmed();
        const QString marks = QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(','));
        for (const QString &code :
             getSqlColumn(QStringLiteral("select distinct g_sn from jxc_goodslist where g_sn in (%1)").arg(marks), codes))
            found.insert(code);
    }
    return found;
}

}  // namespace

void addGoodsItems(const QList<GoodsInput> &items, const QString &warehouseSn, const QString &warehouseName,
                   int rowsPerStatement)
{
    if (items.isEmpty())
        return;
    const Runtime &rt = runtime();
    Transaction tx;
    const QString supplier = getDefaultGhsSn();
    const QString user = getDefaultUserName();
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const LedgerRounding rounding = currentLedgerRounding();
    const LedgerFlagRule opening = ledgerFlagRule(QStringLiteral("qc"));
    // Must be read before the new ledger rows go in, or an item's own opening row would count as
    // history.
    const QSet<QString> withHistory = codesWithLedgerRows(items, rowsPerStatement);

    db::MultiRowInsert goods(newGoodsShape(), rowsPerStatement);
    db::MultiRowInsert stock(stockMoveShape(), rowsPerStatement);
    db::MultiRowInsert ledger(openingLedgerShape(), rowsPerStatement);
    QList<LedgerRow> replayed;
    for (const GoodsInput &in : items) {
        const QString code = in.code.trimmed();
        const Decimal purchasePrice = newGoodsPurchasePrice(in);
        const Decimal average = storedAverageCost(in.averageCost, purchasePrice);
        const QVariantList goodsValues = newGoodsValues(in, purchasePrice, average, in.openingQty, supplier);
        goods.add(goodsValues);
        // The stock row takes its cost from the purchase price, while the ledger row below takes
        // it from the average.
        const Decimal stockCost = openingCost(purchasePrice);
        stock.add({in.openingQty.toVariant(), stockCost.toVariant(), Decimal().toVariant(), code, warehouseSn});

        const Decimal cost = openingCost(average);
        const Decimal value = cost * in.openingQty;
        // Provisional for a code with history, whose pair is replayed at the end; the other branch
        // replaces it with the final state.
        LedgerState running{in.openingQty, cost, value};
        if (withHistory.contains(code)) {
            LedgerRow row;
            row.goods = code;
            row.warehouse = warehouseSn;
            row.date = date;
            replayed << row;
        } else {
            // As the replay finds it: nothing before, at the goods' average.
            running = nextLedgerState({Decimal(), average, Decimal()}, opening, in.openingQty, value, cost, rounding);
        }
        // The goods row's names as stored: name, short code, unit, size,
        // colour and note.
        QStringList fields;
        // These are positions in the list built by newGoodsValues(); reordering that list means
        // changing them here.
        for (int column : {1, 2, 20, 19, 21, 17})
            fields << goodsValues.at(column).toString();
        ledger.add(openingLedgerValues({date, code, fields, cost, in.openingQty, value, running, warehouseSn,
                                        warehouseName, user, rt.curOperatorName}));
    }
    // Sends the rows still held back. This has to precede the replay, which needs the new ledger
    // rows in the table.
    goods.flush();
    stock.flush();
    ledger.flush();
    dropOwnStagedComponents(rt.curOperatorName);
    replayPairs(replayed, QString());
    tx.commit();
}
