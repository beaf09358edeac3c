#include "stockledger.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bookedcost.h"
#include "coverwalk.h"
#include "boundrows.h"
#include "bulkupdate.h"
#include "rowwalk.h"

#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "ledgerflags.h"
#include "params.h"
#include "posting.h"
#include "runtime.h"
#include "transferfollowup.h"
#include "transfervalue.h"

namespace {
qint64 g_replayed = 0;

LedgerState startingPoint(const QString &goods, const QString &warehouse, const QString &date, bool *fromNothing = nullptr)
{
    QSqlQuery &q = openCachedSelect(QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                                   "where g_sn=? and ck_sn=? and gl_kdrq<? "
                                                   "order by gl_kdrq desc,id desc limit 1"),
                                    {goods, warehouse, date});
    LedgerState s;
    const bool found = q.next();
    if (fromNothing)
        *fromNothing = !found;
    if (found) {
        s.qty = Decimal::fromVariant(q.value(0));
        s.average = Decimal::fromVariant(q.value(1));
        s.value = Decimal::fromVariant(q.value(2));
        q.finish();
    } else {
        q.finish();
        // Rows dated before a settlement and posted after it belong to the
        // settled history: its average, not the goods' over every
        // warehouse, is what they find.
        QString average = getSqlValue(QStringLiteral("select gl_dj from jxc_goodslist where g_sn=? and ck_sn=? "
                                                     "and gl_flag='qc' and ghs_name=? order by gl_kdrq,id limit 1"),
                                      {goods, warehouse, kCarryForwardText});
        if (average.isEmpty()) {
            writeWaitingAverages();
            average = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods});
        }
        s.average = Decimal::fromString(average);
    }
    return s;
}

// A stored row cannot carry the shortfalls uncovered after it: a replay
// starts where none is, from the last row before the date where it holds
// stock at or above zero. Else the day after the last day before the date
// that ended at or above zero, or the pair's first day. Where such a day
// is, no row lies between it and that start, so what its last row holds
// is where the replay starts (before).
struct ClearStart {
    QString from;
    std::optional<LedgerState> before;
};
ClearStart clearStartOf(const QString &goods, const QString &warehouse, const QString &date)
{
    // One statement, prepared once per connection. Each part asks the
    // pair's index in its own order (the id included), so that a plan kept
    // for any values walks that index from the date, never every row of
    // the goods item through another.
    QSqlQuery &q = openCachedSelect(
        QStringLiteral("select s.gl_kc,s.gl_pjjj,s.gl_kczje,case when s.gl_kdrq is null then (select y.gl_kdrq from "
                       "jxc_goodslist y where y.g_sn=? and y.ck_sn=? and y.gl_kdrq is not null order by y.g_sn,y.ck_sn,"
                       "y.gl_kdrq,y.id limit 1) else (select y.gl_kdrq from jxc_goodslist y where y.g_sn=? and "
                       "y.ck_sn=? and y.gl_kdrq>s.gl_kdrq order by y.g_sn,y.ck_sn,y.gl_kdrq,y.id limit 1) end from "
                       "(select 1 as one) o left join (select x.gl_kdrq,x.gl_kc,x.gl_pjjj,x.gl_kczje from "
                       "jxc_goodslist x where x.g_sn=? and x.ck_sn=? and x.gl_kdrq<? and x.gl_kc>=0 and x.id=(select "
                       "max(y.id) from jxc_goodslist y where y.g_sn=x.g_sn and y.ck_sn=x.ck_sn and "
                       "y.gl_kdrq=x.gl_kdrq) order by x.g_sn desc,x.ck_sn desc,x.gl_kdrq desc,x.id desc limit 1) s "
                       "on 1=1"),
        {goods, warehouse, goods, warehouse, goods, warehouse, date});
    ClearStart c;
    if (q.next()) {
        const QString first = db::columnText(q, 3);
        c.from = first.isEmpty() || first > date ? date : first;
        if (!q.isNull(0))
            c.before = LedgerState{Decimal::fromVariant(q.value(0)), Decimal::fromVariant(q.value(1)),
                                   Decimal::fromVariant(q.value(2))};
    } else {
        c.from = date;
    }
    q.finish();
    return c;
}

QString clearStartDate(const QString &goods, const QString &warehouse, const QString &date)
{
    return clearStartOf(goods, warehouse, date).from;
}

// The rules of the flags met in one replay, looked up once per flag, with
// the booked kind of the flags valued at the average.
class FlagRules {
public:
    struct Flag {
        QByteArray flag;
        LedgerFlagRule rule;
        const BookedKind *booked;
    };
    const Flag &of(QByteArrayView flag)
    {
        for (const Flag &f : m_rules)
            if (f.flag == flag)
                return f;
        m_rules.push_back({flag.toByteArray(), ledgerFlagRule(QString::fromUtf8(flag)), bookedKind(flag)});
        return m_rules.back();
    }

private:
    std::deque<Flag> m_rules;
};

// A replayed row whose running columns change: id, then the quantity and
// value before it and the quantity, average and value after it.
struct ChangedRow {
    qint64 id;
    Decimal columns[5];
    // Where its booked cost changes too, its place among the booked costs
    // of the same write: both go in one statement.
    qint32 booked = -1;
    // Where more of its own columns change with it (ExtraRow), their place
    // among those of the same write, likewise.
    qint32 extra = -1;
};
// Kept in blocks that never move: a long history (a million rows in a
// recalculation) would otherwise be copied again at every growth, which
// costs more than computing the rows.
using ChangedRows = std::deque<ChangedRow>;

// The columns every replay walks, by name, of the walked row r, with the
// carry-forward text bound. Each walk reads them through the places their
// names have in the select list.
const QList<QPair<const char *, const char *>> &walkedList()
{
    static const QList<QPair<const char *, const char *>> list{
        {"id", "r.id"},
        {"gl_flag", "r.gl_flag"},
        {"gl_sl", "r.gl_sl"},
        {"gl_zje", "r.gl_zje"},
        {"gl_dj", "r.gl_dj"},
        {"gl_sqsl", "r.gl_sqsl"},
        {"gl_sqje", "r.gl_sqje"},
        {"gl_kc", "r.gl_kc"},
        {"gl_pjjj", "r.gl_pjjj"},
        {"gl_kczje", "r.gl_kczje"},
        {"carried", "case when r.gl_flag='qc' and r.ghs_name=? then 1 else 0 end"},
        {"gl_djh", "r.gl_djh"},
        {"gl_cbj", "r.gl_cbj"},
        {"gl_zcb", "r.gl_zcb"},
        {"gl_lr", "r.gl_lr"},
        {"gl_lineid", "r.gl_lineid"},
        {"id2", "r.id2"},
    };
    return list;
}

// The place of a column in a select list of the walked columns followed
// by extra (names of r's own columns).
int walkedAt(const char *name, const QStringList &extra = {})
{
    const QList<QPair<const char *, const char *>> &list = walkedList();
    for (int i = 0; i < list.size(); ++i)
        if (qstrcmp(list.at(i).first, name) == 0)
            return i;
    const qsizetype e = extra.indexOf(QLatin1String(name));
    if (e < 0)
        throw DbError(QStringLiteral("replay reads no column ") + QLatin1String(name));
    return int(list.size() + e);
}

// The walked columns followed by r's extra ones.
QString walkedColumns(const QStringList &extra = {})
{
    QStringList columns;
    for (const auto &c : walkedList())
        columns << QLatin1String(c.second);
    for (const QString &e : extra)
        columns << QStringLiteral("r.") + e;
    return columns.join(',');
}

// The places of the walked columns, looked up once.
struct WalkedPlaces {
    int id = walkedAt("id"), flag = walkedAt("gl_flag"), qty = walkedAt("gl_sl"), amount = walkedAt("gl_zje"),
        price = walkedAt("gl_dj"), qtyBefore = walkedAt("gl_sqsl"), valueBefore = walkedAt("gl_sqje"),
        qtyAfter = walkedAt("gl_kc"), average = walkedAt("gl_pjjj"), value = walkedAt("gl_kczje"),
        carried = walkedAt("carried"), number = walkedAt("gl_djh"), unitCost = walkedAt("gl_cbj"),
        movedCost = walkedAt("gl_zcb"), profit = walkedAt("gl_lr"), line = walkedAt("gl_lineid"),
        transferLine = walkedAt("id2");
};
const WalkedPlaces &places()
{
    static const WalkedPlaces p;
    return p;
}

using BookedCosts = std::vector<BookedCostRow>;

// A transfer's line (jxc_dbsp) that a walk writes, where the line of that
// id belongs to the transfer's document: its price and amount.
struct TransferLine {
    qint64 id;
    QByteArray number;
    Decimal values[2];
};
using TransferLines = std::vector<TransferLine>;

