#include "transferfollowup.h"

#include <QHash>
#include <QPair>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <optional>
#include <utility>

#include "boundrows.h"
#include "bulkupdate.h"
#include "datamodule.h"
#include "dialect.h"
#include "posting.h"
#include "rowwalk.h"
#include "transferdocuments.h"
#include "transferpairs.h"
#include "transfervalue.h"

namespace {
// While the transfers of one operation are followed: the transfer rows
// brought into agreement so far, both rows of each transfer.
thread_local const QSet<qint64> *g_agreeingTransferRows = nullptr;
// And the receiving rows a walk of several pairs valued at the price their
// issuing row took in it, with that price.
thread_local QHash<qint64, Decimal> *g_walkedReceiving = nullptr;

// A receiving pair that a changed transfer replays, from its receiving row.
struct ReceivingPair {
    QString goods;
    QString warehouse;
    QString date;
    qint64 row = 0;
    bool before(const ReceivingPair &o) const { return date != o.date ? date < o.date : row < o.row; }
};

// Brings the transfers of the rows found into agreement: each issuing row
// takes its price (the average it takes the goods out at where the replay
// found it, else its own) and the amount at it, and the receiving row of
// its transfer and the transfer's line the same: a transfer moves the
// value its issuing row takes, never more or less. An issuing row written
// books in gl_lr what the value it moved differs from its new amount, as
// its walk does. The rows of a document
// pair as pairTransferRows says; the rows found that have no counterpart
// are named in unpaired (when given). Returns the receiving pairs whose
// receiving row changed, each from that row.
QList<ReceivingPair> revalueTransfers(const TransferOuts &outs, QStringList *unpaired, QSet<qint64> &agreeing,
                                     QSet<QPair<QString, QString>> &issuing)
{
    QHash<qint64, Decimal> prices;  // the issuing rows the replay priced
    QHash<qint64, Decimal> moved;   // and the values they moved
    QSet<qint64> found;
    for (const TransferOut &o : outs) {
        // A transfer its walk wrote whole agrees: nothing to read or write.
        if (o.whole) {
            agreeing.insert(o.id);
            agreeing.insert(o.whole->receiving);
            issuing.insert({o.whole->goods, o.whole->warehouse});
            continue;
        }
        found.insert(o.id);
        if (o.priced) {
            prices.insert(o.id, o.price);
            moved.insert(o.id, o.moved);
        }
    }
    // Every row of the documents, found by their numbers.
    QList<QByteArray> numbers;
    for (const TransferOut &o : outs)
        if (!o.whole)
            numbers << o.number;
    const TransferDocuments documents = readTransferDocuments(numbers, true);
    db::NumericColumnsUpdate rows(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                  {QStringLiteral("gl_dj"), QStringLiteral("gl_zje")});
    db::NumericColumnsUpdate issuingRows(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                         {QStringLiteral("gl_dj"), QStringLiteral("gl_zje"), QStringLiteral("gl_lr")});
    const bool lineAtSalePrice = transferValuedAtSalePrice();
    db::NumericColumnsUpdate lines(db::currentConnection(), QStringLiteral("jxc_dbsp"),
                                   lineAtSalePrice ? QStringList{QStringLiteral("db_dj")}
                                                   : QStringList{QStringLiteral("db_dj"), QStringLiteral("db_zje")});
    QSet<qint64> written;
    QList<ReceivingPair> receiving;
    // Writes the row at the price where it holds another value; whether it
    // did. An issuing row (with the value it moved) books the rest in gl_lr.
    const auto revalue = [&](qint64 id, const Decimal &qty, const Decimal &price, const Decimal &storedPrice,
                             const Decimal &storedAmount, const Decimal *movedValue = nullptr) {
        const Decimal values[3]{price, price * qty, movedValue ? *movedValue - price * qty : Decimal()};
        if (written.contains(id) || (storedPrice == values[0] && storedAmount == values[1]))
            return false;
        written.insert(id);
        if (movedValue)
            issuingRows.add(id, values);
        else
            rows.add(id, values);
        return true;
    };
    const auto movedBy = [&](const DocumentTransferRow &r) { return moved.value(r.row.id, r.moved); };
    QSet<qint64> inDocuments;
    for (const QString &number : documents.order) {
        const QList<DocumentTransferRow> &doc = documents.rows[number];
        QList<TransferRow> plain;
        for (const DocumentTransferRow &r : doc) {
            plain.append(r.row);
            inDocuments.insert(r.row.id);
        }
        const TransferPairing pairing = pairTransferRows(plain);
        for (const TransferPairing::Pair &p : pairing.pairs) {
            const DocumentTransferRow &out = doc.at(p.out);
            const DocumentTransferRow &in = doc.at(p.in);
            if (!found.contains(out.row.id) && !found.contains(in.row.id))
                continue;
            const auto priced = prices.constFind(out.row.id);
            const Decimal price = priced != prices.cend() ? *priced : out.price;
            const Decimal outMoved = movedBy(out);
            const bool outChanged = revalue(out.row.id, out.row.qty, price, out.price, out.amount, &outMoved);
            const bool inChanged = revalue(in.row.id, in.row.qty, price, in.price, in.amount);
            agreeing.insert(out.row.id);
            agreeing.insert(in.row.id);
            // A receiving row last walked at this price was written at it by
            // that walk, and its pair's rows after it were written from it.
            const auto walked = g_walkedReceiving->constFind(in.row.id);
            const bool walkedAtPrice = walked != g_walkedReceiving->cend() && *walked == price;
            // An issuing row a walk priced was written at its price by that
            // walk.
            if (const qint64 line = in.dbLine ? in.dbLine : out.dbLine;
                line && (outChanged || inChanged || walkedAtPrice || priced != prices.cend())) {
                const Decimal values[2]{price, transferAmount(in.row.qty, price, Decimal())};
                lines.add(line, values);
            }
            issuing.insert({out.row.goods, out.row.warehouse});
            if (inChanged && !walkedAtPrice)
                receiving.append({in.row.goods, in.row.warehouse, in.date, in.row.id});
        }
        for (const int u : pairing.unpaired) {
            const DocumentTransferRow &r = doc.at(u);
            if (!found.contains(r.row.id))
                continue;
            // An issuing row still takes the goods out at its average.
            if (const auto priced = prices.constFind(r.row.id); priced != prices.cend()) {
                const Decimal rowMoved = movedBy(r);
                revalue(r.row.id, r.row.qty, *priced, r.price, r.amount, &rowMoved);
            }
            if (unpaired)
                *unpaired << unpairedTransferText(number, r.row.id, r.row.goods, r.row.warehouse, r.row.qty);
        }
    }
    // Every issuing row priced, also one whose document is gone.
    for (const TransferOut &o : outs)
        if (o.priced && !o.whole && !inDocuments.contains(o.id) && !written.contains(o.id)) {
            written.insert(o.id);
            const Decimal values[3]{o.price, o.price * o.qty, o.moved - o.price * o.qty};
            issuingRows.add(o.id, values);
        }
    rows.flush();
    issuingRows.flush();
    lines.flush();
    return receiving;
}
}  // namespace

