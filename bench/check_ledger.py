#!/usr/bin/env python3
"""Checks the stock ledger of a kept account set (SQLite file, as left by
`bench/run --keep DIR`) against a plain recomputation with exact fractions,
written apart from the program: every goods item and warehouse is replayed
from its first row, and the running columns, the stock rows and the goods'
totals must hold exactly what the replay gives; the goods' average must be
what the stock held in its warehouses gives. A pair starts at the average
its first row holds (what its postings gave it; a row that sets its own
average does not depend on it). A transfer moves value and never makes any:
its issuing row takes the goods out at the average its warehouse holds
before it as far as its ledger has come (what covers its shortfall later
changes the value it moved, booked in its gl_lr, not its price), and its
receiving row brings exactly that in. The ledger is therefore replayed
in one walk over all pairs in date and row order, each receiving row valued
at the average its issuing counterpart meets. The rows of a transfer pair
by the line both name in id2; rows without one (older programs') by their
place: a transfer writes its receiving rows, then its issuing ones, line by
line. Every row valued at the average (sale, customer return,
requisition, department return, loss, overflow) books the value it moved:
gl_cbj the average, gl_zcb the stock value before it less the value after,
a sale's (customer return's) gl_lr its amount less that, the others'
gl_dj that cost and gl_zje that value signed as the quantity. A row with
its own price books in gl_lr what it moved beyond its amount: a return to
the supplier (or a stocktaking loss) valued as an issue, and goods that
bring stock below zero back to exactly zero, where the value held must be
zero and the rounding residue of the shortfalls they closed stays on them,
or above it, where what they leave takes their own unit value; and goods
that leave stock below zero at a value that would turn above it, where
the shortfall is left at nothing.
A transfer's issuing row books in gl_lr what the value it moved differs
from its amount.

Then it runs the checks that need no replay, the statements of
tests/support/ledgerchecks.sql, which the tests run too: booked costs,
transfers, the value held against what came in less what was booked out
(per row, per pair, in total), document lines and header totals against
their rows, stock rows and goods averages.

usage: bench/check_ledger.py DIR/jxc.db
Prints the number of rows checked and every difference; exits 1 on any.
"""
import os
import itertools
import sqlite3
from collections import deque
import sys
from decimal import Decimal
from fractions import Fraction

ADDS = {"cj", "ct", "sc", "st", "qc", "pd", "db", "bs", "by", "jg", "cf", "kb", "pl", "bf", "wp", "ws", "wt"}
SUBTRACTS = {"xs", "xt", "ly", "lt", "dh"}
RECOMPUTES = {"cj", "ct", "sc", "st", "qc", "pd", "jg", "db"}  # db only inbound
SETS_COST = RECOMPUTES
NO_FALLBACK = {"qc"}
# The flags valued at the average: the sign of gl_zje against the value
# the row took out of stock, None where gl_zje is the sale amount.
BOOKED = {"xs": None, "xt": None, "ly": 1, "lt": 1, "bs": -1, "by": -1}
# A settlement's carry-forward rows (flag qc): they open their pair with the
# stock they carry, and rows dated before them start from their average.
CARRY_FORWARD = "数据结算结转"


def exact(v):
    """A stored number as the six-place decimal it stands for."""
    if v is None or v == "":
        return Fraction(0)
    if isinstance(v, int):
        return Fraction(v)
    return Fraction(Decimal(repr(v) if isinstance(v, float) else v).quantize(Decimal("0.000001")))


def rnd(x, d):
    """The system rounding: half toward positive infinity."""
    scale = 10 ** d
    return Fraction((x * scale + Fraction(1, 2)).__floor__(), scale)


def average_after(q0, q, v0, s, amount, a):
    """The average after a row that recomputes it and leaves stock: over the
    value before and the row's amount while stock stays above zero and its
    value does not turn negative; a row that brings goods in otherwise
    takes its own unit value; anything else keeps the average."""
    if q0 > 0 and q > 0 and amount + v0 >= 0:
        return (amount + v0) / q
    if q > q0 and s != 0:
        return amount / s
    return a