// The transfers a walk of several pairs meets, by their number and line:
// the price each issuing row takes, which its receiving row, walked right
// after it, takes too. A transfer whose two rows the walk so priced, the
// one taking out and the other bringing in the same goods in two
// warehouses, is written whole by the walk (both rows and its line): the
// follow-up notes it without reading it again.
class WalkedTransfers {
public:
    void issue(QByteArrayView number, qint64 line, qint64 id, const QByteArray &warehouse, const Decimal &qty,
               const Decimal &price, bool repriced)
    {
        const QPair<QByteArray, qint64> key{number.toByteArray(), line};
        auto at = m_at.find(key);
        if (at == m_at.end()) {
            at = m_at.insert(key, m_transfers.size());
            m_transfers.push_back({key.first, line});
        }
        Transfer &t = m_transfers[*at];
        t.wholeSoFar = t.rows++ == 0;
        t.price = price;
        t.qty = qty;
        t.warehouse = warehouse;
        t.issuing = id;
        t.changed = repriced;
    }
    // The price the receiving row takes (null where the walk met no issuing
    // row of its transfer), with the price and amount it holds.
    const Decimal *receive(QByteArrayView number, qint64 line, qint64 id, const QByteArray &warehouse,
                           const Decimal &qty, const Decimal &storedPrice, const Decimal &storedAmount)
    {
        const auto at = m_at.constFind({number.toByteArray(), line});
        if (at == m_at.cend())
            return nullptr;
        Transfer &t = m_transfers[*at];
        t.wholeSoFar = t.wholeSoFar && ++t.rows == 2 && qty == -t.qty && warehouse != t.warehouse;
        t.receiving = id;
        t.changed = t.changed || storedPrice != t.price || storedAmount != t.price * qty;
        return &t.price;
    }
    // Once the walk has ended: the line of every transfer written whole that
    // changed goes to lines, and the transfer to outs, for the follow-up;
    // the rows of every transfer written whole to whole, which their walks'
    // judges leave out.
    void writtenWhole(const QString &goods, TransferLines &lines, TransferOuts &outs, QSet<qint64> &whole) const
    {
        for (const Transfer &t : m_transfers) {
            if (!t.wholeSoFar || t.rows != 2)
                continue;
            whole.insert(t.issuing);
            whole.insert(t.receiving);
            if (!t.changed)
                continue;
            lines.push_back({t.line, t.number, {t.price, transferAmount(-t.qty, t.price, Decimal())}});
            outs.push_back({t.issuing, t.qty, t.price, true, t.number, Decimal(),
                            TransferOut::Whole{t.receiving, goods, QString::fromUtf8(t.warehouse)}});
        }
    }

private:
    struct Transfer {
        QByteArray number;
        qint64 line;
        Decimal price;
        Decimal qty;  // the issuing row's
        QByteArray warehouse;
        qint64 issuing = 0;
        qint64 receiving = 0;
        int rows = 0;             // of the line met
        bool wholeSoFar = false;  // one issuing row, then its counterpart
        bool changed = false;     // a row takes another price or amount than it holds
    };
    std::vector<Transfer> m_transfers;  // in the order met
    QHash<QPair<QByteArray, qint64>, size_t> m_at;
};

// A row whose own columns besides the running ones a walk writes: a
// transfer row it gave a new price (an issuing row priced by the walk, with
// its amount and the gl_lr it books at that price, or a receiving row that
// took the price its issuing row took in the same walk, with its amount),
// so that the transfers' follow-up finds the row at its price; or a row
// with its own price whose gl_lr is to hold the value it moved beyond its
// amount (coverwalk.h); or a receiving row that is both. Written with the
// row's running columns where those change, in the same statement as every
// other row of the walk: what a row does not change stays as it stands.
struct ExtraRow {
    qint64 id;
    Decimal values[3];  // gl_dj, gl_zje, gl_lr
    bool priced = false;   // gl_dj and gl_zje change
    bool profit = false;   // gl_lr changes
    bool rowWritten = false;
};
using ExtraRows = std::vector<ExtraRow>;

enum class WriteOrder { AsReplayed, ById };

// Hears how many rows are written so far; false stops the writes.
using WriteProgress = std::function<bool(qint64 written)>;
// How the writes report: every so many rows the progress hears the count,
// and at the end the whole count. With flushing the rows so far are
// written first, so that the count is what the database holds (a writer
// may keep its rows until the end).
struct WriteReports {
    WriteProgress progress;
    qint64 every = 10000;  // often enough for a moving bar, rarely enough to cost nothing
    bool flushing = false;
};

// What the walks of a replay change, noted by PairReplay row by row, and
// the one routine that writes it, for every replay whichever pairs it walks
// and whatever progress it reports: the running columns (with the booked
// cost in the same statement where both change), the booked costs with
// their lines and header totals, gl_lr of the rows with their own price
// and of the transfers' issuing rows, and the price of the transfer rows
// the walk priced (ExtraRow).
struct WalkWrites {
    ChangedRows changed;
    BookedCosts booked;
    ExtraRows extras;
    TransferLines lines;
    // The rows noted and not yet written (of the largest kind).
    qint64 pending() const
    {
        return qint64(std::max({changed.size(), booked.size(), extras.size(), lines.size()}));
    }
    // Writes them all, the server finding the rows through the ledger's
    // index by the scope, and forgets them; false where the progress
    // stopped the writes.
    bool write(const db::RowScope &scope, WriteOrder order = WriteOrder::AsReplayed, const WriteReports &reports = {});
};

// One pair's way through its rows: the running values, the rows whose
// running columns change and those whose booked cost changes. Rows walked
// while a shortfall is uncovered are kept until the walk values them
// (coverwalk.h).
class PairReplay {
public:
    // What changes goes to writes; transfers, when given, hears of every
    // transfer whose rows no longer agree with what its issuing row takes
    // from the warehouse.
    explicit PairReplay(WalkWrites *writes, TransferOuts *transfers = nullptr)
        : m_rd(currentLedgerRounding()),
          m_walk(m_rd),
          m_changed(&writes->changed),
          m_booked(&writes->booked),
          m_extras(&writes->extras),
          m_transfers(transfers)
    {
    }
    void start(const LedgerState &s, QByteArrayView goods = {}, bool fromNothing = false)
    {
        end();
        m_walk.start(s, fromNothing);
        m_goods = goods.toByteArray();
    }
    // A row as the walk reads it.
    struct Walked {
        qint64 id;
        const FlagRules::Flag *flag;
        QByteArray number;  // gl_djh, where it is needed
        CoverRow row;       // a transfer row: at the price the walk gives it
        Decimal storedAmount;
        Decimal storedPrice;
        Decimal stored[5];
        bool storedNull;
        bool unitNull;
        Decimal unitCost;
        Decimal movedCost;
        Decimal profit;
        qint64 line;          // gl_lineid: the document line the row was posted from
        qint64 transferLine;  // id2 of a transfer row: its line, which both its rows name
        bool tookIssuingPrice = false;  // a receiving row: at its issuing row's price in this walk
        bool issuing() const { return flag->flag == QByteArrayView("db") && row.qty.isNegative(); }
        bool receiving() const { return flag->flag == QByteArrayView("db") && row.qty > Decimal(); }
    };

    Walked read(const db::RowCursor &row)
    {
        const WalkedPlaces &c = places();
        const FlagRules::Flag &flag = m_rules.of(row.text(c.flag));
        Walked w{row.integer(c.id),
                 &flag,
                 {},
                 {flag.rule, row.integer(c.carried) != 0, row.number(c.qty), row.number(c.amount), row.number(c.price)},
                 row.number(c.amount),
                 row.number(c.price),
                 {row.number(c.qtyBefore), row.number(c.valueBefore), row.number(c.qtyAfter), row.number(c.average),
                  row.number(c.value)},
                 row.isNull(c.qtyBefore) || row.isNull(c.value),
                 row.isNull(c.unitCost),
                 row.number(c.unitCost),
                 row.number(c.movedCost),
                 row.number(c.profit),
                 row.isNull(c.line) ? 0 : row.integer(c.line),
                 row.isNull(c.transferLine) ? 0 : row.integer(c.transferLine)};
        if (flag.booked || (m_transfers && flag.flag == QByteArrayView("db")))
            w.number = row.text(c.number).toByteArray();
        return w;
    }
    void step(const db::RowCursor &row) { step(read(row)); }
    void step(Walked w)
    {
        ++g_replayed;
        if (ReplayRowWatch *watch = ReplayRowWatch::current(); watch && watch->count())
            watch->poll();
        if (m_transfers && w.issuing())
            priceIssuingTransfer(w);
        else if (w.receiving())
            takeIssuingPrice(w);
        CoverResult r;
        if (m_walk.step(w.row, r)) {
            settle(w, r);
            return;
        }
        m_held.push_back(std::move(w));
        if (m_walk.release([this](size_t i, const CoverResult &r) { settle(m_held[i], r); }))
            m_held.clear();
    }
    // Values the rows still kept, at the provisional cost of what is not
    // covered: every walk ends with it before it writes.
    void end()
    {
        if (m_walk.release([this](size_t i, const CoverResult &r) { settle(m_held[i], r); }, true))
            m_held.clear();
    }
    const LedgerState &state() const { return m_walk.state(); }