void TransferJudge::note(qint64 id, QByteArrayView number, const Decimal &qty, const Decimal &amount,
                         const Decimal &price, const Decimal &averageBefore, const Decimal &moved, const Decimal *issued)
{
    m_seen.push_back({id, number.toByteArray(), qty, amount, price, averageBefore, moved,
                      issued ? std::optional<Decimal>(*issued) : std::nullopt});
}

void TransferJudge::judge(TransferOuts &outs, const QSet<qint64> &writtenWhole)
{
    // Most rows are judged without their other row: an issuing row
    // that takes the goods out at another value than the average is
    // out of agreement as it stands, and the rows the running
    // follow-up has just brought into agreement agree.
    std::vector<const Seen *> open;
    QList<QByteArray> numbers;
    for (const Seen &t : m_seen) {
        if (writtenWhole.contains(t.id))
            continue;
        if (t.qty.isNegative() && (t.price != t.average || t.amount != t.average * t.qty))
            outs.push_back({t.id, t.qty, t.average, true, t.number, t.moved});
        else if (t.issued) {
            // Its issuing row holds the price the walk gave it, or is out of
            // agreement itself and takes it with this row.
            if (t.price != *t.issued || t.amount != *t.issued * t.qty)
                outs.push_back({t.id, t.qty, *t.issued, false, t.number, Decimal()});
        } else if (!g_agreeingTransferRows || !g_agreeingTransferRows->contains(t.id)) {
            open.push_back(&t);
            numbers << t.number;
        }
    }
    // The rows are noted afresh by the next walk, whatever happens here.
    const auto forget = qScopeGuard([this] { m_seen.clear(); });
    if (open.empty())
        return;
    const TransferDocuments documents = readTransferDocuments(numbers, false);
    // The other row of every row of the documents, as the transfer's
    // follow-up pairs them.
    QHash<qint64, const DocumentTransferRow *> other;
    for (const QList<DocumentTransferRow> &doc : documents.rows) {
        QList<TransferRow> plain;
        for (const DocumentTransferRow &r : doc)
            plain.append(r.row);
        for (const TransferPairing::Pair &p : pairTransferRows(plain).pairs) {
            other.insert(doc.at(p.out).row.id, &doc.at(p.in));
            other.insert(doc.at(p.in).row.id, &doc.at(p.out));
        }
    }
    for (const Seen *t : open) {
        const DocumentTransferRow *c = other.value(t->id);
        if (t->qty.isNegative()) {
            if (!c || c->price != t->average || c->amount != t->average * -t->qty)
                outs.push_back({t->id, t->qty, t->average, true, t->number, t->moved});
        } else if (!c) {
            outs.push_back({t->id, t->qty, Decimal(), false, t->number, Decimal()});
        } else if (t->price != c->price || t->amount != c->price * t->qty) {
            outs.push_back({c->row.id, -t->qty, c->price, false, t->number, Decimal()});
        }
    }
}

