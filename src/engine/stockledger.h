#pragma once
// The moving-average stock ledger: the running quantity, average cost and
// value of one goods item in one warehouse, replayed over its movement rows
// in date and insertion order.

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include "decimal.h"
#include "ledgerflags.h"
#include "workprogress.h"

// The running values after the last replayed row.
struct LedgerState {
    Decimal qty;
    Decimal average;
    Decimal value;
};

// The rounding of the running columns, from the loaded parameters.
struct LedgerRounding {
    int amount;
    int qty;
    bool valueToJews;
    int jews;
};
LedgerRounding currentLedgerRounding();

// The running values after one row (flag rule, gl_sl, gl_zje, gl_dj) that
// follows the state before it: the average by recomputedAverage over the
// row's stored amount and the value before, the quantity rounded on every
// row, the value rounded to the value decimals and then to the amount
// decimals.
LedgerState nextLedgerState(const LedgerState &before, const LedgerFlagRule &rule, const Decimal &qty,
                            const Decimal &amount, const Decimal &price, const LedgerRounding &rd);

// The text that marks the carry-forward rows a settlement leaves in both
// ledgers (ghs_name and gl_note of a qc row here, k_djtxt and k_note of
// the partner ledger).
inline const QString kCarryForwardText = QStringLiteral("数据结算结转");

// The running values after a carry-forward row. Its gl_sl, gl_zje and gl_dj
// hold the quantity, value and average of its pair at the settlement date,
// in place of the history before it. After nothing it restates them
// exactly, whatever the rounding would make of them; after rows dated
// before the settlement and posted since, it adds to them as a receipt of
// its value, and its price is the average of a stock that comes to nothing.
LedgerState carriedLedgerState(const LedgerState &before, const Decimal &qty, const Decimal &amount,
                               const Decimal &price, const LedgerRounding &rd);

// The running values a row dated date would find if it were posted now,
// after every row of that date: those of the last row on or before the date
// or, with none, where a replay from the date starts (nothing, at the
// average of the pair's carry-forward row or else the goods' g_pjjj). The
// average is what the pair's goods are worth there, whatever the
// parameters say about costs.
LedgerState ledgerStateAt(const QString &goods, const QString &warehouse, const QString &date);
// ledgerStateAt of each goods item in the warehouse at the date, read for
// all of them at once (a statement per group of goods).
QHash<QString, LedgerState> ledgerStatesAt(const QStringList &goods, const QString &warehouse, const QString &date);

// Replays the rows of the goods item in the warehouse dated on or after the
// date (leaving the row excludeId out when it is not -1), starting from the
// last row strictly before the date (with none, from nothing at the average
// of the pair's carry-forward row, or else the goods' g_pjjj; where that
// row holds stock below zero, from an earlier one that does not), and
// writes each row's running columns, stock below zero valued by the cover
// of its shortfalls (coverwalk.h). kc_cbj of the stock row becomes the
// final average, whatever kind of row started the replay and wherever the
// cost lookup reads costs (cs_cs009, prices.h), and g_pjjj follows the
// warehouses. An empty costFlag (the
// entry of opening stock, which keeps the cost it booked) leaves the costs
// alone.
// A transfer moves value and never makes any: where the replay finds a
// transfer's issuing row whose price is not the average it takes the goods
// out at (the average before it as far as the walk has come, whatever
// covers its shortfall later), that row, its receiving row and its line
// take that average (the amounts at it), and the receiving warehouse's
// pair is replayed from the receiving row, and so on along further
// transfers (followTransfers) until a replay changes none; the goods'
// averages then follow their warehouses. Every replay below does the same.
LedgerState replayStockLedger(const QString &goods, const QString &warehouse, const QString &fromDate,
                              const QString &costFlag, qint64 excludeId = -1);

// A pair a posting replays, from the date.
struct ReplayedPair {
    QString goods;
    QString warehouse;
    QString fromDate;
};

// replayStockLedger of each pair, with the same results, in a few
// statements for all of them: where they start, their rows, the running
// columns, the warehouse costs and the goods' averages each read or written
// for many pairs at once. A pair with a long history after its date
// replays alone.
void replayStockLedgers(const QList<ReplayedPair> &pairs, const QString &costFlag);

// The day of a ledger row's date as a walk reads it (gl_kdrq, its first ten
// characters), by which a long read in date order tells how far it is.
QDate ledgerDay(QByteArrayView date);