    // Judges the transfer rows met since the last call (TransferJudge):
    // every transfer out of agreement goes to the transfers given, but for
    // the rows of those the walk wrote whole (WalkedTransfers), which it
    // hands over itself; a walk calls it once it has ended.
    void judgeTransfers(const QSet<qint64> &writtenWhole = {})
    {
        if (m_transfers)
            m_judge.judge(*m_transfers, writtenWhole);
    }

    // The transfers of a walk of several pairs, of which this pair (its
    // warehouse given) is one: its receiving rows take the price their
    // issuing rows took in the walk.
    void shareTransfers(WalkedTransfers *transfers, const QByteArray &warehouse)
    {
        m_walked = transfers;
        m_warehouse = warehouse;
    }

private:
    // A transfer's issuing row takes the goods out at the average its
    // warehouse holds before it as far as the walk has come (what comes in
    // later and covers its shortfall changes the value it moved, which its
    // gl_lr books, not its price): so no transfer's price waits on goods
    // that a later transfer brings, and transfers between warehouses below
    // zero cannot price each other in a circle. Where the pair holds only
    // the opening average of a start from nothing, it keeps the price it
    // was approved at.
    void priceIssuingTransfer(Walked &w)
    {
        if (!m_walk.openingOnly()) {
            w.row.price = m_walk.provisional().average;
            w.row.amount = w.row.price * w.row.qty;
        }
        if (m_walked && w.transferLine)
            m_walked->issue(w.number, w.transferLine, w.id, m_warehouse, w.row.qty, w.row.price, repriced(w));
    }
    // Whether the walk gives the transfer row another price or amount than
    // it holds: an issuing row so is out of agreement (TransferJudge), a
    // receiving row so that took its issuing row's price is written at it.
    static bool repriced(const Walked &w)
    {
        return w.storedPrice != w.row.price || w.storedAmount != w.row.price * w.row.qty;
    }
    // A receiving row whose issuing row this walk priced brings in what
    // that row took; any other is walked as it stands. Either way the
    // operation's follow-up hears at what.
    void takeIssuingPrice(Walked &w)
    {
        const Decimal *issued =
            m_walked && w.transferLine
                ? m_walked->receive(w.number, w.transferLine, w.id, m_warehouse, w.row.qty, w.storedPrice, w.storedAmount)
                : nullptr;
        if (issued) {
            w.row.price = *issued;
            w.row.amount = w.row.price * w.row.qty;
            w.tookIssuingPrice = true;
        }
        noteReceivingWalked(w.id, issued ? &w.row.price : nullptr);
    }

    // Notes what a row comes to: its running columns, its booked cost,
    // its transfer.
    void settle(const Walked &w, const CoverResult &r)
    {
        const FlagRules::Flag &flag = *w.flag;
        if (m_transfers && flag.flag == QByteArrayView("db"))
            m_judge.note(w.id, w.number, w.row.qty, w.storedAmount, w.storedPrice,
                         w.row.qty.isNegative() ? w.row.price : r.before.average, r.after.value - r.before.value,
                         w.tookIssuingPrice ? &w.row.price : nullptr);
        // Rows whose running columns already hold these values are left
        // alone: a replay over an unchanged history writes nothing.
        ChangedRow c{w.id, {r.before.qty, r.before.value, r.after.qty, r.after.average, r.after.value}};
        bool same = !w.storedNull;
        for (int i = 0; same && i < 5; ++i)
            same = w.stored[i] == c.columns[i];
        if (flag.booked) {
            // A row valued at the average books the value it moves.
            const Decimal moved = r.before.value - r.after.value;
            if (!bookedCostHolds(*flag.booked, !w.unitNull, w.unitCost, w.movedCost, w.profit, w.row.price,
                                 w.row.amount, r.unit, moved, w.row.amount)) {
                m_booked->push_back(
                    {w.id, flag.booked, w.number, m_goods, r.unit, moved, w.row.amount, w.row.qty, w.line});
                if (!same) {
                    c.booked = qint32(m_booked->size() - 1);
                    m_booked->back().rowWritten = true;
                }
            }
        }
        ExtraRow extra{w.id, {}};
        if (!flag.booked && r.booksBeyond && w.profit != r.beyond && !(m_transfers && w.issuing() && repriced(w))) {
            extra.values[2] = r.beyond;
            extra.profit = true;
        }
        // A re-priced issuing row books what the value it moved differs
        // from its amount.
        if (const bool issuing = m_transfers && w.issuing(); (issuing || w.tookIssuingPrice) && repriced(w)) {
            extra.values[0] = w.row.price;
            extra.values[1] = w.row.amount;
            extra.priced = true;
            if (issuing) {
                extra.values[2] = (r.after.value - r.before.value) - w.row.amount;
                extra.profit = true;
            }
        }
        if (extra.priced || extra.profit) {
            extra.rowWritten = !same;
            if (!same)
                c.extra = qint32(m_extras->size());
            m_extras->push_back(extra);
        }
        if (!same)
            m_changed->push_back(c);
    }

    LedgerRounding m_rd;
    CoverWalk m_walk;
    FlagRules m_rules;
    ChangedRows *m_changed;
    BookedCosts *m_booked;
    ExtraRows *m_extras;
    TransferOuts *m_transfers;
    TransferJudge m_judge;
    WalkedTransfers *m_walked = nullptr;
    QByteArray m_warehouse;
    std::deque<Walked> m_held;
    QByteArray m_goods;
};