namespace {
// The transfers of the pair's goods from the date on (their rows named by
// their line) to the warehouses given (to any where none are), as the join
// of the issuing row o with the receiving row i, with its bound values.
QString transfersTo(const QString &goods, const QString &warehouse, const QString &date, const QStringList &among,
                    QVariantList &params)
{
    params = {goods, warehouse, date};
    // The pair's rows lead, each finding its other row by its document (the
    // other row's goods item compared outside its index): either database
    // would otherwise walk every receiving row of the goods item and look
    // for the pair's rows again for each, the server where it has no
    // statistics of the ledger yet.
    QString sql = QStringLiteral("from jxc_goodslist o join jxc_goodslist i on i.gl_djh=o.gl_djh "
                                 "and i.id2=o.id2 and %1=o.g_sn and i.gl_flag='db' and i.gl_sl>0 where o.g_sn=? and "
                                 "o.ck_sn=? and o.gl_kdrq>=? and o.gl_flag='db' and o.gl_sl<0 and i.ck_sn<>o.ck_sn")
                      .arg(db::unorderedByIndex(QStringLiteral("i.g_sn")));
    if (!among.isEmpty()) {
        db::BoundList warehouses;
        for (const QString &w : among)
            warehouses.add(w);
        sql += QStringLiteral(" and ") + warehouses.condition(QStringLiteral("i.ck_sn"), params);
    }
    return sql;
}

// The warehouses the pair sends goods to by transfers from the date on,
// among those given where given: in one statement, where a cursor would
// cost the server two more round trips for a few warehouses.
QStringList transferredTo(const QString &goods, const QString &warehouse, const QString &date,
                          const QStringList &among = {})
{
    QVariantList params;
    const QString sql = QStringLiteral("select distinct i.ck_sn ") + transfersTo(goods, warehouse, date, among, params) +
                        QStringLiteral(" order by i.ck_sn");
    QStringList out;
    db::walkRows(db::currentConnection(), sql, params,
                 [&](const db::RowCursor &row) { out << QString::fromUtf8(row.text(0)); });
    return out;
}
}  // namespace

bool sendsBack(const QString &goods, const QString &warehouse, const QString &date, const QStringList &to)
{
    if (to.isEmpty() || (to.size() == 1 && to.first() == warehouse))
        return false;
    // Ending at the first transfer found.
    QVariantList params;
    return recordExists(QStringLiteral("select 1 ") + transfersTo(goods, warehouse, date, to, params) +
                            QStringLiteral(" limit 1"),
                        params);
}

QStringList sendingBack(const QString &goods, const QString &warehouse, const QString &date)
{
    // Each warehouse asked on its own, stopping at its first transfer back:
    // one statement over both sides would look for a transfer back again
    // for every transfer out.
    QStringList out = transferredTo(goods, warehouse, date);
    out.removeIf([&](const QString &other) { return !sendsBack(goods, other, date, {warehouse}); });
    return out;
}

namespace {
// Leaves out of a group walked together the pairs met earlier that none of
// the round's receiving pairs sends the goods to from the group's earliest
// date, directly or through another pair of the group: nothing the walk
// changes comes into them, so their rows stand as they are, and a long
// history of the warehouse that sends the goods out (a back-dated
// receipt's) is not walked a second time.
void keepReachedPairs(QList<ReplayedPair> &group, const QSet<QPair<QString, QString>> &receiving)
{
    const QString goods = group.first().goods;
    QString date = group.first().fromDate;
    for (const ReplayedPair &p : std::as_const(group))
        date = qMin(date, p.fromDate);
    QStringList kept, others;
    for (const ReplayedPair &p : std::as_const(group))
        (receiving.contains({goods, p.warehouse}) ? kept : others) << p.warehouse;
    for (QStringList senders = kept; !senders.isEmpty() && !others.isEmpty();) {
        QStringList reached;
        for (const QString &w : std::as_const(senders))
            for (const QString &to : transferredTo(goods, w, date, others))
                if (others.removeAll(to) > 0)
                    reached << to;
        kept += reached;
        senders = reached;
    }
    group.removeIf([&](const ReplayedPair &p) { return !kept.contains(p.warehouse); });
}
}  // namespace

void noteReceivingWalked(qint64 id, const Decimal *issuingPrice)
{
    if (!g_walkedReceiving)
        return;
    if (issuingPrice)
        g_walkedReceiving->insert(id, *issuingPrice);
    else
        g_walkedReceiving->remove(id);
}

