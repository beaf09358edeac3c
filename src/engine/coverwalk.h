#pragma once
// The values of one pair's ledger rows (a goods item in a warehouse) in
// their order, by one rule: the value held after a row is the value held
// before it plus the value the row carries (its amount where it has its
// own price, the value it moved where it is valued at the average),
// rounding aside, and the value held is its quantity times the rounded
// average.
//
// Stock may go below zero. The quantity a row takes beyond what is held is
// a shortfall; the goods that later come in cover the shortfalls in the
// order they arose, and each covered part is costed at the unit value of
// the goods that cover it: a row with its own price at its amount over its
// quantity, a row valued at the average (a customer return, an overflow)
// at the value the shortfall was costed at, since it brings back goods at
// what they went out at. Until they are covered, shortfalls are costed at
// the average before their row. So the rows walked from a shortfall until
// it is covered (the quantity is back at or above zero) are held, and
// released with their final values when it is; the rows still held when
// the walk ends are released with the provisional ones.
//
// A row with its own price that takes goods out (a purchase or rework
// return, a stocktaking loss) moves the stock value by its amount while
// the stock it leaves has a quantity above zero and a value not below
// zero. Otherwise it is valued as an issue: what is held of its quantity
// leaves at its value (all of it when the quantity reaches zero or below),
// the rest is a shortfall as above, and the difference between the value
// it moved and its amount is booked on the row (beyond). Where a row
// brings stock below zero back to exactly zero, the value held is zero,
// and whatever rounding left of the covered shortfalls is booked on that
// row the same way, so that no value is made or lost unseen; where it
// brings it above zero, what it leaves held takes its own unit value (a
// row valued at the average: the average it came in at) and the row books
// the rest the same way. The value held never takes the sign of the
// shortfall: goods that cover part of the shortfalls for more than they
// stood at (a shortfall carried across a settlement at a provisional
// cost) leave the rest at nothing and book the difference. A transfer's
// issuing row is valued as an issue; what the value it moved differs from
// its amount is booked on it the same way.

#include <deque>
#include <functional>
#include <vector>

#include "decimal.h"
#include "ledgerflags.h"
#include "stockledger.h"

// A row as the walk values it.
struct CoverRow {
    LedgerFlagRule rule;
    bool carried = false;  // a carry-forward row
    Decimal qty;           // gl_sl
    Decimal amount;        // gl_zje
    Decimal price;         // gl_dj
};

// What a row comes to.
struct CoverResult {
    LedgerState before;
    LedgerState after;
    // The unit value it moved its goods at: the average after it where it
    // neither met nor left stock below zero, else the value it moved over
    // its quantity.
    Decimal unit;
    // A row with its own price whose amount is not the value it moved into
    // stock: the value it moved less its amount (0 otherwise). So it is for
    // a row that takes goods out valued as an issue, and for goods coming
    // in that bring stock below zero back to zero or above it, where the
    // value held must be zero or what is left at their own unit value and
    // the rounding residue of the covered shortfalls stays on the row that
    // closed them.
    Decimal beyond;
    // Its gl_lr holds beyond: a row with its own price (a carry-forward
    // row that restates its pair: 0), or a transfer's issuing
    // row, whose amount is the price its transfer moves the goods at,
    // which the value it moved may differ from by the rounding of that
    // price, and by what the goods that cover its shortfall later moved
    // beyond that price.
    bool booksBeyond = false;
    // It met or left stock below zero.
    bool involved() const { return before.qty.isNegative() || after.qty.isNegative(); }
};

class CoverWalk {
public:
    using Released = std::function<void(size_t held, const CoverResult &)>;

    explicit CoverWalk(const LedgerRounding &rd) : m_rd(rd) {}

    // Starts a walk from the state (a state below zero is a shortfall
    // costed at its average, which nothing rewrites). From nothing: no row
    // of the pair comes before; its average is only where the postings
    // opened the pair. A shortfall that arises before anything was held
    // there has no average of its moment: it is costed provisionally at
    // the unit value of the first goods with their own price that cover
    // it, and only without any at that opening average.
    void start(const LedgerState &s, bool fromNothing = false);
    // Walks one row. True: its result is final and in result. False: the
    // row is held; the caller keeps what it needs of it as the next held
    // row (numbered from 0 since the last release) and calls release.
    bool step(const CoverRow &row, CoverResult &result);
    // Hands each held row whose values are final to released, in order,
    // and forgets them; with ending, every held row (the uncovered at
    // their provisional values). Returns whether rows were released.
    bool release(const Released &released, bool ending = false);
    bool holding() const { return !m_held.empty() || !m_shortfalls.empty(); }
    // The state after the last row released or walked at once.
    const LedgerState &state() const { return m_state; }
    // The state after the last row walked as the pair would stand if its
    // ledger ended there: the held rows valued with the covers met so far,
    // the rest of their shortfalls at their provisional cost. It depends on
    // no row walked later, so a transfer priced by it can be passed on in
    // the same walk. Kept from one call to the next, so that asking after
    // every row costs only the held rows a cover changed.
    const LedgerState &provisional();
    // Nothing has been held yet since a start from nothing, and no goods
    // with their own price have come in: the opening average is all the
    // walk knows.
    bool openingOnly() const { return m_untouched || (m_segmentUntouched && !m_firstCover && !m_held.empty()); }

private:
    struct Held {
        CoverRow row;
        Decimal change;  // the signed change of the quantity
        // A shortfall it made: the part covered by rows with their own
        // price (their value) and the rest, costed at the average before
        // it (also where goods valued at the average covered it).
        Decimal coveredValue;
        Decimal provisionalQty;
        // Goods valued at the average that covered shortfalls: the held
        // rows covered (-1: the opening shortfall) and how much of each.
        std::vector<std::pair<int, Decimal>> covers;
    };
    struct Shortfall {
        int held;  // -1: the opening shortfall
        Decimal qty;
    };

    CoverResult value(const LedgerState &before, const Held &h, const std::vector<Decimal> &units) const;
    // A transfer's issuing row books what the value it moved differs from
    // its amount.
    static void bookIssuingTransfer(const CoverRow &r, CoverResult &res);
    LedgerState rounded(const Decimal &qty, const Decimal &average) const;
    // The state before the first held row, as their valuation starts.
    LedgerState segmentStart() const;
    // Nothing held and no shortfall open, at the state s.
    void resetAt(const LedgerState &s);

    LedgerRounding m_rd;
    LedgerState m_state;    // after the last released row
    LedgerState m_segment;  // before the first held row
    Decimal m_qty;          // the quantity after the last row walked
    Decimal m_openingUnit;  // the unit of the opening shortfall
    std::vector<Held> m_held;
    std::deque<Shortfall> m_shortfalls;
    bool m_closed = false;
    bool m_untouched = false;         // from nothing, no quantity moved yet
    bool m_segmentUntouched = false;  // the held rows began so
    bool m_firstCover = false;
    Decimal m_firstCoverUnit;
    // provisional(): the states after the first m_provisionalValid held
    // rows, and the average before each of them.
    std::vector<LedgerState> m_provisional;
    std::vector<Decimal> m_provisionalUnits;
    size_t m_provisionalValid = 0;
};