// Writes the running columns of the changed rows, all in one go; the
// server finds them through the ledger's index by the scope. Rows of many
// pairs lie all over the table: written in id order, each page of it is
// changed once and written once, where the order of the replay would
// change it again long after the page cache has let it go.
// booked: the booked costs that rows carrying their place there are written
// with, in the same statement as their running columns. extras: the rows'
// own columns besides the running ones (ExtraRow), which go with their
// running columns, each row leaving what it does not change as it stands,
// and on the server in the same statement as every changed row and the
// rows whose running columns held their values already.
bool writeChangedRows(const ChangedRows &changed, const db::RowScope &scope, WriteOrder order = WriteOrder::AsReplayed,
                      const WriteReports &reports = {}, const BookedCosts *booked = nullptr,
                      const ExtraRows *extras = nullptr)
{
    const bool withExtras = extras && !extras->empty();
    if (changed.empty() && !withExtras)
        return true;
    const QStringList running{QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"), QStringLiteral("gl_kc"),
                              QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje")};
    constexpr int kRunning = 5;
    // With extras the running columns are followed by theirs, and every
    // column is one a row may leave as it stands.
    const QStringList extraColumns{QStringLiteral("gl_dj"), QStringLiteral("gl_zje"), QStringLiteral("gl_lr")};
    constexpr quint64 kRunningBits = (1 << kRunning) - 1;
    constexpr quint64 kPriceBits = 3 << kRunning, kProfitBit = 4 << kRunning;
    // On the server every row goes in that one statement, a round trip
    // each saved; SQLite has none to save, and writes the rows that change
    // only their running columns without the kept write's tests.
    const bool allKept = withExtras && db::currentDialect() == db::Dialect::Postgres;
    std::optional<db::NumericColumnsUpdate> writer, kept;
    if (withExtras)
        kept.emplace(db::currentConnection(), QStringLiteral("jxc_goodslist"), running + extraColumns, scope,
                     kRunningBits | kPriceBits | kProfitBit);
    if (!allKept)
        writer.emplace(db::currentConnection(), QStringLiteral("jxc_goodslist"), running,
                       db::NumericColumnsUpdate::kServerChunk, scope);
    // A row's extra columns, into values after the running ones; the bits
    // of those it leaves.
    const auto extraValues = [&](const ExtraRow *e, Decimal *values) -> quint64 {
        quint64 kept = kPriceBits | kProfitBit;
        if (!e)
            return kept;
        std::copy(std::begin(e->values), std::end(e->values), values + kRunning);
        if (e->priced)
            kept &= ~kPriceBits;
        if (e->profit)
            kept &= ~kProfitBit;
        return kept;
    };
    // The rows written with their booked costs, a writer for each set of
    // columns (by priceIsCost), made where first needed.
    std::unique_ptr<db::NumericColumnsUpdate> withBooked[2];
    const auto bookedWriter = [&](bool priceIsCost) -> db::NumericColumnsUpdate & {
        auto &w = withBooked[priceIsCost ? 1 : 0];
        if (!w)
            w = std::make_unique<db::NumericColumnsUpdate>(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                                           running + bookedRowColumns(priceIsCost),
                                                           db::NumericColumnsUpdate::kServerChunk, scope);
        return *w;
    };
    const auto flush = [&] {
        for (auto *w : {&writer, &kept})
            if (*w)
                (*w)->flush();
        for (auto &w : withBooked)
            if (w)
                w->flush();
    };
    qint64 written = 0;
    ReplayRowWatch *watch = ReplayRowWatch::current();
    const auto add = [&](const ChangedRow &r) {
        if (r.booked >= 0) {
            const BookedCostRow &b = booked->at(size_t(r.booked));
            Decimal values[9];
            std::copy(std::begin(r.columns), std::end(r.columns), values);
            bookedRowValues(b, values + kRunning);
            bookedWriter(b.kind->priceIsCost).add(r.id, values);
        } else if (allKept || r.extra >= 0) {
            Decimal values[kRunning + 3];
            std::copy(std::begin(r.columns), std::end(r.columns), values);
            kept->addKeeping(r.id, values, extraValues(r.extra >= 0 ? &extras->at(size_t(r.extra)) : nullptr, values));
        } else {
            writer->add(r.id, r.columns);
        }
        if (watch && watch->count()) {
            flush();
            watch->poll();
        }
        if (!reports.progress || ++written % reports.every != 0)
            return true;
        if (reports.flushing)
            flush();
        return reports.progress(written);
    };
    if (order == WriteOrder::ById) {
        std::vector<const ChangedRow *> rows;
        rows.reserve(changed.size());
        for (const ChangedRow &r : changed)
            rows.push_back(&r);
        std::sort(rows.begin(), rows.end(), [](const ChangedRow *a, const ChangedRow *b) { return a->id < b->id; });
        for (const ChangedRow *r : rows)
            if (!add(*r))
                return false;
    } else {
        for (const ChangedRow &r : changed)
            if (!add(r))
                return false;
    }
    // The rows whose running columns held their values already.
    if (withExtras)
        for (const ExtraRow &e : *extras)
            if (!e.rowWritten) {
                Decimal values[kRunning + 3];
                kept->addKeeping(e.id, values, kRunningBits | extraValues(&e, values));
            }
    flush();
    return !reports.progress || reports.progress(qint64(changed.size()));
}

bool WalkWrites::write(const db::RowScope &scope, WriteOrder order, const WriteReports &reports)
{
    if (!writeChangedRows(changed, scope, order, reports, &booked, &extras))
        return false;
    writeBookedCosts(booked, scope);
    if (!lines.empty()) {
        // A line valued at the goods' sale price keeps its amount.
        db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_dbsp"),
                                        transferValuedAtSalePrice()
                                            ? QStringList{QStringLiteral("db_dj")}
                                            : QStringList{QStringLiteral("db_dj"), QStringLiteral("db_zje")},
                                        QStringLiteral("gl_djh"));
        for (const TransferLine &l : lines)
            writer.add(l.id, l.values, l.number);
        writer.flush();
    }
    changed.clear();
    booked.clear();
    extras.clear();
    lines.clear();
    return true;
}

thread_local ReplayProgress *g_replayProgress = nullptr;

// What a replay of one pair tells the progress of the thread, once it has
// run long enough: its reading by the date it has reached (a share of the
// work, all of it where the rows are written as they are read), then its
// writing by the rows written.
class ReplayReporter {
public:
    // Rows written at a time when no progress is heard.
    static constexpr qint64 kChunkRows = 50000;

    ReplayReporter(const QString &fromDate, bool writesAsRead)
        : m_hook(g_replayProgress), m_readShare(writesAsRead ? 100 : 30)
    {
        if (!m_hook)
            return;
        m_timer.start();
        m_from = QDate::fromString(fromDate.left(10), QStringLiteral("yyyy-MM-dd"));
        m_today = QDate::currentDate();
    }
    // After each row read, with the row's date.
    void read(QByteArrayView date)
    {
        if (!m_hook || ++m_read % m_hook->everyRows() != 0 || !due())
            return;
        const QDate d = ledgerDay(date);
        if (!m_from.isValid())
            m_from = d;
        const qint64 span = m_from.daysTo(m_today);
        const qint64 reached = m_from.daysTo(d);
        report(span <= 0 ? m_readShare : int(m_readShare * qBound<qint64>(0, reached, span) / span));
    }
    // How the writes report to it, for rows rows in all. They are written
    // in chunks whether anyone hears of them or not: a writer that kept a
    // long history whole would hold all of it in memory at once, and grow
    // its store again and again, which costs more than the statements the
    // chunks add.
    WriteReports writes(qint64 rows)
    {
        return {[this, rows](qint64 written) {
                    if (m_hook && due())
                        report(m_readShare + int((100 - m_readShare) * written / qMax<qint64>(1, rows)));
                    return true;
                },
                chunkRows(), true};
    }
    // The rows written at a time.
    qint64 chunkRows() const { return m_hook ? m_hook->everyRows() : kChunkRows; }

private:
    bool due() const { return m_timer.elapsed() >= m_hook->afterMs(); }
    void report(int done)
    {
        if (!m_hook->progress()(qMin(done, 100), 100))
            throw DbError(kReplayStoppedText);
    }

    ReplayProgress *m_hook;
    int m_readShare;
    QElapsedTimer m_timer;
    QDate m_from;
    QDate m_today;
    qint64 m_read = 0;
};

}  // namespace

LedgerRounding currentLedgerRounding()
{
    const Runtime &r = runtime();
    return {r.amountDecimals, r.qtyDecimals, isTrue(r.param(QStringLiteral("cs_zjews"))),
            r.param(QStringLiteral("cs_jews")).toInt()};
}

LedgerState nextLedgerState(const LedgerState &before, const LedgerFlagRule &rule, const Decimal &qty,
                            const Decimal &amount, const Decimal &price, const LedgerRounding &rd)
{
    Decimal q = rule.sign > 0 ? before.qty + qty : rule.sign < 0 ? before.qty - qty : before.qty;
    Decimal a = before.average;
    const bool moves = !(before.qty.isZero() && qty.isZero());
    const bool recomputes = rule.recomputes && (!rule.onlyInbound || qty > Decimal());
    if (recomputes && moves) {
        q = q.rounded(rd.qty);
        if (!q.isZero())
            a = recomputedAverage(before.qty, q, before.value, qty, amount, a, rd.amount);
        else if (rule.zeroFallback)
            a = price;
    }
    a = a.rounded(rd.amount);
    q = q.rounded(rd.qty);
    // The exact product, rounded once to the value decimals (and then to
    // the amount decimals).
    const Decimal v = q.isZero() ? Decimal() : a.multipliedBy(q, rd.valueToJews ? rd.jews : rd.amount).rounded(rd.amount);
    return {q, a, v};
}

LedgerState carriedLedgerState(const LedgerState &before, const Decimal &qty, const Decimal &amount,
                               const Decimal &price, const LedgerRounding &rd)
{
    if (before.qty.isZero() && before.value.isZero())
        return {qty, price, amount};
    static const LedgerFlagRule receipt = ledgerFlagRule(QStringLiteral("cj"));
    return nextLedgerState(before, receipt, qty, amount, price, rd);
}

QDate ledgerDay(QByteArrayView date)
{
    return QDate::fromString(QString::fromLatin1(date.first(qMin<qsizetype>(10, date.size()))),
                             QStringLiteral("yyyy-MM-dd"));
}

LedgerState ledgerStateAt(const QString &goods, const QString &warehouse, const QString &date)
{
    // Ledger dates are days; the bound sorts after every time of the day.
    return startingPoint(goods, warehouse, date.left(10) + QStringLiteral(" 23:59:59"));
}

