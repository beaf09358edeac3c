#include "coverwalk.h"

#include <algorithm>

namespace {
// The row moves the average by its own amount (it has its own price).
bool ownPrice(const CoverRow &r) { return r.rule.recomputes && (!r.rule.onlyInbound || r.qty > Decimal()); }

Decimal change(const CoverRow &r) { return r.rule.sign > 0 ? r.qty : r.rule.sign < 0 ? -r.qty : Decimal(); }

Decimal below(const Decimal &qty) { return qty.isNegative() ? -qty : Decimal(); }

// A transfer's issuing row: valued as an issue, with an amount of its own.
bool issuingTransfer(const CoverRow &r) { return r.rule.recomputes && r.rule.onlyInbound && r.qty.isNegative(); }

// A carry-forward row after other rows adds to them as a receipt of its
// value.
CoverRow asReceipt(CoverRow r)
{
    static const LedgerFlagRule receipt = ledgerFlagRule(QStringLiteral("cj"));
    r.rule = receipt;
    r.carried = false;
    return r;
}
}  // namespace

void CoverWalk::start(const LedgerState &s, bool fromNothing)
{
    m_untouched = fromNothing && s.qty.isZero();
    resetAt(s);
    if (s.qty.isNegative()) {
        m_shortfalls.push_back({-1, -s.qty});
        m_openingUnit = s.average;
    }
}

LedgerState CoverWalk::rounded(const Decimal &qty, const Decimal &average) const
{
    const Decimal a = average.rounded(m_rd.amount);
    const Decimal q = qty.rounded(m_rd.qty);
    const Decimal v = q.isZero() ? Decimal()
                                 : a.multipliedBy(q, m_rd.valueToJews ? m_rd.jews : m_rd.amount).rounded(m_rd.amount);
    return {q, a, v};
}

bool CoverWalk::step(const CoverRow &in, CoverResult &result)
{
    const bool clear = m_held.empty() && m_shortfalls.empty();
    if (in.carried && clear && m_qty.isZero() && m_state.value.isZero()) {
        // It restates its pair exactly, and carries nothing beyond its
        // value (a set settled before carried the residue of the row it
        // was made from: a replay clears it).
        result = {m_state, {in.qty, in.price, in.amount}, in.price, Decimal(), true};
        start(result.after);
        m_untouched = false;
        return true;
    }
    Held h{in.carried ? asReceipt(in) : in, Decimal(), Decimal(), Decimal(), {}};
    h.change = change(h.row);
    const Decimal q = (m_qty + h.change).rounded(m_rd.qty);
    if (clear) {
        if (!(h.change.isNegative() && q.isNegative())) {
            result = value(m_state, h, {});
            m_state = result.after;
            m_qty = m_state.qty;
            m_untouched = m_untouched && h.change.isZero();
            return true;
        }
    }
    if (m_held.empty()) {
        m_segment = m_state;
        m_segmentUntouched = m_untouched;
        m_untouched = false;
        m_firstCover = false;
    }
    const int at = int(m_held.size());
    const Decimal was = below(m_qty), is = below(q);
    if (is > was) {
        h.provisionalQty = is - was;
        m_shortfalls.push_back({at, is - was});
    } else if (was > is) {
        Decimal cover = was - is;
        const bool own = ownPrice(h.row);
        while (cover > Decimal() && !m_shortfalls.empty()) {
            Shortfall &s = m_shortfalls.front();
            const Decimal take = std::min(s.qty, cover);
            if (!own)
                h.covers.push_back({s.held, take});
            else if (s.held >= 0) {
                if (!m_firstCover) {
                    m_firstCover = true;
                    m_firstCoverUnit = h.row.amount.dividedBy(h.row.qty, m_rd.amount);
                    m_provisionalValid = 0;
                }
                // Covered at the unit value of the goods that came in.
                m_provisionalValid = std::min(m_provisionalValid, size_t(s.held));
                Held &short_ = m_held[size_t(s.held)];
                short_.coveredValue += (h.row.amount * take).dividedBy(h.row.qty);
                short_.provisionalQty -= take;
            }
            s.qty -= take;
            cover -= take;
            if (s.qty <= Decimal())
                m_shortfalls.pop_front();
        }
    }
    m_qty = q;
    m_held.push_back(std::move(h));
    if (!q.isNegative())
        m_closed = true;
    return false;
}

