#include "bookedcost.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include "boundrows.h"
#include "bulkupdate.h"
#include "datamodule.h"
#include "dberror.h"
#include "documentkind.h"
#include "ledgerflags.h"
#include "rowwalk.h"
#include "rowsnote.h"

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
// The condition that picks a kind's own rows of a line or header table it
// shares with another kind (empty where it shares none); prefix is the
// table's alias and its dot, or empty.
QString ownKindCondition(const DocumentKind &d, const QString &prefix = QString())
{
    return d.storage.sharedFlag ? QStringLiteral("%1%2=%3")
                                      .arg(prefix, QLatin1String(d.storage.sharedFlag))
                                      .arg(d.storage.sharedFlagValue)
                                : QString();
}
// The same, as " and <condition>" after another.
QString andOwnKind(const DocumentKind &d, const QString &prefix = QString())
{
    const QString own = ownKindCondition(d, prefix);
    return own.isEmpty() ? own : QStringLiteral(" and ") + own;
}

// The condition on a header (alias a) whose document cannot be summed from
// its lines: a line of it that no row of the kind names, or a row of the
// kind that names no line of it. Such a header is never recomputed from
// its lines, one of which holds a cost no row gave it. Binds the kind's
// flag twice (unjoinedHeaderParams).
QString unjoinedHeaderCondition(const BookedKind &k, const QString &a)
{
    const QString lines = QLatin1String(k.kind->storage.lines);
    return QStringLiteral("(exists (select 1 from %1 s where s.gl_djh=%2.gl_djh and s.g_sn<>'' and s.g_sn<>'00000000' "
                          "and not exists (select 1 from jxc_goodslist r where r.gl_djh=s.gl_djh and r.gl_lineid=s.id "
                          "and r.gl_flag=?)) or exists (select 1 from jxc_goodslist r where r.gl_djh=%2.gl_djh and "
                          "r.gl_flag=? and r.g_sn<>'00000000' and not exists (select 1 from %1 s where s.id=r.gl_lineid "
                          "and s.gl_djh=r.gl_djh)))")
        .arg(lines, a);
}
QVariantList unjoinedHeaderParams(const BookedKind &k) { return {QLatin1String(k.flag), QLatin1String(k.flag)}; }

// Each row's booked cost on the line it was posted from (the line its
// gl_lineid names, where that line still stands in the row's document),
// and the headers' totals. A row without that line writes no line: the
// recalculation names it.
void writeLines(const BookedKind &k, const std::vector<const BookedCostRow *> &rows)
{
    const DocumentKind &d = *k.kind;
    // Each line by its id and its document's number: the line the row names
    // is written only where its document still holds it.
    db::NumericColumnsUpdate lines(db::currentConnection(), QLatin1String(d.storage.lines), {k.line.unit, k.line.total},
                                   QStringLiteral("gl_djh"), {ownKindCondition(d), {}});
    for (const BookedCostRow *r : rows) {
        if (r->line == 0)
            continue;
        const Decimal values[2]{r->unit, r->moved * Decimal(k.lineSign)};
        lines.add(r->line, values, r->number);
    }
    lines.flush();
    if (!k.headerTotal)
        return;
    // The totals of the rows' documents, found through the index of their
    // numbers.
    db::BoundList listed;
    QSet<QByteArray> listedNumbers;
    for (const BookedCostRow *r : rows)
        if (!listedNumbers.contains(r->number)) {
            listedNumbers.insert(r->number);
            listed.add(QString::fromUtf8(r->number));
        }
    db::RowScope documents;
    documents.condition = listed.condition(QStringLiteral("gl_djh"), documents.params);
    const QString header = QLatin1String(d.storage.header);
    db::execMade(QStringLiteral("update %1 set %2=(select coalesce(sum(s.%3),0) from %4 s where "
                                "s.gl_djh=%1.gl_djh)*%5 where %6%7 and not %8")
                     .arg(header, QLatin1String(k.headerTotal), k.line.total, QLatin1String(d.storage.lines))
                     .arg(d.storage.totalSign)
                     .arg(documents.condition, andOwnKind(d), unjoinedHeaderCondition(k, header)),
                 documents.params + unjoinedHeaderParams(k));
}
}  // namespace