namespace {
// Where a replay of a pair from the date starts: the last row before it, or
// where that row holds stock below zero, an earlier date where none does.
struct PairStart {
    QString from;
    LedgerState state;
    bool fromNothing = false;
};
// known: the start at the date where the caller read it already
// (startingPoint's, with from the date).
PairStart clearStart(const QString &goods, const QString &warehouse, const QString &date,
                     const PairStart *known = nullptr)
{
    PairStart s{date, {}, false};
    if (known)
        s = *known;
    else
        s.state = startingPoint(goods, warehouse, date, &s.fromNothing);
    if (s.state.qty.isNegative()) {
        const ClearStart c = clearStartOf(goods, warehouse, date);
        s.from = c.from;
        if (c.before) {
            s.state = *c.before;
            s.fromNothing = false;
        } else {
            s.state = startingPoint(goods, warehouse, s.from, &s.fromNothing);
        }
    }
    return s;
}

// The walk that replays pairs of one goods item, each from its date (from
// clearStart), and writes what changed (WalkWrites), leaving the row
// excludeId out: one pair by itself, or several that transfers connect
// together. Together, their rows are walked in the order of date and id,
// except that a transfer's receiving row is walked right after its issuing
// row (a transfer writes its receiving rows first): each transfer is priced
// by its issuing pair's rows before it and its receiving row brings that in
// at once, so transfers that go round between the pairs are settled in this
// one walk. Where the walk may write the rows it has visited, each chunk is
// written as soon as it is full, while its pages are still in the cache;
// elsewhere after the walk, a chunk at a time. With a costFlag the stock rows
// hold their pairs' last averages, and the goods' average follows the
// warehouses. Transfers whose rows no longer agree go to transfers, with
// those the walk wrote whole (WalkedTransfers). firstStart: the first
// pair's start where the caller has found it already. Returns where the
// first pair ends.
LedgerState replayGoodsPairs(const QString &goods, const QList<ReplayedPair> &pairs, const QString &costFlag,
                             qint64 excludeId, TransferOuts *transfers, std::optional<PairStart> firstStart = {})
{
    const bool writeAsRead = db::walkMayWriteVisited(db::currentConnection());
    const bool together = pairs.size() > 1;
    struct Member {
        QString warehouse;
        std::unique_ptr<PairReplay> replay;
    };
    std::vector<Member> members;
    QHash<QByteArray, size_t> memberOf;
    WalkWrites writes;
    WalkedTransfers walked;
    db::RowScope scope;
    QStringList parts, scopeParts;
    QVariantList params{kCarryForwardText, goods};
    if (together)
        params << goods;
    const bool byPair = together && db::currentDialect() == db::Dialect::Sqlite;
    QString earliest;
    for (const ReplayedPair &p : pairs) {
        const PairStart start = firstStart ? *std::exchange(firstStart, std::nullopt)
                                           : clearStart(goods, p.warehouse, p.fromDate);
        Member m{p.warehouse, std::make_unique<PairReplay>(&writes, transfers)};
        if (together)
            m.replay->shareTransfers(&walked, p.warehouse.toUtf8());
        m.replay->start(start.state, goods.toUtf8(), start.fromNothing);
        memberOf.insert(p.warehouse.toUtf8(), members.size());
        members.push_back(std::move(m));
        parts << QStringLiteral("r.ck_sn=? and r.gl_kdrq>=?");
        scopeParts << QStringLiteral("g_sn=? and ck_sn=? and gl_kdrq>=?");
        if (byPair)
            params << goods;
        params << p.warehouse << start.from;
        scope.params << goods << p.warehouse << start.from;
        earliest = earliest.isEmpty() ? start.from : qMin(earliest, start.from);
    }
    params << excludeId;
    const QStringList extra{QStringLiteral("ck_sn"), QStringLiteral("gl_kdrq")};
    // Several pairs: the server reads them through the goods' index by
    // date, the goods item as a range of one code, so that the order by
    // code and date is that index's own, where it would otherwise read the
    // ledger's index by date alone over every goods item from the date on.
    // SQLite finds each pair's rows through the pair's index (the range
    // kept out of the goods' index, which holds every warehouse's rows of
    // the item) and sorts them.
    const QString pairOf = byPair ? QStringLiteral("r.g_sn=? and ") : QString();
    const QString sql =
        together ? QStringLiteral("select %1 from jxc_goodslist r where %2>=? and %2<=? and ((%3%4)) and "
                                  "r.id<>? order by r.g_sn,r.gl_kdrq,r.id")
                       .arg(walkedColumns(extra), db::withoutIndex(QStringLiteral("r.g_sn")), pairOf,
                            parts.join(QStringLiteral(") or (") + pairOf))
                 : QStringLiteral("select %1 from jxc_goodslist r where r.g_sn=? and %2 and r.id<>? "
                                  "order by r.gl_kdrq,r.id")
                       .arg(walkedColumns(extra), parts.first());
    scope.condition = together ? QStringLiteral("(") + scopeParts.join(QLatin1String(") or (")) + QLatin1Char(')')
                               : scopeParts.first();
    ReplayReporter reporter(earliest, writeAsRead);
    const int warehouseAt = walkedAt("ck_sn", extra), dateAt = walkedAt("gl_kdrq", extra);
    const auto written = [&] {
        if (writeAsRead && writes.pending() >= reporter.chunkRows())
            writes.write(scope);
    };
    if (!together) {
        // The pair's index gives the order, whatever the server's statistics
        // say: with them it may walk the date index and sort a long history.
        PairReplay &replay = *members.front().replay;
        db::walkRowsInIndexOrder(db::currentConnection(), sql, params, [&](const db::RowCursor &row) {
            replay.step(row);
            written();
            reporter.read(row.text(dateAt));
        });
    } else {
        // The rows of one date, read, then walked in order.
        struct Read {
            size_t member;
            PairReplay::Walked row;
            qint64 order;  // twice the id it is walked at, and one more after an issuing row
        };
        std::vector<Read> day;
        QByteArray date;
        const auto walkDay = [&] {
            QHash<QPair<QByteArray, qint64>, qint64> issuing;  // by transfer: the issuing row's id
            for (const Read &r : day)
                if (r.row.issuing() && r.row.transferLine)
                    issuing.insert({r.row.number, r.row.transferLine}, r.row.id);
            std::vector<Read *> order;
            for (Read &r : day) {
                if (const auto out = issuing.constFind({r.row.number, r.row.transferLine});
                    r.row.receiving() && r.row.transferLine && out != issuing.cend() && *out > r.row.id)
                    r.order = 2 * *out + 1;
                order.push_back(&r);
            }
            std::stable_sort(order.begin(), order.end(), [](const Read *a, const Read *b) { return a->order < b->order; });
            // Each pair's own rows keep their order, else the day is walked
            // by id and its transfers follow up as usual.
            QHash<size_t, qint64> last;
            bool kept = true;
            for (const Read *r : order) {
                kept = kept && last.value(r->member, -1) < r->row.id;
                last.insert(r->member, r->row.id);
            }
            if (!kept)
                std::stable_sort(order.begin(), order.end(), [](const Read *a, const Read *b) { return a->row.id < b->row.id; });
            for (Read *r : order) {
                members[r->member].replay->step(std::move(r->row));
                written();
            }
            day.clear();
        };
        db::walkRows(db::currentConnection(), sql, params, [&](const db::RowCursor &row) {
            if (row.text(dateAt) != date) {
                walkDay();
                date = row.text(dateAt).toByteArray();
            }
            const size_t m = memberOf.value(row.text(warehouseAt).toByteArray());
            PairReplay::Walked w = members[m].replay->read(row);
            const qint64 order = 2 * w.id;
            day.push_back({m, std::move(w), order});
            reporter.read(row.text(dateAt));
        });
        walkDay();
    }
    for (Member &m : members)
        m.replay->end();
    QSet<qint64> whole;
    if (transfers)
        walked.writtenWhole(goods, writes.lines, *transfers, whole);
    writes.write(scope, WriteOrder::AsReplayed, reporter.writes(writes.pending()));
    for (Member &m : members)
        m.replay->judgeTransfers(whole);
    const LedgerState s = members.front().replay->state();

    if (costFlag.isEmpty())
        return s;
    // The stock row holds what its pair's last row holds, whatever kind of
    // row started the replay (a back-dated overflow re-values the returns
    // after it as well as a receipt does) and wherever costs are looked up
    // (cs_cs009 chooses only that: the sales book what the ledger moved,
    // and the stock shows the value they leave), and the goods' average
    // follows the warehouses.
    if (members.size() == 1) {
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where ck_sn=? and g_sn=?"),
                {members.front().replay->state().average.toVariant(), members.front().warehouse, goods});
    } else {
        // The warehouses of a walk together in one statement.
        db::BoundRows v(QStringLiteral("v"), {QStringLiteral("w"), QStringLiteral("c numeric")});
        for (const Member &m : members)
            v.add({m.warehouse, m.replay->state().average.toVariant()});
        db::execMade(v.with() + QStringLiteral("update jxc_kcsp set kc_cbj=(select v.c from v where "
                                               "v.w=jxc_kcsp.ck_sn) where g_sn=? and ck_sn in (select w from v)"),
                     v.params() + QVariantList{goods});
    }
    followWarehouseAverages({goods});
    return s;
}

