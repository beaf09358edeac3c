#include "bookedcost.h"

#include <QHash>
#include <QList>
#include <QMap>

#include "boundrows.h"
#include "bulkupdate.h"
#include "datamodule.h"
#include "dberror.h"
#include "documentkind.h"
#include "ledgerflags.h"
#include "rowwalk.h"

namespace {
std::vector<BookedKind> buildBookedKinds()
{
    const auto kind = [](const char *flag) {
        for (const DocumentKind &k : documentKinds())
            if (QLatin1String(k.flag) == QLatin1String(flag))
                return &k;
        throw DbError(QStringLiteral("未知的单据类型：") + QLatin1String(flag));
    };
    const auto own = [](const DocumentKind *k) {
        return LineCostColumns{QLatin1String(k->storage.linePrice), QLatin1String(k->storage.lineAmount)};
    };
    const DocumentKind *ly = kind("ly"), *lt = kind("lt"), *bs = kind("bs"), *by = kind("by");
    return {
        {"xs", kind("xs"), {QStringLiteral("ls_cbj"), QStringLiteral("ls_zcb")}, 1, false, nullptr},
        {"xt", kind("xt"), {QStringLiteral("th_cbj"), QStringLiteral("th_zcb")}, -1, false, nullptr},
        {"ly", ly, own(ly), 1, true, "ly_zje"},
        {"lt", lt, own(lt), -1, true, "ly_zje"},
        {"bs", bs, own(bs), 1, true, nullptr},
        {"by", by, own(by), -1, true, nullptr},
    };
}

const std::vector<BookedKind> &bookedKinds()
{
    static const std::vector<BookedKind> kinds = buildBookedKinds();
    return kinds;
}

// gl_zje of a row whose price is its cost: the value it moved, signed as
// its quantity (out of stock for the flags that subtract, in for the
// others).
Decimal costAmount(const BookedKind &k, const Decimal &moved)
{
    return stockSign(QLatin1String(k.flag)) < 0 ? moved : -moved;
}
}  // namespace

const BookedKind *bookedKind(QByteArrayView flag)
{
    if (flag.size() != 2)
        return nullptr;
    for (const BookedKind &k : bookedKinds())
        if (flag == QByteArrayView(k.flag))
            return &k;
    return nullptr;
}

LineCostColumns bookedCostColumns(const DocumentKind &k)
{
    for (const BookedKind &b : bookedKinds())
        if (b.kind == &k)
            return b.line;
    return {};
}

bool bookedCostHolds(const BookedKind &k, bool stored, const Decimal &storedUnit, const Decimal &storedMoved,
                     const Decimal &storedProfit, const Decimal &storedPrice, const Decimal &storedAmount,
                     const Decimal &unit, const Decimal &moved, const Decimal &amount)
{
    if (!stored || storedUnit != unit || storedMoved != moved)
        return false;
    if (k.priceIsCost)
        return storedPrice == unit && storedAmount == costAmount(k, moved);
    return storedProfit == amount - moved;
}