bool CoverWalk::release(const Released &released, bool ending)
{
    if (m_held.empty() || !(m_closed || ending)) {
        if (ending)
            m_shortfalls.clear();
        return false;
    }
    std::vector<Decimal> units;
    units.reserve(m_held.size());
    LedgerState s = segmentStart();
    for (size_t i = 0; i < m_held.size(); ++i) {
        const CoverResult r = value(s, m_held[i], units);
        units.push_back(s.average);
        released(i, r);
        s = r.after;
    }
    resetAt(s);
    return true;
}

LedgerState CoverWalk::segmentStart() const
{
    LedgerState s = m_segment;
    if (m_segmentUntouched && m_firstCover)
        s.average = m_firstCoverUnit;
    return s;
}

const LedgerState &CoverWalk::provisional()
{
    if (m_held.empty())
        return m_state;
    m_provisional.resize(m_provisionalValid);
    m_provisionalUnits.resize(m_provisionalValid);
    LedgerState s = m_provisionalValid ? m_provisional.back() : segmentStart();
    for (size_t i = m_provisionalValid; i < m_held.size(); ++i) {
        const CoverResult r = value(s, m_held[i], m_provisionalUnits);
        m_provisionalUnits.push_back(s.average);
        m_provisional.push_back(r.after);
        s = r.after;
    }
    m_provisionalValid = m_held.size();
    return m_provisional.back();
}

void CoverWalk::resetAt(const LedgerState &s)
{
    m_provisional.clear();
    m_provisionalUnits.clear();
    m_provisionalValid = 0;
    m_held.clear();
    m_shortfalls.clear();
    m_closed = false;
    m_segmentUntouched = false;
    m_firstCover = false;
    m_state = s;
    m_qty = s.qty;
}

void CoverWalk::bookIssuingTransfer(const CoverRow &r, CoverResult &res)
{
    if (!issuingTransfer(r))
        return;
    res.booksBeyond = true;
    res.beyond = (res.after.value - res.before.value) - r.amount;
}

CoverResult CoverWalk::value(const LedgerState &before, const Held &h, const std::vector<Decimal> &units) const
{
    const CoverRow &r = h.row;
    const Decimal &d = h.change;
    const bool own = ownPrice(r);
    CoverResult res;
    res.before = before;
    const Decimal q = (before.qty + d).rounded(m_rd.qty);
    if (d.isZero() || !(before.qty.isNegative() || q.isNegative())) {
        // Neither meets nor leaves stock below zero.
        res.after = nextLedgerState(before, r.rule, r.qty, r.amount, r.price, m_rd);
        res.unit = res.after.average;
        res.booksBeyond = own;
        if (own && d.isNegative() && !(before.qty > Decimal() && res.after.qty > Decimal() && before.value + r.amount >= Decimal())) {
            res.beyond = (res.after.value - before.value) - r.amount;
        }
        bookIssuingTransfer(r, res);
        return res;
    }
    Decimal carried;
    if (d > Decimal()) {
        if (own) {
            carried = r.amount;
        } else {
            Decimal covered;
            for (const auto &[held, qty] : h.covers) {
                carried += qty * (held >= 0 ? units[size_t(held)] : m_openingUnit);
                covered += qty;
            }
            carried += (d - covered) * before.average;
        }
    } else {
        const Decimal held = before.qty > Decimal() ? before.value : Decimal();
        carried = -(held + h.coveredValue + h.provisionalQty * before.average);
    }
    const Decimal v = before.value + carried;
    Decimal a;
    bool clamped = false;
    if (q > Decimal() && before.qty.isNegative()) {
        // From below zero to above it: what is left after the shortfalls
        // it closed takes the row's own unit value (goods valued at the
        // average bring it in at the average), never a sign turned round.
        a = own ? r.amount.dividedBy(d, m_rd.amount) : before.average;
    } else if (!q.isZero()) {
        // Still below zero: the shortfalls left at their value. Where the
        // goods cost more than the shortfalls they covered stood at (the
        // rounding of a long one, or one carried across a settlement at a
        // provisional cost) the value would turn above zero: they are
        // left at nothing.
        a = v.dividedBy(q, m_rd.amount);
        clamped = a.isNegative();
        if (clamped)
            a = Decimal();
    } else {
        a = own && r.rule.zeroFallback ? r.price : before.average;
    }
    res.after = rounded(q, a);
    res.unit = (res.after.value - before.value).abs().dividedBy(d.abs(), m_rd.amount);
    res.booksBeyond = own;
    // Taking goods out, closing the shortfalls at zero or above, or
    // leaving them at nothing: the value moved is not the amount.
    if (own && (d.isNegative() || !q.isNegative() || clamped)) {
        res.beyond = (res.after.value - before.value) - r.amount;
    }
    bookIssuingTransfer(r, res);
    return res;
}