// replayStockLedger of one pair without following its transfers: their
// issuing rows whose value changes go to transfers. A pair below zero
// before the date whose transfers go round with other warehouses from
// where it replays is walked together with them, so that the circle is
// settled in one walk.
// known: the pair's start at the date where the caller read it already.
LedgerState replayPair(const QString &goods, const QString &warehouse, const QString &fromDate, const QString &costFlag,
                       qint64 excludeId, TransferOuts *transfers, const PairStart *known = nullptr)
{
    QList<ReplayedPair> pairs{{goods, warehouse, fromDate}};
    std::optional<PairStart> start;
    if (transfers || known)
        start = clearStart(goods, warehouse, fromDate, known);
    if (transfers) {
        if (start->from != fromDate)
            for (const QString &other : sendingBack(goods, warehouse, start->from))
                pairs.append({goods, other, start->from});
    }
    return replayGoodsPairs(goods, pairs, costFlag, excludeId, transfers, std::move(start));
}

void replayPairsCollecting(const QList<ReplayedPair> &pairs, const QString &costFlag, TransferOuts *transfers);

// The follow-up of the transfers a replay found out of agreement: each
// round replays its receiving pairs as a transfer's posting does, those
// that may send goods back together with the pairs they send them to.
void followReplayedTransfers(TransferOuts outs, QStringList *unpaired = nullptr)
{
    followTransfers(
        std::move(outs),
        [](const QList<ReplayedPair> &alone, const QList<QList<ReplayedPair>> &together, TransferOuts *next) {
            replayPairsCollecting(alone, QStringLiteral("db"), next);
            for (const QList<ReplayedPair> &pairs : together)
                replayGoodsPairs(pairs.first().goods, pairs, QStringLiteral("db"), -1, next);
        },
        unpaired);
}
}  // namespace

LedgerState replayStockLedger(const QString &goods, const QString &warehouse, const QString &fromDate,
                              const QString &costFlag, qint64 excludeId)
{
    const WalkedReceivingRows walked;
    TransferOuts transfers;
    const LedgerState s = replayPair(goods, warehouse, fromDate, costFlag, excludeId, &transfers);
    followReplayedTransfers(std::move(transfers));
    return s;
}

namespace {
// From so many rows after its date on, a pair replays by itself.
constexpr qint64 kSharedReplayRows = 1000;

// A pair of a shared replay: where it starts, its stock row (0: none),
// whether more than kSharedReplayRows rows follow the date, and after the
// walk where it ends.
struct SharedPair {
    const ReplayedPair *pair = nullptr;
    LedgerState start;
    qint64 stockRow = 0;
    bool deep = false;
    LedgerState end;
    bool fromNothing = false;  // no row before the date
};

// The pairs as the values table p(n,g,w,d), n their place in the list.
db::BoundRows pairsTable(const std::vector<SharedPair *> &pairs)
{
    db::BoundRows p(QStringLiteral("p"),
                    {QStringLiteral("n integer"), QStringLiteral("g"), QStringLiteral("w"), QStringLiteral("d")});
    for (size_t i = 0; i < pairs.size(); ++i)
        p.add({qint64(i), pairs[i]->pair->goods, pairs[i]->pair->warehouse, pairs[i]->pair->fromDate});
    return p;
}

// The rows of p.n, in order. The averages left waiting are written first:
// where a pair starts from nothing it reads one.
void walkPairs(const std::vector<SharedPair *> &pairs, const QString &select, const QVariantList &params,
               const std::function<void(SharedPair &, const db::RowCursor &)> &visit)
{
    writeWaitingAverages();
    const db::BoundRows p = pairsTable(pairs);
    db::walkRows(db::currentConnection(), p.with() + select, p.params() + params,
                 [&](const db::RowCursor &row) { visit(*pairs[size_t(row.integer(0))], row); });
}

// A row whose first column is the pair's place, read as the replay reads
// its rows.
class AfterPlace : public db::RowCursor {
public:
    explicit AfterPlace(const db::RowCursor &row) : m_row(row) {}
    bool isNull(int column) const override { return m_row.isNull(column + 1); }
    qint64 integer(int column) const override { return m_row.integer(column + 1); }
    Decimal number(int column) const override { return m_row.number(column + 1); }
    QByteArrayView text(int column) const override { return m_row.text(column + 1); }

private:
    const db::RowCursor &m_row;
};

// The columns (five, after p.n) and the join that give where a replay of
// each pair of p from p.d starts, as startingPoint: the last row before
// the date or, with none, the average of the pair's carry-forward row or
// else the goods' g_pjjj (the carry-forward text bound).
QString startColumns()
{
    return QStringLiteral("s.id,s.gl_kc,s.gl_pjjj,s.gl_kczje,case when s.id is null then coalesce("
                          "(select x.gl_dj from jxc_goodslist x where x.g_sn=p.g and x.ck_sn=p.w and x.gl_flag='qc' "
                          "and x.ghs_name=? order by x.gl_kdrq,x.id limit 1),"
                          "(select x.g_pjjj from jxc_goods x where x.g_sn=p.g)) end");
}
QString startJoin()
{
    return db::firstRowJoin(QStringLiteral("jxc_goodslist"), QStringLiteral("s"),
                            QStringLiteral("x.g_sn=p.g and x.ck_sn=p.w and x.gl_kdrq<p.d"),
                            QStringLiteral("x.gl_kdrq desc,x.id desc"),
                            QStringLiteral("x.id,x.gl_kc,x.gl_pjjj,x.gl_kczje"), QStringLiteral("p.n"));
}
// The start read by startColumns, in columns 1 to 5 of the row.
LedgerState startOf(const db::RowCursor &row)
{
    return row.isNull(1) ? LedgerState{{}, row.number(5), {}} : LedgerState{row.number(2), row.number(3), row.number(4)};
}

// A pair that replays by itself, with its start at its date as its group
// read it.
struct DeepPair {
    const ReplayedPair *pair;
    PairStart start;
};

// One group of pairs: each one's start, then the shallow ones replayed and
// written together, with their warehouse costs. The deep ones and the goods
// whose averages follow their warehouses are left to the caller.
void replayGroup(std::vector<SharedPair> &group, const QString &costFlag, std::vector<DeepPair> &deep,
                 QStringList &refresh, TransferOuts *transfers)
{
    std::vector<SharedPair *> all;
    for (SharedPair &p : group)
        all.push_back(&p);
    // Where each pair starts (as startingPoint), its stock row, and whether
    // its history from the date is long: not asked of a pair below zero
    // before its date, which replays alone whatever follows.
    walkPairs(all,
              QStringLiteral("select p.n,%1,k.id,case when s.gl_kc<0 then null else (select x.id from jxc_goodslist x "
                             "where x.g_sn=p.g and x.ck_sn=p.w and x.gl_kdrq>=p.d order by x.gl_kdrq,x.id limit 1 "
                             "offset %2) end from p %3 left join jxc_kcsp k on k.g_sn=p.g and k.ck_sn=p.w order by p.n")
                  .arg(startColumns())
                  .arg(kSharedReplayRows)
                  .arg(startJoin()),
              {kCarryForwardText}, [](SharedPair &p, const db::RowCursor &row) {
                  p.start = startOf(row);
                  p.fromNothing = row.isNull(1);
                  p.end = p.start;
                  p.stockRow = row.isNull(6) ? 0 : row.integer(6);
                  p.deep = !row.isNull(7);
              });
    std::vector<SharedPair *> shallow;
    for (SharedPair &p : group) {
        // A pair below zero before its date replays alone, from where no
        // shortfall is uncovered.
        if (p.deep || p.start.qty.isNegative())
            deep.push_back({p.pair, {p.pair->fromDate, p.start, p.fromNothing}});
        else
            shallow.push_back(&p);
    }
    if (shallow.empty())
        return;

    WalkWrites writes;
    PairReplay replay(&writes, transfers);
    SharedPair *current = nullptr;
    const auto finish = [&] {
        if (current) {
            replay.end();
            current->end = replay.state();
        }
    };
    walkPairs(shallow,
              QStringLiteral("select p.n,%1 from p join jxc_goodslist r on r.g_sn=p.g and r.ck_sn=p.w and r.gl_kdrq>=p.d "
                             "order by p.n,r.gl_kdrq,r.id")
                  .arg(walkedColumns()),
              {kCarryForwardText}, [&](SharedPair &p, const db::RowCursor &row) {
                  if (&p != current) {
                      finish();
                      current = &p;
                      replay.start(p.start, p.pair->goods.toUtf8(), p.fromNothing);
                  }
                  replay.step(AfterPlace(row));
              });
    finish();
    replay.judgeTransfers();
    // The server finds the rows through the ledger's index by each pair's
    // part of it: the rows of many pairs lie all over the table.
    db::RowScope scope;
    QStringList parts;
    for (const SharedPair *p : shallow) {
        parts << QStringLiteral("(g_sn=? and ck_sn=? and gl_kdrq>=?)");
        scope.params << p->pair->goods << p->pair->warehouse << p->pair->fromDate;
    }
    scope.condition = parts.join(QLatin1String(" or "));
    writes.write(scope);

    if (costFlag.isEmpty())
        return;
    // As replayStockLedger: every stock row holds its pair's last average,
    // and the goods' averages follow their warehouses.
    db::NumericColumnsUpdate costs(db::currentConnection(), QStringLiteral("jxc_kcsp"), {QStringLiteral("kc_cbj")});
    for (SharedPair *p : shallow) {
        if (p->stockRow)
            costs.add(p->stockRow, &p->end.average);
        if (!refresh.contains(p->pair->goods))
            refresh << p->pair->goods;
    }
    costs.flush();
}
}  // namespace