// While it lives, the replays of single pairs on this thread (those of an
// approval, a cancellation, a header edit) report how far they have got,
// so that a screen can show it: a replay that has run for afterMs reports
// every everyRows rows read and again every everyRows rows written, in
// hundredths of its work (done of 100). The rows read count by their date
// between the replay's first date and today, the writes by the rows
// written, which are then in the database. When the callback answers
// false the replay stops with a DbError (kReplayStoppedText), so that the
// transaction around it undoes everything. Guards nest: each restores the
// one it found.
class ReplayProgress {
public:
    explicit ReplayProgress(WorkProgress progress, int afterMs = 1000, int everyRows = 50000);
    ~ReplayProgress();
    ReplayProgress(const ReplayProgress &) = delete;
    ReplayProgress &operator=(const ReplayProgress &) = delete;

    const WorkProgress &progress() const { return m_progress; }
    int afterMs() const { return m_afterMs; }
    int everyRows() const { return m_everyRows; }

private:
    WorkProgress m_progress;
    int m_afterMs;
    int m_everyRows;
    ReplayProgress *m_previous;
};
inline const QString kReplayStoppedText = QStringLiteral("操作已取消，所有修改已撤销。");

// While it lives, every replay on this thread (of one pair, of many pairs
// together, of the receiving warehouses its transfers lead to) counts the
// rows it walks and the rows it writes, and every everyRows of them the
// callback hears the count since the guard began: a long piece of work
// made of replays moves its bar by it and hears a stop even within one
// pair's long history. Rows held for writing are written before each
// call, so that the count is work done. When the callback answers false
// the replay stops with a DbError (kReplayStoppedText) before the next row,
// so that the transaction around it undoes everything. Guards nest: each
// restores the one it found.
class ReplayRowWatch {
public:
    ReplayRowWatch(std::function<bool(qint64 rows)> heard, int everyRows);
    ~ReplayRowWatch();
    ReplayRowWatch(const ReplayRowWatch &) = delete;
    ReplayRowWatch &operator=(const ReplayRowWatch &) = delete;

    // The thread's watch, or nullptr.
    static ReplayRowWatch *current();
    // Counts a row; true when the callback is due (call poll()).
    bool count() { return ++m_rows % m_every == 0; }
    // Tells the callback the count; a false answer stops the replay.
    void poll();
    int everyRows() const { return int(m_every); }

private:
    std::function<bool(qint64)> m_heard;
    qint64 m_every;
    qint64 m_rows = 0;
    ReplayRowWatch *m_previous;
};

// The recalculation's replay, from the date, of every pair that has a stock
// row (in the warehouse, or in all when it is empty), the discount item
// left out, by the same rule as the postings' replay: each pair from its
// last row before the date (with none, from where replayStockLedger starts
// it), every row's running columns, the warehouse cost of every pair that
// has a row (its last average), and
// the goods' average of every goods item replayed from its warehouses (left
// alone where they give none, as after a posting). On a ledger that agrees with its
// rule it writes nothing: a pair replayed from its first row starts at the
// average that row holds (the one its postings gave it, where the row does
// not set its own), and transfers follow as after a posting. The ledger is
// walked in runs of goods of a bounded number of rows, each written before
// the next is read, so that a ledger of any length is replayed in bounded
// memory. progress hears of each pair as its goods' rows are counted, then
// replayed and written (three steps a pair), and of the costs (one step);
// when it answers false the replay stops and returns false, and the caller
// undoes what it wrote. Every transfer row walked is compared with its
// counterpart (pairTransferRows) and the transfer brought into agreement
// as after a posting; the rows that have no counterpart are named in
// unpairedTransfers (when given), one text each. Then the document lines
// of the rows valued at the average take their rows' booked costs where
// they disagree (repairBookedLines), the rows and lines that cannot be
// joined named in unjoinedLines (when given).
bool recalculateLedger(const QString &warehouse, const QString &fromDate, const WorkProgress &progress = {},
                       QStringList *unpairedTransfers = nullptr, QStringList *unjoinedLines = nullptr);
// The rows of a run (tests make runs of one goods item each).
void setRecalculationRunRows(qint64 rows);

// The replay named by one ledger row: mode "0" replays from the row's date
// with the row, mode "1" without it (the row is about to be deleted).
void recalcStockLedger(const QString &rowId, const QString &mode);

// How many rows the replays of this process have walked (benchmarks).
qint64 replayedRowCount();