const QStringList &bookedRowColumns(bool priceIsCost)
{
    static const QStringList cost{QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"), QStringLiteral("gl_dj"),
                                  QStringLiteral("gl_zje")};
    static const QStringList sale{QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb"), QStringLiteral("gl_lr")};
    return priceIsCost ? cost : sale;
}

void bookedRowValues(const BookedCostRow &r, Decimal *values)
{
    values[0] = r.unit;
    values[1] = r.moved;
    if (r.kind->priceIsCost) {
        values[2] = r.unit;
        values[3] = costAmount(*r.kind, r.moved);
    } else {
        values[2] = r.amount - r.moved;
    }
}

void writeBookedCosts(const std::vector<BookedCostRow> &rows, const db::RowScope &scope)
{
    if (rows.empty())
        return;
    db::NumericColumnsUpdate sales(db::currentConnection(), QStringLiteral("jxc_goodslist"), bookedRowColumns(false),
                                   db::NumericColumnsUpdate::kServerChunk, scope);
    db::NumericColumnsUpdate costs(db::currentConnection(), QStringLiteral("jxc_goodslist"), bookedRowColumns(true),
                                   db::NumericColumnsUpdate::kServerChunk, scope);
    QMap<const BookedKind *, std::vector<const BookedCostRow *>> byKind;
    for (const BookedCostRow &r : rows) {
        if (!r.rowWritten) {
            Decimal values[4];
            bookedRowValues(r, values);
            (r.kind->priceIsCost ? costs : sales).add(r.id, values);
        }
        if (!r.number.isEmpty())
            byKind[r.kind].push_back(&r);
    }
    sales.flush();
    costs.flush();
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it)
        writeLines(*it.key(), it.value());
}

namespace {
// How the recalculation names a document, a goods item of it, and what it
// could not do there.
QString documentText(const BookedKind &k, QByteArrayView number, QByteArrayView date)
{
    return QStringLiteral("%1%2（%3）").arg(kindText(k.kind->name), QString::fromUtf8(number), QString::fromUtf8(date));
}
QString goodsText(QByteArrayView code, QByteArrayView name)
{
    return QStringLiteral("商品%1 %2").arg(QString::fromUtf8(code), QString::fromUtf8(name)).trimmed();
}
}  // namespace