namespace {
// replayStockLedgers without following the transfers: their issuing rows
// whose value changes go to transfers.
void replayPairsCollecting(const QList<ReplayedPair> &pairs, const QString &costFlag, TransferOuts *transfers)
{
    std::vector<DeepPair> deep;
    QStringList refresh;
    db::inGroups(pairs.size(), [&](qsizetype first, qsizetype end) {
        std::vector<SharedPair> group(size_t(end - first));
        for (qsizetype i = first; i < end; ++i)
            group[size_t(i - first)].pair = &pairs.at(i);
        replayGroup(group, costFlag, deep, refresh, transfers);
    });
    // A deep pair starts where its group read it, unless a deep pair of its
    // goods item replayed before it: that walk may have taken its rows along.
    QSet<QString> walked;
    for (const DeepPair &d : deep) {
        const ReplayedPair &p = *d.pair;
        const bool unchanged = !walked.contains(p.goods);
        walked.insert(p.goods);
        replayPair(p.goods, p.warehouse, p.fromDate, costFlag, -1, transfers, unchanged ? &d.start : nullptr);
    }
    followWarehouseAverages(refresh);
}
}  // namespace

QHash<QString, LedgerState> ledgerStatesAt(const QStringList &goods, const QString &warehouse, const QString &date)
{
    // Ledger dates are days; the bound sorts after every time of the day.
    const QString end = date.left(10) + QStringLiteral(" 23:59:59");
    QHash<QString, LedgerState> states;
    db::inGroups(goods.size(), [&](qsizetype first, qsizetype last) {
        QList<ReplayedPair> pairs;
        for (qsizetype i = first; i < last; ++i)
            pairs.append({goods.at(i), warehouse, end});
        std::vector<SharedPair> group(size_t(pairs.size()));
        std::vector<SharedPair *> all;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            group[size_t(i)].pair = &pairs.at(i);
            all.push_back(&group[size_t(i)]);
        }
        walkPairs(all, QStringLiteral("select p.n,%1 from p %2 order by p.n").arg(startColumns(), startJoin()),
                  {kCarryForwardText},
                  [&](SharedPair &p, const db::RowCursor &row) { states.insert(p.pair->goods, startOf(row)); });
    });
    return states;
}

void replayStockLedgers(const QList<ReplayedPair> &pairs, const QString &costFlag)
{
    const WalkedReceivingRows walked;
    TransferOuts transfers;
    replayPairsCollecting(pairs, costFlag, &transfers);
    followReplayedTransfers(std::move(transfers));
}

namespace {
// A stock row of the recalculation: its pair, where its replay starts and
// the warehouse cost it holds.
struct RecalculatedPair {
    qint64 stockRow;
    QByteArray goods;
    QByteArray warehouse;
    LedgerState start;
    Decimal cost;
    bool hasHistory = false;  // a ledger row before the date
    bool done = false;
};

QByteArray pairKey(QByteArrayView goods, QByteArrayView warehouse)
{
    return goods.toByteArray() + '\t' + warehouse.toByteArray();
}

std::vector<RecalculatedPair> recalculatedPairs(const QString &warehouse, const QString &fromDate)
{
    // Each stock row with the last ledger row of its pair before the date,
    // found and fetched in one step per stock row.
    QVariantList params{fromDate, QStringLiteral("00000000")};
    QString sql = QStringLiteral("select k.id,k.g_sn,k.ck_sn,k.kc_cbj,d.id,d.gl_kc,d.gl_pjjj,d.gl_kczje from jxc_kcsp k ") +
                  db::firstRowJoin(QStringLiteral("jxc_goodslist"), QStringLiteral("d"),
                                   QStringLiteral("x.g_sn=k.g_sn and x.ck_sn=k.ck_sn and x.gl_kdrq<?"),
                                   QStringLiteral("x.gl_kdrq desc,x.id desc"),
                                   QStringLiteral("x.id,x.gl_kc,x.gl_pjjj,x.gl_kczje"), QStringLiteral("k.id")) +
                  QStringLiteral(" where k.g_sn<>?");
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(" and k.ck_sn=?");
        params << warehouse;
    }
    sql += QStringLiteral(" order by k.id");
    std::vector<RecalculatedPair> pairs;
    bool someWithout = false;
    db::walkRows(db::currentConnection(), sql, params, [&](const db::RowCursor &row) {
        RecalculatedPair p{row.integer(0), row.text(1).toByteArray(), row.text(2).toByteArray(), {}, row.number(3)};
        if (!row.isNull(4)) {
            p.start = {row.number(5), row.number(6), row.number(7)};
            p.hasHistory = true;
        }
        someWithout = someWithout || !p.hasHistory;
        pairs.push_back(std::move(p));
    });

    // A pair without an earlier row starts where the postings' replay
    // starts it: from nothing at the average of its carry-forward row, or
    // else at the goods' average.
    if (someWithout) {
        QHash<QByteArray, Decimal> averages;
        db::walkRowsInAnyOrder(db::currentConnection(), QStringLiteral("select g_sn,g_pjjj from jxc_goods"), {},
                               [&](const db::RowCursor &row) {
                                   averages.insert(row.text(0).toByteArray(), row.number(1));
                               });
        QHash<QByteArray, Decimal> carried;
        db::walkRows(db::currentConnection(),
                     QStringLiteral("select g_sn,ck_sn,gl_dj,id from jxc_goodslist where gl_flag='qc' and ghs_name=? "
                                    "order by gl_kdrq desc,id desc"),
                     {kCarryForwardText}, [&](const db::RowCursor &row) {
                         carried.insert(pairKey(row.text(0), row.text(1)), row.number(2));  // the earliest stays
                     });
        for (RecalculatedPair &p : pairs) {
            if (p.hasHistory)
                continue;
            const auto c = carried.constFind(pairKey(p.goods, p.warehouse));
            p.start.average = c != carried.cend() ? *c : averages.value(p.goods);
        }
    }
    return pairs;
}

// The goods' average from their warehouses, for the goods of the pairs,
// by the postings' rule (GoodsAverageSum): left alone where it gives none.
void refreshAveragesOf(const std::vector<RecalculatedPair> &pairs)
{
    QSet<QByteArray> goods;
    for (const RecalculatedPair &p : pairs)
        goods.insert(p.goods);
    struct Sum {
        qint64 id = 0;
        Decimal average;
        GoodsAverageSum stock;
    };
    QHash<QByteArray, Sum> sums;
    db::walkRows(db::currentConnection(),
                 QStringLiteral(
                     "select a.id,a.g_sn,a.g_pjjj,k.kc_sl,k.kc_cbj from jxc_goods a join jxc_kcsp k on k.g_sn=a.g_sn "
                     "order by k.id"),
                 {}, [&](const db::RowCursor &row) {
                     const QByteArrayView g = row.text(1);
                     if (!goods.contains(g.toByteArray()))
                         return;
                     Sum &s = sums[g.toByteArray()];
                     s.id = row.integer(0);
                     s.average = row.number(2);
                     s.stock.add(row.number(3), row.number(4));
                 });
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_goods"), {QStringLiteral("g_pjjj")});
    for (const Sum &s : std::as_const(sums)) {
        const std::optional<Decimal> average = s.stock.average();
        if (average && *average != s.average)
            writer.add(s.id, &*average);
    }
    writer.flush();
}
}  // namespace