def replay_pair(rows, average, amount_d, qty_d, value_d, start=None):
    """The running values of one pair's rows (flag, quantity, amount, price,
    whether a carry-forward row), from nothing at the average given (or from
    the quantity and value of start, where no shortfall is open).

    Stock may go below zero. Each quantity an issue takes beyond what is
    held is a shortfall; goods that come in later cover the shortfalls,
    first arisen first covered: goods with their own price at their amount
    over their quantity, goods valued at the average (customer returns,
    overflows) at what the shortfall was costed at, which is the average
    before its row; the uncovered rest costs that average too. The value
    after a row that meets or leaves stock below zero is the value before
    plus what it carries. A row with its own price taking goods out carries
    its amount only while the stock it leaves holds a quantity above 0 and
    a value not below 0; otherwise it is valued as an issue. Goods with
    their own price that bring stock below zero back to exactly zero leave
    nothing held, and what rounding left of the shortfalls they closed is
    what they moved beyond their amount; those that bring it above zero
    leave what is held at their own unit value (goods valued at the average
    at the average), the rest moved beyond their amount. The value held
    never takes the sign of the shortfall: a value that would turn above
    zero while the quantity is below it is left at nothing.

    Returns per row (q0, v0, q, a, v, unit, own, own_amount) and the
    pair's end (quantity, average, holds a row that sets an average)."""
    def change(flag, s):
        return s if flag in ADDS else -s if flag in SUBTRACTS else Fraction(0)

    def own(flag, s, carry):
        return carry or (flag in RECOMPUTES and (flag != "db" or s > 0))

    n = len(rows)
    # Pass one, by quantities alone: who covers whom.
    covered_value = [Fraction(0)] * n
    at_average = [Fraction(0)] * n
    covers = [[] for _ in range(n)]
    # A carry-forward row that opens the pair below zero: goods valued at
    # the average cover it at its average.
    opens = [False] * n
    waiting = deque()  # [row, quantity]
    q = start[0] if start else Fraction(0)
    # A shortfall before anything was held costs, until covered, what the
    # first goods with their own price that cover it cost.
    untouched, from_nothing = start is None, False
    for i, (flag, s, amount, price, carry) in enumerate(rows):
        opens[i] = carry and q == 0
        nxt = s if opens[i] else rnd(q + (s if carry else change(flag, s)), qty_d)
        if untouched and (carry or change(flag, s) != 0):
            from_nothing = not carry and nxt < 0
            untouched = False
        was, now = max(-q, 0), max(-nxt, 0)
        if now > was:
            at_average[i] = now - was
            waiting.append([i, now - was])
        cover = was - now
        while cover > 0 and waiting:
            w = waiting[0]
            take = min(w[1], cover)
            if own(flag, s, carry):
                if from_nothing:
                    average = rnd(amount / s, amount_d)
                    from_nothing = False
                covered_value[w[0]] += rnd(rnd(amount * take, 6) / s, 6)
                at_average[w[0]] -= take
            else:
                covers[i].append((w[0], take))
            w[1] -= take
            cover -= take
            if w[1] <= 0:
                waiting.popleft()
        q = nxt
        from_nothing = from_nothing and q < 0
    # Pass two: the values.
    out = []
    q, v, a = (start[0], start[1], average) if start else (Fraction(0), Fraction(0), average)
    opening_unit = Fraction(0)
    before = [Fraction(0)] * n
    holds = False
    for i, (flag, s, amount, price, carry) in enumerate(rows):
        q0, v0 = q, v
        before[i] = a
        is_own, own_amount = False, True
        if carry and q0 == 0 and v0 == 0:
            q, a, v = s, price, amount
            unit = a
            opening_unit = price
        else:
            is_own = own(flag, s, carry)
            d = s if carry else change(flag, s)
            q = rnd(q0 + d, qty_d)
            own_out = is_own and d < 0
            if d != 0 and (q0 < 0 or q < 0):
                if d > 0 and is_own:
                    carried = amount
                elif d > 0:
                    carried, got = Fraction(0), Fraction(0)
                    for row, take in covers[i]:
                        carried += rnd(take * (opening_unit if opens[row] else before[row]), 6)
                        got += take
                    carried += rnd((d - got) * a, 6)
                else:
                    carried = -((v0 if q0 > 0 else 0) + covered_value[i] + rnd(at_average[i] * a, 6))
                clamped = False
                if q > 0 and q0 < 0:
                    # What is left above zero comes in at the row's own
                    # unit value (at the average, goods valued at it).
                    if is_own:
                        a = rnd(amount / d, amount_d)
                elif q != 0:
                    a = rnd((v0 + carried) / q, amount_d)
                    # A value that would turn above zero leaves the
                    # shortfalls at nothing.
                    clamped = a < 0
                    a = max(a, Fraction(0))
                elif is_own and (carry or flag not in NO_FALLBACK):
                    a = price
                a = rnd(a, amount_d)
                v = Fraction(0) if q == 0 else rnd(rnd(a * q, value_d), amount_d)
                unit = rnd(abs(v - v0) / abs(d), amount_d)
                own_amount = not (is_own and (d < 0 or q >= 0 or clamped))
            else:
                moves = not (q0 == 0 and s == 0)
                if is_own and moves:
                    if q != 0:
                        a = average_after(q0, q, v0, s, amount, a)
                    elif carry or flag not in NO_FALLBACK:
                        a = price
                a = rnd(a, amount_d)
                v = Fraction(0) if q == 0 else rnd(rnd(a * q, value_d), amount_d)
                unit = a
                if own_out and not (q0 > 0 and q > 0 and v0 + amount >= 0):
                    own_amount = False
        holds = holds or flag in SETS_COST
        out.append((q0, v0, q, a, v, unit, is_own, own_amount))
    return out, (q, a, holds)


