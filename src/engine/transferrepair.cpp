#include "transferrepair.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include "datamodule.h"
#include "posting.h"
#include "rowwalk.h"
#include "settledperiod.h"
#include "stockledger.h"
#include "transaction.h"
#include "transferpairs.h"
#include "upgrade.h"

namespace {
// The pairs to replay, each from its earliest date, and the rows that have
// no counterpart.
struct Disagreements {
    QList<ReplayedPair> pairs;
    QStringList unpaired;
};

// The transfers dated after the date whose rows disagree: the issuing row
// holds another amount than its price gives, or the receiving row another
// price or amount than the issuing row's price gives, as the replay judges
// a transfer.
Disagreements disagreeingTransfers(const QString &after)
{
    Disagreements found;
    QHash<QPair<QString, QString>, qsizetype> at;
    const auto replayFrom = [&](const ReadTransferRow &r) {
        const auto key = qMakePair(r.row.goods, r.row.warehouse);
        if (const auto it = at.constFind(key); it != at.cend()) {
            QString &from = found.pairs[*it].fromDate;
            from = qMin(from, r.date);
            return;
        }
        at.insert(key, found.pairs.size());
        found.pairs.append({r.row.goods, r.row.warehouse, r.date});
    };
    QString number;
    QList<ReadTransferRow> document;
    const auto check = [&] {
        QList<TransferRow> rows;
        for (const ReadTransferRow &r : std::as_const(document))
            rows.append(r.row);
        const TransferPairing pairing = pairTransferRows(rows);
        for (const TransferPairing::Pair &p : pairing.pairs) {
            const ReadTransferRow &out = document.at(p.out);
            const ReadTransferRow &in = document.at(p.in);
            if (out.amount != out.price * out.row.qty || in.price != out.price || in.amount != out.price * in.row.qty)
                replayFrom(out);
        }
        for (const int u : pairing.unpaired) {
            const ReadTransferRow &r = document.at(u);
            replayFrom(r);
            found.unpaired << unpairedTransferText(number, r.row.id, r.row.goods, r.row.warehouse, r.row.qty);
        }
        document.clear();
    };
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select %1 from jxc_goodslist where gl_flag='db' and gl_djh<>'' and gl_kdrq>? "
                                "order by gl_djh,id")
                     .arg(transferRowColumns()),
                 {after}, [&](const db::RowCursor &row) {
                     const QString rowNumber = QString::fromUtf8(row.text(1));
                     if (rowNumber != number) {
                         if (!document.isEmpty())
                             check();
                         number = rowNumber;
                     }
                     document.append(readTransferRow(row));
                 });
    if (!document.isEmpty())
        check();
    return found;
}

bool report(const WorkProgress &progress, int done, int total) { return !progress || progress(done, total); }
}  // namespace

bool upgradedTransfersPending() { return transferAgreementPending(); }

bool repairUpgradedTransfers(const WorkProgress &progress, QStringList *unpairedTransfers)
{
    if (!upgradedTransfersPending())
        return true;
    Transaction tx;
    // Another workstation may have done it while this one waited for the
    // lock.
    if (!upgradedTransfersPending())
        return true;
    if (!report(progress, 0, 1))
        return false;
    const Disagreements found = disagreeingTransfers(lastSettlementDate());
    // The replays in parts, so that the bar moves (a step a pair, and one
    // for the reading): each part follows its transfers to the end before
    // the next begins.
    constexpr qsizetype kPart = 100;
    const int total = int(found.pairs.size()) + 1;
    if (!report(progress, 1, total))
        return false;
    QSet<QString> goods;
    for (qsizetype first = 0; first < found.pairs.size(); first += kPart) {
        const QList<ReplayedPair> part = found.pairs.mid(first, kPart);
        replayStockLedgers(part, QStringLiteral("db"));
        for (const ReplayedPair &p : part)
            goods.insert(p.goods);
        if (!report(progress, int(first + part.size()) + 1, total))
            return false;
    }
    // The replays of the issuing warehouses set their costs; the goods'
    // averages follow them.
    if (currentLedgerRounding().costFromLedger && !goods.isEmpty())
        refreshGoodsAverages(goods.values());
    clearTransferAgreementPending();
    tx.commit();
    if (unpairedTransfers)
        *unpairedTransfers = found.unpaired;
    return true;
}