WalkedReceivingRows::WalkedReceivingRows() : m_previous(std::exchange(g_walkedReceiving, &m_rows)) {}

WalkedReceivingRows::~WalkedReceivingRows() { g_walkedReceiving = m_previous; }

void followTransfers(TransferOuts outs, const TransferRound &replayRound, QStringList *unpaired)
{
    if (outs.empty())
        return;
    QStringList goods;
    QSet<qint64> agreeing;
    std::optional<WalkedReceivingRows> walked;
    if (!g_walkedReceiving)
        walked.emplace();
    const QSet<qint64> *outer = std::exchange(g_agreeingTransferRows, &agreeing);
    const auto restore = qScopeGuard([outer] { g_agreeingTransferRows = outer; });
    // The pairs this follow-up has met, by goods item: where a receiving
    // pair sends goods back to one of them, the transfers may go round, and
    // all of them are walked as one from the earliest date, each transfer
    // priced before its receiving row is walked.
    QHash<QString, QStringList> met;
    // A transfer's issuing row is priced by the rows before it alone, and
    // its receiving row comes after it: each round settles for good at
    // least the earliest transfer it re-prices, so the rounds never
    // outnumber the transfers they meet. The bound only guards against a
    // ledger whose rows break that order (rows of one document far apart).
    QSet<qint64> queued;
    qsizetype rounds = 0;
    while (!outs.empty()) {
        for (const TransferOut &o : outs)
            queued.insert(o.id);
        if (++rounds > queued.size() + 1)
            break;
        QList<ReceivingPair> receiving;
        QHash<QPair<QString, QString>, qsizetype> at;
        QSet<QPair<QString, QString>> issuing;
        const QList<ReceivingPair> changed = revalueTransfers(outs, unpaired, agreeing, issuing);
        for (const auto &[g, w] : std::as_const(issuing))
            if (!met[g].contains(w))
                met[g] << w;
        for (const ReceivingPair &r : changed) {
            const auto key = qMakePair(r.goods, r.warehouse);
            const auto same = at.constFind(key);
            if (same == at.cend()) {
                at.insert(key, receiving.size());
                receiving.append(r);
            } else if (r.before(receiving[*same])) {
                receiving[*same] = r;
            }
        }
        outs.clear();
        std::sort(receiving.begin(), receiving.end(),
                  [](const ReceivingPair &a, const ReceivingPair &b) { return a.before(b); });
        QList<ReplayedPair> alone;
        QHash<QPair<QString, QString>, QString> aloneFrom;  // their dates, by goods item and warehouse
        QList<QList<ReplayedPair>> together;
        // The goods walked together, from the date of the receiving pair
        // that sends goods back.
        QHash<QString, QString> circle;
        for (const ReceivingPair &r : std::as_const(receiving)) {
            if (!goods.contains(r.goods))
                goods << r.goods;
            QStringList &pairs = met[r.goods];
            const bool back = sendsBack(r.goods, r.warehouse, r.date, pairs);
            if (!pairs.contains(r.warehouse))
                pairs << r.warehouse;
            if (!back && !circle.contains(r.goods)) {
                alone.append({r.goods, r.warehouse, r.date});
                aloneFrom.insert({r.goods, r.warehouse}, r.date);
                continue;
            }
            if (circle.contains(r.goods))
                continue;
            // Every pair met so far of the goods item, from this date (the
            // receiving pairs come by date), or a receiving pair met before
            // it from its own earlier date: walked together only from here,
            // its rows between would keep the old price of its receiving row.
            circle.insert(r.goods, r.date);
            QList<ReplayedPair> group;
            for (const QString &w : std::as_const(pairs))
                group.append({r.goods, w, aloneFrom.value({r.goods, w}, r.date)});
            together.append(group);
        }
        // A pair of a goods item walked together is not walked alone too.
        alone.removeIf([&](const ReplayedPair &p) { return circle.contains(p.goods); });
        for (QList<ReplayedPair> &group : together)
            for (const ReceivingPair &r : std::as_const(receiving))
                if (r.goods == group.first().goods && !std::any_of(group.cbegin(), group.cend(), [&](const ReplayedPair &p) {
                        return p.warehouse == r.warehouse;
                    }))
                    group.append({r.goods, r.warehouse, circle.value(r.goods)});
        QSet<QPair<QString, QString>> received;
        for (const ReceivingPair &r : std::as_const(receiving))
            received.insert({r.goods, r.warehouse});
        for (QList<ReplayedPair> &group : together)
            keepReachedPairs(group, received);
        replayRound(alone, together, &outs);
    }
    followWarehouseAverages(goods);
    if (unpaired)
        unpaired->removeDuplicates();
}