void repairBookedLines(const QString &warehouse, const QString &fromDate, QStringList *unjoined)
{
    for (const BookedKind &k : bookedKinds()) {
        const DocumentKind &d = *k.kind;
        const QString lineTable = QLatin1String(d.storage.lines);
        const QString header = QLatin1String(d.storage.header);
        // The kind's own rows of a table it shares with another kind.
        const auto own = [&](const char *alias) { return andOwnKind(d, QLatin1String(alias) + QLatin1Char('.')); };
        // Each row with the line it names.
        QString rows = QStringLiteral("select r.id,r.gl_djh,r.g_sn,r.gl_cbj,r.gl_zcb,l.id,l.%1,l.%2,r.gl_kdrq,g.g_name "
                                      "from jxc_goodslist r left join %3 l on l.id=r.gl_lineid and l.gl_djh=r.gl_djh%4 "
                                      "left join jxc_goods g on g.g_sn=r.g_sn where r.gl_flag=? and r.gl_kdrq>=? and "
                                      "r.gl_djh<>'' and r.g_sn<>?")
                           .arg(k.line.unit, k.line.total, lineTable, own("l"));
        QVariantList params{QLatin1String(k.flag), fromDate, QStringLiteral("00000000")};
        if (!warehouse.isEmpty()) {
            rows += QStringLiteral(" and r.ck_sn=?");
            params << warehouse;
        }
        db::NumericColumnsUpdate lines(db::currentConnection(), lineTable, {k.line.unit, k.line.total});
        db::walkRows(db::currentConnection(), rows + QStringLiteral(" order by r.id"), params,
                     [&](const db::RowCursor &row) {
                         if (row.isNull(5)) {
                             if (unjoined)
                                 *unjoined << documentText(k, row.text(1), row.text(8)) +
                                                  goodsText(row.text(2), row.text(9)) +
                                                  QStringLiteral("：进销存流水找不到对应的单据明细，成本未能写入明细");
                             return;
                         }
                         const Decimal values[2]{row.number(3), row.number(4) * Decimal(k.lineSign)};
                         if (row.isNull(6) || row.isNull(7) || row.number(6) != values[0] || row.number(7) != values[1])
                             lines.add(row.integer(5), values);
                     });
        lines.flush();

        // The lines of the approved documents from the date that no row names.
        const QString approved = QStringLiteral("h.%1=1 and h.%2>=?%3")
                                     .arg(QLatin1String(d.storage.status), QLatin1String(d.storage.date), own("h"));
        QVariantList headerParams{fromDate};
        QString inWarehouse;
        if (!warehouse.isEmpty()) {
            inWarehouse = QStringLiteral(" and h.%1=?").arg(QLatin1String(d.storage.warehouse));
            headerParams << warehouse;
        }
        if (unjoined)
            db::walkRows(db::currentConnection(),
                         QStringLiteral("select l.gl_djh,h.%5,l.g_sn,g.g_name from %1 l join %2 h on h.gl_djh=l.gl_djh "
                                        "left join jxc_goods g on g.g_sn=l.g_sn where %3%4 and l.g_sn<>? and l.g_sn<>'' "
                                        "and not exists (select 1 from jxc_goodslist r where r.gl_djh=l.gl_djh and "
                                        "r.gl_lineid=l.id and r.gl_flag=?) order by l.id")
                             .arg(lineTable, header, approved, inWarehouse, QLatin1String(d.storage.date)),
                         headerParams + QVariantList{QStringLiteral("00000000"), QLatin1String(k.flag)},
                         [&](const db::RowCursor &row) {
                             *unjoined << documentText(k, row.text(0), row.text(1)) +
                                              goodsText(row.text(2), row.text(3)) +
                                              QStringLiteral("：单据明细找不到对应的进销存流水，成本未能核对");
                         });
        if (!k.headerTotal)
            continue;
        // The header totals that disagree with their lines, but those of a
        // document whose lines and rows do not all meet: they are left as
        // they are, and named.
        const auto sum = [&](const QString &of) {
            return QStringLiteral("(select coalesce(sum(s.%1),0) from %2 s where s.gl_djh=%3.gl_djh)*%4")
                .arg(k.line.total, lineTable, of)
                .arg(d.storage.totalSign);
        };
        const QString disagrees = QStringLiteral("%1%2 and (h.%3 is null or h.%3<>%4)")
                                      .arg(approved, inWarehouse, QLatin1String(k.headerTotal), sum("h"));
        if (unjoined)
            db::walkRows(db::currentConnection(),
                         QStringLiteral("select h.gl_djh,h.%1 from %2 h where %3 and %4 order by h.gl_djh")
                             .arg(QLatin1String(d.storage.date), header, disagrees, unjoinedHeaderCondition(k, "h")),
                         headerParams + unjoinedHeaderParams(k), [&](const db::RowCursor &row) {
                             *unjoined << documentText(k, row.text(0), row.text(1)) +
                                              QStringLiteral("：明细与进销存流水对应不上，合计金额未按明细重新计算");
                         });
        db::execMade(QStringLiteral("update %1 set %2=%3 where id in (select h.id from %1 h where %4 and not %5)")
                         .arg(header, QLatin1String(k.headerTotal), sum(header), disagrees,
                              unjoinedHeaderCondition(k, "h")),
                     headerParams + unjoinedHeaderParams(k));
    }
}

QString unjoinedLinesNote(const QStringList &unjoined)
{
    return namedRowsNote(QStringLiteral("以下%1处进销存流水与单据明细对应不上，未能核对。"
                                        "可将这些单据取消审核后再重新审核，使明细与流水重新对应："),
                         unjoined);
}
