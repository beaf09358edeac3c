#include "transferrepair.h"

#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <optional>

#include "boundrows.h"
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
// The replays hear a stop, and move the bar, every so many rows walked or
// written (setRepairPollRows).
int g_pollRows = 2000;

// Pairs, each from its earliest date.
class PairsFrom {
public:
    void add(const QString &goods, const QString &warehouse, const QString &date)
    {
        const auto key = qMakePair(goods, warehouse);
        if (const auto it = m_at.constFind(key); it != m_at.cend()) {
            QString &from = m_pairs[*it].fromDate;
            from = qMin(from, date);
            return;
        }
        m_at.insert(key, m_pairs.size());
        m_pairs.append({goods, warehouse, date});
    }
    const QList<ReplayedPair> &pairs() const { return m_pairs; }

private:
    QList<ReplayedPair> m_pairs;
    QHash<QPair<QString, QString>, qsizetype> m_at;
};

// The pairs to replay, the receiving pairs their transfers lead to (which
// the replays follow), and the rows that have no counterpart.
struct Disagreements {
    PairsFrom pairs;
    PairsFrom receiving;
    QStringList unpaired;
};

// The bar in thousandths: the reading of the transfer rows by the date it
// has reached, then the replays by the rows they have walked and written.
// It never goes back, and once the progress answers false it stays
// stopped.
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
    const auto replayFrom = [&](const ReadTransferRow &r) { found.pairs.add(r.row.goods, r.row.warehouse, r.date); };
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
            if (out.amount != out.price * out.row.qty || in.price != out.price || in.amount != out.price * in.row.qty) {
                replayFrom(out);
                found.receiving.add(in.row.goods, in.row.warehouse, in.date);
            }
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

// The rows of the pairs from their dates, counted through the ledger's
// index of goods and warehouse: what their replays walk.
qint64 rowsToReplay(const QList<ReplayedPair> &pairs)
{
    qint64 rows = 0;
    db::inGroups(pairs.size(), [&](qsizetype first, qsizetype end) {
        db::BoundRows p(QStringLiteral("p"), {QStringLiteral("g"), QStringLiteral("w"), QStringLiteral("d")});
        for (qsizetype i = first; i < end; ++i)
            p.add({pairs.at(i).goods, pairs.at(i).warehouse, pairs.at(i).fromDate});
        rows += getSqlValue(p.with() + QStringLiteral("select count(*) from p join jxc_goodslist r on r.g_sn=p.g and "
                                                      "r.ck_sn=p.w and r.gl_kdrq>=p.d"),
                            p.params())
                    .toLongLong();
    });
    return rows;
}
}  // namespace

bool upgradedTransfersPending() { return transferAgreementPending(); }

void setRepairPollRows(int rows) { g_pollRows = qMax(1, rows); }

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
    const QList<ReplayedPair> &pairs = found.pairs.pairs();
    // The bar moves by the rows the replays walk and write, set against
    // what they will walk: the issuing pairs' rows, and the receiving
    // pairs' rows, which change and are written too. A transfer further on
    // adds rows the count does not know of; there the bar waits short of
    // its end, while a stop is still heard every so many rows.
    const qint64 expected =
        bar.heard() && !pairs.isEmpty() ? rowsToReplay(pairs) + 2 * rowsToReplay(found.receiving.pairs()) : 0;
    constexpr int kReplayShare = RepairProgress::kScale - RepairProgress::kReadShare;
    std::optional<ReplayRowWatch> watch;
    if (bar.heard())
        watch.emplace(
            [&](qint64 rows) {
                return bar.at(RepairProgress::kReadShare +
                              int(qMin<qint64>(kReplayShare - 1, kReplayShare * rows / qMax<qint64>(1, expected))));
            },
            g_pollRows);
    // The replays in parts, so that what a replay keeps of its rows before
    // writing them stays small; each part follows its transfers to the end
    // before the next begins.
    constexpr qsizetype kPart = 100;
    QSet<QString> goods;
    try {
        for (qsizetype first = 0; first < pairs.size(); first += kPart) {
            const QList<ReplayedPair> part = pairs.mid(first, kPart);
            replayStockLedgers(part, QStringLiteral("db"));
            for (const ReplayedPair &p : part)
                goods.insert(p.goods);
        }
    } catch (const DbError &) {
        // A stop heard within a replay undoes everything as any other.
        if (bar.stopped())
            return false;
        throw;
    }
    watch.reset();
    // The replays of the issuing warehouses set their costs; the goods'
    // averages follow them.
    if (!goods.isEmpty())
        refreshGoodsAverages(goods.values());
    clearTransferAgreementPending();
    if (!bar.at(RepairProgress::kScale))
        return false;
    tx.commit();
    if (unpairedTransfers)
        *unpairedTransfers = found.unpaired;
    return true;
}
