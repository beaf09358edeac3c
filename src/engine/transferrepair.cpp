#include "transferrepair.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <optional>

#include "datamodule.h"
#include "dberror.h"
#include "posting.h"
#include "rowwalk.h"
#include "settledperiod.h"
#include "stockledger.h"
#include "transaction.h"
#include "transferpairs.h"
#include "upgrade.h"

namespace {
// A replay of one pair reports its progress after so long, every so many
// rows (setRepairReplayReports).
int g_replayAfterMs = 200;
int g_replayEveryRows = 50000;

// The pairs to replay, each from its earliest date, and the rows that have
// no counterpart.
struct Disagreements {
    QList<ReplayedPair> pairs;
    QStringList unpaired;
};

// The bar in thousandths: the reading of the transfer rows by the date it
// has reached, then the replays by the pairs done and, within a long
// replay of one pair, by how far that has got. It never goes back, and
// once the progress answers false it stays stopped.
class RepairProgress {
public:
    static constexpr int kScale = 1000;
    static constexpr int kReadShare = 200;

    explicit RepairProgress(const WorkProgress &progress) : m_progress(progress) {}
    bool at(int thousandths)
    {
        if (m_stopped)
            return false;
        m_at = qMax(m_at, qMin(thousandths, kScale));
        if (m_progress && !m_progress(m_at, kScale))
            m_stopped = true;
        return !m_stopped;
    }
    bool heard() const { return bool(m_progress); }
    bool stopped() const { return m_stopped; }

private:
    const WorkProgress &m_progress;
    int m_at = 0;
    bool m_stopped = false;
};

// The share of the reading done when rows up to the date have been read:
// the rows come by document number, which follows the date.
class ReadingShare {
public:
    explicit ReadingShare(const QString &after)
        : m_from(QDate::fromString(
              (after.isEmpty() ? getSqlValue(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")) : after).left(10),
              QStringLiteral("yyyy-MM-dd"))),
          m_today(QDate::currentDate())
    {
    }
    int at(QByteArrayView date) const
    {
        const QDate d = ledgerDay(date);
        const qint64 span = m_from.isValid() ? m_from.daysTo(m_today) : 0;
        if (span <= 0 || !d.isValid())
            return 0;
        return int(RepairProgress::kReadShare * qBound<qint64>(0, m_from.daysTo(d), span) / span);
    }

private:
    QDate m_from;
    QDate m_today;
};

// The transfers dated after the date whose rows disagree: the issuing row
// holds another amount than its price gives, or the receiving row another
// price or amount than the issuing row's price gives, as the replay judges
// a transfer. Nothing when the progress stopped it.
Disagreements disagreeingTransfers(const QString &after, RepairProgress &progress)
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
    QByteArray number;
    QList<ReadTransferRow> document;
    QList<TransferRow> rows;
    const auto check = [&] {
        rows.clear();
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
            found.unpaired << unpairedTransferText(QString::fromUtf8(number), r.row.id, r.row.goods, r.row.warehouse,
                                                   r.row.qty);
        }
        document.clear();
    };
    const ReadingShare share(after);
    qint64 read = 0;
    // The transfer rows are a small part of the ledger: read together and
    // then sorted by document, they come many times faster than through
    // the ledger's index of document numbers, which would visit the
    // table's pages at random for every row of every kind. The sort needs
    // every row before the first, so they come through one cursor.
    QString condition = QStringLiteral("gl_flag='db' and gl_djh<>''");
    QVariantList params;
    if (!after.isEmpty()) {
        condition += QStringLiteral(" and gl_kdrq>?");
        params << after;
    }
    db::walkRowsInAnyOrder(db::currentConnection(),
                           QStringLiteral("with t as materialized (select %1 from jxc_goodslist where %2) "
                                          "select * from t order by gl_djh,id")
                               .arg(transferRowColumns(), condition),
                           params, [&](const db::RowCursor &row) {
                               if (progress.stopped())
                                   return;
                               if (++read % 4096 == 0 && progress.heard() && !progress.at(share.at(row.text(4))))
                                   return;
                               if (const QByteArrayView rowNumber = row.text(1); rowNumber != number) {
                                   if (!document.isEmpty())
                                       check();
                                   number = rowNumber.toByteArray();
                               }
                               document.append(readTransferRow(row));
                           });
    if (progress.stopped())
        return {};
    if (!document.isEmpty())
        check();
    return found;
}
}  // namespace

bool upgradedTransfersPending() { return transferAgreementPending(); }

void setRepairReplayReports(int afterMs, int everyRows)
{
    g_replayAfterMs = afterMs;
    g_replayEveryRows = qMax(1, everyRows);
}

bool repairUpgradedTransfers(const WorkProgress &progress, QStringList *unpairedTransfers)
{
    if (!upgradedTransfersPending())
        return true;
    Transaction tx;
    // Another workstation may have done it while this one waited for the
    // lock.
    if (!upgradedTransfersPending())
        return true;
    RepairProgress bar(progress);
    if (!bar.at(0))
        return false;
    const Disagreements found = disagreeingTransfers(lastSettlementDate(), bar);
    if (!bar.at(RepairProgress::kReadShare))
        return false;
    // The replays in parts, so that the bar moves with the pairs done;
    // each part follows its transfers to the end before the next begins.
    // Within a part a long replay of one pair reports through the replay's
    // own progress, so that the bar moves and 取消 is heard there too.
    constexpr qsizetype kPart = 100;
    const qsizetype total = found.pairs.size();
    const auto share = [&](qsizetype done) {
        return RepairProgress::kReadShare +
               int((RepairProgress::kScale - RepairProgress::kReadShare) * done / qMax<qsizetype>(1, total));
    };
    QSet<QString> goods;
    try {
        for (qsizetype first = 0; first < total; first += kPart) {
            const QList<ReplayedPair> part = found.pairs.mid(first, kPart);
            const int from = share(first);
            const int to = share(first + part.size());
            std::optional<ReplayProgress> within;
            if (bar.heard())
                within.emplace([&](int done, int of) { return bar.at(from + (to - from) * done / qMax(1, of)); },
                               g_replayAfterMs, g_replayEveryRows);
            replayStockLedgers(part, QStringLiteral("db"));
            for (const ReplayedPair &p : part)
                goods.insert(p.goods);
            within.reset();
            if (!bar.at(to))
                return false;
        }
    } catch (const DbError &) {
        // A stop heard within a replay undoes everything as any other.
        if (bar.stopped())
            return false;
        throw;
    }
    // The replays of the issuing warehouses set their costs; the goods'
    // averages follow them.
    if (currentLedgerRounding().costFromLedger && !goods.isEmpty())
        refreshGoodsAverages(goods.values());
    clearTransferAgreementPending();
    if (!bar.at(RepairProgress::kScale))
        return false;
    tx.commit();
    if (unpairedTransfers)
        *unpairedTransfers = found.unpaired;
    return true;
}
