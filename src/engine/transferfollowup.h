#pragma once
// The transfer follow-up of the stock ledger's replay. A transfer moves
// value and never makes any: its issuing row takes the goods out at the
// average before it, and its receiving row brings in exactly that. A
// replay notes the transfer rows it walks (TransferJudge), judges them once
// its walk has ended, and the transfers it finds out of agreement are
// brought into agreement and their receiving warehouses replayed in turn
// (followTransfers). Only the replay (stockledger.cpp) uses this.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "decimal.h"
#include "stockledger.h"

// A transfer that a replay found out of agreement, by one of its rows:
// an issuing row whose price is not the average it takes the goods out at
// (priced: price is that average), or a receiving row that does not bring
// in what its issuing row took, or a transfer row whose counterpart the
// walk could not find (not priced: the issuing row's own price stands).
struct TransferOut {
    qint64 id;
    Decimal qty;
    Decimal price;
    bool priced;
    QByteArray number;  // gl_djh of the transfer
    Decimal moved;      // where priced: the value the issuing row moved (after less before)
    // A transfer a walk wrote whole at the issuing row's new price (id):
    // both its rows and its line. Its receiving row, and the issuing pair.
    struct Whole {
        qint64 receiving;
        QString goods;
        QString warehouse;
    };
    std::optional<Whole> whole = std::nullopt;
};
using TransferOuts = std::vector<TransferOut>;

// The transfer rows one walk meets, judged together once it has ended.
class TransferJudge {
public:
    // A transfer row as the walk met it, with the unit its issuing row takes
    // the goods out at: the average before it, or where it meets or leaves
    // stock below zero the value it moved over its quantity; and the value
    // it moved. A receiving row whose issuing row the same walk priced comes
    // with that price (issued), by which it is judged without reading its
    // transfer: that row holds the price, or is brought to it itself.
    void note(qint64 id, QByteArrayView number, const Decimal &qty, const Decimal &amount, const Decimal &price,
              const Decimal &averageBefore, const Decimal &moved, const Decimal *issued = nullptr);
    // Judges the rows noted since the last call, by both rows of each
    // transfer, read together: every transfer out of agreement goes to
    // outs, but for the rows of transfers the walk wrote whole, which it
    // hands over itself. The rows are noted afresh by the next walk.
    void judge(TransferOuts &outs, const QSet<qint64> &writtenWhole = {});

private:
    struct Seen {
        qint64 id;
        QByteArray number;
        Decimal qty;
        Decimal amount;
        Decimal price;
        Decimal average;
        Decimal moved;
        std::optional<Decimal> issued;
    };
    std::vector<Seen> m_seen;
};

// Replays the pairs of one round of the follow-up (from their dates, as a
// transfer's posting does): alone, each by itself; together, the pairs of
// each list (of one goods item) in one walk, in which each transfer's
// issuing row is priced before its receiving row is walked. Hands the
// transfers it finds out of agreement to outs.
using TransferRound = std::function<void(const QList<ReplayedPair> &alone,
                                         const QList<QList<ReplayedPair>> &together, TransferOuts *outs)>;

// A walk valued the receiving row: at the price its issuing row took in the
// same walk (given; the walk writes it on the row), or as the row stands
// (null). The follow-up need not replay the row's pair again where the last
// walk of the row valued it at the issuing row's price, and writes its
// line; a later walk that took the row as it stood wrote its pair from the
// old value, so the note goes.
void noteReceivingWalked(qint64 id, const Decimal *issuingPrice);

// While it lives, the receiving rows the walks on this thread value at
// their issuing row's price (noteReceivingWalked) are kept for the
// follow-up of the same operation;
// a follow-up keeps its own where none lives. Guards nest: each restores
// the one it found.
class WalkedReceivingRows {
public:
    WalkedReceivingRows();
    ~WalkedReceivingRows();
    WalkedReceivingRows(const WalkedReceivingRows &) = delete;
    WalkedReceivingRows &operator=(const WalkedReceivingRows &) = delete;

private:
    QHash<qint64, Decimal> m_rows;
    QHash<qint64, Decimal> *m_previous;
};

// Whether the pair sends goods, from the date on, to one of the warehouses
// by transfers (their rows named by their line).
bool sendsBack(const QString &goods, const QString &warehouse, const QString &date, const QStringList &to);
// The warehouses the pair sends the goods to by transfers from the date on
// that send them back to it from the date on: the transfers that may go
// round between them.
QStringList sendingBack(const QString &goods, const QString &warehouse, const QString &date);

// Follows the changed transfers in rounds: their rows and lines take the
// issuing price, the receiving pairs of the transfers changed so far are
// replayed by round, each from its earliest changed receiving row (one that
// sends the goods back to a pair met before together with those pairs, in
// one walk), and the transfers out of them that change in turn make the
// next round, until a replay changes none. An issuing row's price depends
// on the rows before it alone, so each round settles at least the earliest
// transfer it re-prices: the rounds never outnumber the transfers met. The
// goods' averages then follow their warehouses. The rows that have no
// counterpart are named in unpaired (when given).
void followTransfers(TransferOuts outs, const TransferRound &round, QStringList *unpaired = nullptr);