namespace {
// Each document's lines of the kind, found for its rows: the k-th row of
// a goods item is the k-th line of that goods item (both in id order).
void writeLines(const BookedKind &k, const std::vector<const BookedCostRow *> &rows)
{
    const DocumentKind &d = *k.kind;
    QStringList numbers;
    QHash<QByteArray, QList<const BookedCostRow *>> byDocument;
    for (const BookedCostRow *r : rows) {
        auto it = byDocument.find(r->number);
        if (it == byDocument.end()) {
            it = byDocument.insert(r->number, {});
            numbers << QString::fromUtf8(r->number);
        }
        it->append(r);
    }
    const QString flagCondition =
        d.storage.sharedFlag ? QStringLiteral(" and %1=%2").arg(QLatin1String(d.storage.sharedFlag)).arg(d.storage.sharedFlagValue)
                             : QString();
    // Every document's lines and ledger rows in one statement each, and
    // the lines written, found through the index of their numbers.
    db::BoundList listed;
    for (const QString &n : std::as_const(numbers))
        listed.add(n);
    db::RowScope documents;
    documents.condition = listed.condition(QStringLiteral("gl_djh"), documents.params);
    db::NumericColumnsUpdate lines(db::currentConnection(), QLatin1String(d.storage.lines), {k.line.unit, k.line.total},
                                   db::NumericColumnsUpdate::kServerChunk, documents);
    // document -> goods -> its line ids in order
    QHash<QByteArray, QHash<QByteArray, QList<qint64>>> lineIds;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select gl_djh,g_sn,id from %1 where %2%3 order by gl_djh,id")
                     .arg(QLatin1String(d.storage.lines), documents.condition, flagCondition),
                 documents.params, [&](const db::RowCursor &row) {
                     lineIds[row.text(0).toByteArray()][row.text(1).toByteArray()].append(row.integer(2));
                 });
    if (lineIds.isEmpty())
        return;
    // The place of each row among its document's rows of its goods item.
    QHash<qint64, int> place;
    QHash<QPair<QByteArray, QByteArray>, int> seen;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select gl_djh,g_sn,id from jxc_goodslist where %1 and gl_flag=? order by gl_djh,id")
                     .arg(documents.condition),
                 documents.params + QVariantList{QLatin1String(k.flag)}, [&](const db::RowCursor &row) {
                     place.insert(row.integer(2), seen[qMakePair(row.text(0).toByteArray(), row.text(1).toByteArray())]++);
                 });
    db::BoundList totals;
    for (const QString &number : std::as_const(numbers)) {
        const auto doc = lineIds.constFind(number.toUtf8());
        if (doc == lineIds.cend())
            continue;
        if (k.headerTotal)
            totals.add(number);
        for (const BookedCostRow *r : byDocument.value(number.toUtf8())) {
            const QList<qint64> ids = doc->value(r->goods);
            const int at = place.value(r->id, -1);
            if (at < 0 || at >= ids.size())
                continue;
            const Decimal values[2]{r->unit, r->moved * Decimal(k.lineSign)};
            lines.add(ids.at(at), values);
        }
    }
    lines.flush();
    if (!k.headerTotal || totals.isEmpty())
        return;
    const QString header = QLatin1String(d.storage.header);
    QVariantList params;
    const QString in = totals.condition(QStringLiteral("gl_djh"), params);
    db::execMade(QStringLiteral("update %1 set %2=(select coalesce(sum(s.%3),0) from %4 s where "
                                "s.gl_djh=%1.gl_djh)*%5 where %6%7")
                     .arg(header, QLatin1String(k.headerTotal), k.line.total, QLatin1String(d.storage.lines))
                     .arg(d.storage.totalSign)
                     .arg(in, flagCondition),
                 params);
}
}  // namespace

void writeBookedCosts(const std::vector<BookedCostRow> &rows, const db::RowScope &scope)
{
    if (rows.empty())
        return;
    db::NumericColumnsUpdate sales(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                   {QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"), QStringLiteral("gl_lr")},
                                   db::NumericColumnsUpdate::kServerChunk, scope);
    db::NumericColumnsUpdate costs(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                   {QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"), QStringLiteral("gl_dj"),
                                    QStringLiteral("gl_zje")},
                                   db::NumericColumnsUpdate::kServerChunk, scope);
    QMap<const BookedKind *, std::vector<const BookedCostRow *>> byKind;
    for (const BookedCostRow &r : rows) {
        if (r.kind->priceIsCost) {
            const Decimal values[4]{r.unit, r.moved, r.unit, costAmount(*r.kind, r.moved)};
            costs.add(r.id, values);
        } else {
            const Decimal values[3]{r.unit, r.moved, r.amount - r.moved};
            sales.add(r.id, values);
        }
        if (!r.number.isEmpty())
            byKind[r.kind].push_back(&r);
    }
    sales.flush();
    costs.flush();
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        writeLines(*it.key(), it.value());
}