def issuing_prices(rows, results, average, amount_d, qty_d, value_d):
    """The price each transfer's issuing row of one pair takes its goods out
    at (by the row's place): the average the pair holds before it as its
    ledger would stand if it ended there, so what comes in after the row
    and covers its shortfall changes the value it moved, not its price.
    Where the pair has held nothing since it opened from nothing and no
    goods with their own price have come in, the opening average is all
    there is and the row keeps its price (None)."""
    prices = {}
    clear = -1  # the last row after which the quantity is at or above 0
    opening = True
    for i, (flag, s, amount, price, carry) in enumerate(rows):
        q0 = results[i][0]
        if flag == "db" and s < 0:
            if opening:
                prices[i] = None
            elif q0 >= 0:
                prices[i] = results[i - 1][3] if i else average
            else:
                start = (results[clear][2], results[clear][4]) if clear >= 0 else None
                at = results[clear][3] if clear >= 0 else average
                _, end = replay_pair(rows[clear + 1:i], at, amount_d, qty_d, value_d, start)
                prices[i] = end[1]
        q = results[i][2]
        if q != q0 or carry:
            if q >= 0 or carry or (s > 0 and flag in RECOMPUTES):
                opening = False
        if q >= 0:
            clear = i
    return prices


def goods_average(qty, value, d):
    """The goods' average over the warehouses that hold stock (qty and
    value summed over those): value over quantity while the quantity is
    above 0 and the value not negative; None otherwise."""
    if qty > 0 and value >= 0:
        return rnd(value / qty, d)
    return None


CHECKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support", "ledgerchecks.sql")


def shared_checks(con):
    """Runs each statement of ledgerchecks.sql (each starts at a line
    "-- check: <name>"); yields (name, difference) for every row found."""
    checks = []
    with open(CHECKS, encoding="utf-8") as f:
        for line in f:
            if line.startswith("-- check: "):
                checks.append((line[len("-- check: "):].strip(), []))
            elif checks and not line.strip().startswith("--"):
                checks[-1][1].append(line)
    for name, lines in checks:
        for (what,) in con.execute("".join(lines)):
            yield name, what


def text(x):
    return str(Decimal(x.numerator) / Decimal(x.denominator))