namespace {
// A run of goods codes whose rows the recalculation replays and writes
// together, so that it holds the changed rows of one run at a time.
struct GoodsRun {
    QString first;
    QString last;
};

// About this many ledger rows a run; a goods item with more is a run of
// its own.
qint64 g_runRows = 200000;

// The runs over the goods with ledger rows from the date, in the database's
// own order of the codes, so that its range conditions take exactly them.
// seen hears of each goods item counted; false stops the walk.
std::vector<GoodsRun> goodsRuns(const QString &warehouse, const QString &fromDate,
                                const std::function<bool(QByteArrayView goods)> &seen)
{
    QString sql = QStringLiteral("select g_sn,count(*) from jxc_goodslist where gl_kdrq>=? and g_sn<>?");
    QVariantList params{fromDate, QStringLiteral("00000000")};
    if (!warehouse.isEmpty()) {
        sql += QStringLiteral(" and ck_sn=?");
        params << warehouse;
    }
    std::vector<GoodsRun> runs;
    qint64 rows = 0;
    bool stopped = false;
    db::walkRows(db::currentConnection(), sql + QStringLiteral(" group by g_sn order by g_sn"), params,
                 [&](const db::RowCursor &row) {
                     if (stopped)
                         return;
                     if (!seen(row.text(0))) {
                         stopped = true;
                         return;
                     }
                     const QString goods = QString::fromUtf8(row.text(0));
                     if (runs.empty() || rows >= g_runRows) {
                         runs.push_back({goods, goods});
                         rows = 0;
                     }
                     runs.back().last = goods;
                     rows += row.integer(1);
                 });
    return runs;
}
}  // namespace

void setRecalculationRunRows(qint64 rows) { g_runRows = qMax<qint64>(1, rows); }

bool recalculateLedger(const QString &warehouse, const QString &fromDate, const WorkProgress &progress,
                       QStringList *unpairedTransfers, QStringList *unjoinedLines)
{
    // Every pair starts where no shortfall is uncovered: from an earlier
    // date where one holds less than nothing before the date.
    QString from = fromDate;
    std::vector<RecalculatedPair> pairs = recalculatedPairs(warehouse, from);
    for (;;) {
        QString earlier = from;
        for (const RecalculatedPair &p : pairs)
            if (p.hasHistory && p.start.qty.isNegative())
                earlier = qMin(earlier, clearStartDate(QString::fromUtf8(p.goods), QString::fromUtf8(p.warehouse), from));
        if (earlier == from)
            break;
        from = earlier;
        pairs = recalculatedPairs(warehouse, from);
    }
    QHash<QByteArray, int> index;
    for (int i = 0; i < int(pairs.size()); ++i)
        index.insert(pairKey(pairs[i].goods, pairs[i].warehouse), i);

    // The goods' rows are counted (a step per pair, as each goods item is
    // counted), every pair is replayed and then written (two steps each),
    // then one step for the costs and averages: the counting reads the
    // whole ledger from the date, and the bar moves with it.
    const int pairCount = int(pairs.size());
    const int total = 3 * pairCount + 1;
    int done = 0;
    bool stopped = false;
    const auto report = [&](int step) {
        if (progress && !stopped && !progress(step, total))
            stopped = true;
        return !stopped;
    };
    QHash<QByteArray, int> pairsOfGoods;
    for (const RecalculatedPair &p : pairs)
        ++pairsOfGoods[p.goods];
    const std::vector<GoodsRun> runs = goodsRuns(warehouse, from, [&](QByteArrayView goods) {
        const int n = pairsOfGoods.value(goods.toByteArray());
        return n == 0 || report(done += n);
    });
    if (stopped)
        return false;
    done = pairCount;
    WalkWrites writes;
    TransferOuts transfers;
    PairReplay replay(&writes, &transfers);

    const QStringList extra{QStringLiteral("g_sn"), QStringLiteral("ck_sn")};
    const int goodsAt = walkedAt("g_sn", extra);
    const int warehouseAt = walkedAt("ck_sn", extra);
    const int averageAt = walkedAt("gl_pjjj");
    QString sql = QStringLiteral("select %1 from jxc_goodslist r where r.g_sn>=? and r.g_sn<=? and r.gl_kdrq>=? "
                                 "and r.g_sn<>?")
                      .arg(walkedColumns(extra));
    if (!warehouse.isEmpty())
        sql += QStringLiteral(" and r.ck_sn=?");
    // The ledger's index of the pair gives the order: each pair's rows
    // together, by date and id.
    sql += QStringLiteral(" order by r.g_sn,r.ck_sn,r.gl_kdrq,r.id");

    for (const GoodsRun &run : runs) {
        QVariantList params{kCarryForwardText, run.first, run.last, from, QStringLiteral("00000000")};
        if (!warehouse.isEmpty())
            params << warehouse;
        RecalculatedPair *current = nullptr;
        bool skipping = false;  // rows of a pair without a stock row
        QByteArray goods, store;
        int replayed = 0;
        const auto finish = [&](RecalculatedPair &p) {
            replay.end();
            p.start = replay.state();
            p.done = true;
            ++replayed;
            report(++done);
        };
        db::walkRows(db::currentConnection(), sql, params, [&](const db::RowCursor &row) {
            if (stopped)
                return;
            if (row.text(goodsAt) != goods || row.text(warehouseAt) != store) {
                if (current)
                    finish(*current);
                goods = row.text(goodsAt).toByteArray();
                store = row.text(warehouseAt).toByteArray();
                const auto it = index.constFind(pairKey(goods, store));
                current = it == index.cend() ? nullptr : &pairs[*it];
                skipping = current == nullptr;
                if (current) {
                    // A pair replayed from its first row starts at the
                    // average its postings gave it, which that row holds
                    // unless the row set one of its own.
                    if (!current->hasHistory && !row.isNull(averageAt))
                        current->start.average = row.number(averageAt);
                    replay.start(current->start, goods, !current->hasHistory);
                }
            }
            if (!skipping)
                replay.step(row);
        });
        if (current && !stopped)
            finish(*current);
        if (stopped)
            return false;
        replay.judgeTransfers();
        // The run's rows are written before the next run is read.
        const qint64 rows = writes.pending();
        const int before = done;
        if (!writes.write({QStringLiteral("g_sn>=? and g_sn<=? and gl_kdrq>=?"), {run.first, run.last, from}},
                          WriteOrder::ById,
                          {[&](qint64 written) { return report(before + int(written * replayed / qMax<qint64>(1, rows))); }}))
            return false;
        done = before + replayed;
    }
    // Pairs without rows from the date keep their starting values.
    for (RecalculatedPair &p : pairs)
        if (!p.done && !report(done += 2))
            return false;

    // The warehouse cost follows the ledger as after a posting: every stock
    // row whose pair has a row holds that pair's last average.
    {
        db::NumericColumnsUpdate costs(db::currentConnection(), QStringLiteral("jxc_kcsp"), {QStringLiteral("kc_cbj")});
        for (const RecalculatedPair &p : pairs)
            if ((p.hasHistory || p.done) && p.start.average != p.cost)
                costs.add(p.stockRow, &p.start.average);
        costs.flush();
    }
    refreshAveragesOf(pairs);
    // Transfers whose issuing rows changed carry the change on to their
    // receiving warehouses (which the walk may have passed already).
    followReplayedTransfers(std::move(transfers), unpairedTransfers);
    // Lines whose rows did not change may still disagree with them.
    repairBookedLines(warehouse, fromDate, unjoinedLines);
    return report(total);
}

void recalcStockLedger(const QString &rowId, const QString &mode)
{
    QSqlQuery row = openSelectQuery(QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_flag from jxc_goodslist where id=?"),
                                    {rowId.toLongLong()});
    if (!row.next())
        return;
    const QString goods = row.value(0).toString();
    const QString warehouse = row.value(1).toString();
    const QString date = row.value(2).toString();
    const QString flag = row.value(3).toString();
    row.finish();
    replayStockLedger(goods, warehouse, date, flag, mode == QLatin1String("1") ? rowId.toLongLong() : -1);
}

qint64 replayedRowCount() { return g_replayed; }

ReplayProgress::ReplayProgress(WorkProgress progress, int afterMs, int everyRows)
    : m_progress(std::move(progress)),
      m_afterMs(afterMs),
      m_everyRows(qMax(1, everyRows)),
      m_previous(std::exchange(g_replayProgress, this))
{
}

ReplayProgress::~ReplayProgress() { g_replayProgress = m_previous; }

namespace {
thread_local ReplayRowWatch *g_rowWatch = nullptr;
}

ReplayRowWatch::ReplayRowWatch(std::function<bool(qint64 rows)> heard, int everyRows)
    : m_heard(std::move(heard)), m_every(qMax(1, everyRows)), m_previous(std::exchange(g_rowWatch, this))
{
}

ReplayRowWatch::~ReplayRowWatch() { g_rowWatch = m_previous; }

ReplayRowWatch *ReplayRowWatch::current() { return g_rowWatch; }

void ReplayRowWatch::poll()
{
    if (!m_heard(m_rows))
        throw DbError(kReplayStoppedText);
}