def main(path):
    con = sqlite3.connect(path)
    p = con.execute("select cs_xsws,cs_cbjs,cs_zjews,cs_jews from jxc_xtcs").fetchone()
    amount_d, qty_d = int(p[0] or 0), int(p[1] or 0)
    to_jews, jews = str(p[2]) in ("1", "True", "true"), int(p[3] or 0)
    start_average = {g: exact(a) for g, a in con.execute("select g_sn,g_pjjj from jxc_goods")}
    carried_average = {(g, w): exact(a) for g, w, a in con.execute(
        "select g_sn,ck_sn,gl_dj from jxc_goodslist where gl_flag='qc' and ghs_name=?", (CARRY_FORWARD,))}

    errors = 0
    rows_checked = 0

    def report(msg):
        nonlocal errors
        errors += 1
        if errors <= 50:
            print(msg)

    # The rows of a transfer pair by their line (id2); rows without one
    # pair by their place: the k-th issuing row of a document with the
    # k-th of its receiving rows.
    counterpart = {}  # receiving row id -> issuing row id
    documents = {}
    for rid, number, g, w, sl, line in con.execute(
            "select id,gl_djh,g_sn,ck_sn,gl_sl,id2 from jxc_goodslist where gl_flag='db' and gl_djh<>'' "
            "order by gl_djh,id"):
        documents.setdefault(number, []).append((rid, g, w, exact(sl), line or 0))

    def pair(a, b):
        out, into = (a, b) if a[3] < 0 else (b, a)
        if out[3] < 0 and into[3] > 0 and out[1] == into[1] and into[3] == -out[3] and out[2] != into[2]:
            counterpart[into[0]] = out[0]

    for rows in documents.values():
        by_line, plain = {}, []
        for r in rows:
            if r[4]:
                by_line.setdefault(r[4], []).append(r)
            else:
                plain.append(r)
        for line_rows in by_line.values():
            if len(line_rows) == 2:
                pair(*line_rows)
        if len(plain) % 2 == 0:
            half = len(plain) // 2
            for k in range(half):
                pair(plain[k], plain[k + half])
    del documents
    # The price each issuing row stands at, which its receiving row brings in.
    issuing_price = {}
    wanted = set(counterpart.values())
    for rid, dj in con.execute("select id,gl_dj from jxc_goodslist where gl_flag='db' and gl_sl<0"):
        if rid in wanted:
            issuing_price[rid] = exact(dj)
    del wanted

    value_unit = Fraction(1, 10 ** amount_d)
    pair_end = {}
    made_or_lost = 0
    cur = con.execute(
        "select id,g_sn,ck_sn,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,ghs_name,"
        "gl_cbj,gl_zcb,gl_lr from jxc_goodslist where g_sn<>'00000000' order by g_sn,ck_sn,gl_kdrq,id")
    for key, group in itertools.groupby(cur, key=lambda r: (r[1], r[2])):
        rows = list(group)
        g, w = key
        first_average = rows[0][10]
        start = exact(first_average) if first_average is not None else carried_average.get(
            key, start_average.get(g, Fraction(0)))
        ins = []
        for (rid, _g, _w, flag, sl, zje, dj, *_rest) in rows:
            amount = exact(zje)
            if flag == "db" and rid in counterpart and counterpart[rid] in issuing_price:
                want = rnd(issuing_price[counterpart[rid]] * exact(sl), 6)
                if amount != want:
                    report("transfer row %s (%s %s): brings in %s, its issuing row takes %s" % (
                        rid, g, w, text(amount), text(want)))
                amount = want
            ins.append((flag, exact(sl), amount, exact(dj), flag == "qc" and _rest[5] == CARRY_FORWARD))
        results, end = replay_pair(ins, start, amount_d, qty_d, jews if to_jews else amount_d)
        pair_end[key] = end
        priced = issuing_prices(ins, results, start, amount_d, qty_d, jews if to_jews else amount_d)
        for at, (row, (flag, s, amount, price, carry), res) in enumerate(zip(rows, ins, results)):
            rid = row[0]
            sqsl, sqje, kc, pjjj, kczje, name, cbj, zcb, lr = row[7:]
            q0, v0, q, a, v, unit, is_own, own_amount = res
            if flag == "db" and s < 0:
                want_price = price if priced[at] is None else priced[at]
                want_amount = rnd(want_price * s, 6)
                if (price, exact(row[5])) != (want_price, want_amount):
                    report("transfer row %s (%s %s): price|amount %s|%s, takes %s|%s at the average before it" % (
                        rid, g, w, text(price), text(exact(row[5])), text(want_price), text(want_amount)))
                # What the value it moved differs from its amount stays on it.
                want_residue = (v - v0) - exact(row[5])
                if exact(lr) != want_residue:
                    report("transfer row %s (%s %s): gl_lr %s, moved beyond its amount %s" % (
                        rid, g, w, text(exact(lr)), text(want_residue)))
            if flag in BOOKED:
                moved = v0 - v
                sign = BOOKED[flag]
                want_booked = (unit, moved, amount - moved if sign is None else Fraction(0))
                got_booked = (exact(cbj), exact(zcb), exact(lr))
                if cbj is None or zcb is None or want_booked != got_booked:
                    report("row %s (%s %s %s): books %s, moved %s" % (
                        rid, g, w, flag, "|".join(map(text, got_booked)), "|".join(map(text, want_booked))))
                if sign is not None and (price, amount) != (unit, sign * moved):
                    report("row %s (%s %s %s): price|amount %s|%s, its cost is %s|%s" % (
                        rid, g, w, flag, text(price), text(amount), text(unit), text(sign * moved)))
            elif is_own:
                want_beyond = Fraction(0) if own_amount else (v - v0) - amount
                if exact(lr) != want_beyond:
                    report("row %s (%s %s %s): gl_lr %s, moved beyond its amount %s" % (
                        rid, g, w, flag, text(exact(lr)), text(want_beyond)))
            rows_checked += 1
            want = (q0, v0, q, a, v)
            got = tuple(exact(x) for x in (sqsl, sqje, kc, pjjj, kczje))
            if want != got:
                report("row %s (%s %s %s): stored %s, replay gives %s" % (
                    rid, g, w, flag, "|".join(map(text, got)), "|".join(map(text, want))))
            # The stored values themselves: the value after a row is the
            # value before it plus what the row carries, rounding aside.
            s_q0, s_v0, s_q, s_v = exact(sqsl), exact(sqje), exact(kc), exact(kczje)
            if flag in BOOKED:
                carried, slack = -exact(zcb), Fraction(0)
            elif carry and s_q0 == 0 and s_v0 == 0:
                carried, slack = amount, Fraction(0)
            else:
                carried = exact(row[5]) + exact(lr)
                slack = (abs(s_q) + abs(s_q0)) * value_unit / 2 + value_unit
            if abs(s_v - s_v0 - carried) > slack:
                made_or_lost += 1
    del counterpart, issuing_price

    totals = {}
    held = {}  # goods -> (quantity, value) of the warehouses with stock above 0
    for g, w, kc_sl, kc_cbj in con.execute("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp"):
        totals[g] = totals.get(g, Fraction(0)) + exact(kc_sl)
        if exact(kc_sl) > 0:
            hq, hv = held.get(g, (Fraction(0), Fraction(0)))
            held[g] = (hq + exact(kc_sl), hv + exact(kc_sl) * exact(kc_cbj))
        end = pair_end.get((g, w))
        if end is None:
            continue
        if exact(kc_sl) != end[0]:
            report("stock %s %s: kc_sl %s, ledger ends at %s" % (g, w, text(exact(kc_sl)), text(end[0])))
        # Whatever cs_cs009 says: it chooses only where the cost lookup reads.
        if end[2] and exact(kc_cbj) != end[1]:
            report("stock %s %s: kc_cbj %s, last average %s" % (g, w, text(exact(kc_cbj)), text(end[1])))
    for g, g_kc, g_pjjj in con.execute("select g_sn,g_kc,g_pjjj from jxc_goods where g_sn<>'00000000'"):
        if exact(g_kc) != totals.get(g, Fraction(0)):
            report("goods %s: g_kc %s, stock rows add up to %s" % (g, text(exact(g_kc)), text(totals.get(g, Fraction(0)))))
        # The goods' average is the value of the stock held over its
        # quantity; where nothing is held (or that value is negative) the
        # last sound one stays, which the final state cannot tell.
        average = goods_average(*held.get(g, (Fraction(0), Fraction(0))), amount_d)
        if average is not None and exact(g_pjjj) != average:
            report("goods %s: g_pjjj %s, the stock held gives %s" % (g, text(exact(g_pjjj)), text(average)))

    for name, what in shared_checks(con):
        report("%s: %s" % (name, what))

    print("ledger rows checked: %d, pairs: %d, differences: %d" % (rows_checked, len(pair_end), errors))
    print("rows that make or lose value: %d" % made_or_lost)
    return 1 if errors or made_or_lost else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
