/*
 * Matches a transfer document's ledger rows by list position, and supplies the column list, row
 * reader and user texts for them. Pairing runs from the surest evidence to the weakest: shared
 * line, then place, then equal goods and quantity. One check guards all three passes, so a refused
 * match leaves both rows for the last pass, and what still remains is reported as unpaired.
 */
#include "transferpairs.h"

#include <QHash>
#include <algorithm>

#include "datamodule.h"
#include "rowsnote.h"
#include "rowwalk.h"

namespace {
bool counterparts(const TransferRow &out, const TransferRow &in)
{
    return out.qty.isNegative() && in.qty > Decimal() && out.goods == in.goods && in.qty == -out.qty &&
           out.warehouse != in.warehouse;
}
}  // namespace

TransferPairing pairTransferRows(const QList<TransferRow> &rows)
{
    TransferPairing r;
    std::vector<bool> paired(size_t(rows.size()), false);
    // With two positive rows b is taken as issuing, and with two negative ones a is; counterparts
    // then refuses either case, so nothing is marked.
    const auto pair = [&](int a, int b) {
        const int out = rows.at(a).qty.isNegative() ? a : b;
        const int in = out == a ? b : a;
        if (!counterparts(rows.at(out), rows.at(in)))
            return;
        r.pairs.push_back({out, in});
        paired[size_t(out)] = paired[size_t(in)] = true;
    };
    QHash<qint64, QList<int>> byLine;
    QList<int> withoutLine;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).line != 0)
            byLine[rows.at(i).line].append(i);
        else
            withoutLine.append(i);
    }
    // A line with one row, or with three or more, is ambiguous and is left to the last pass.
    for (const QList<int> &line : std::as_const(byLine))
        if (line.size() == 2)
            pair(line.at(0), line.at(1));
    // Four such rows pair 0 with 2 and 1 with 3. An odd count has no equal halves, so place says
    // nothing.
    if (withoutLine.size() % 2 == 0) {
        const qsizetype half = withoutLine.size() / 2;
        for (qsizetype k = 0; k < half; ++k)
            pair(withoutLine.at(k), withoutLine.at(k + half));
    }
    // A row that lost its line (an issuing row that kept its id2 beside a
    // receiving row without one) still has its counterpart where the
    // document holds exactly one issuing and one receiving row of the
    // goods item and quantity left over.
    QHash<QString, QList<int>> leftOver;  // by goods and quantity
    // The absolute quantity gives -5 and 5 of one goods item the same key.
    for (int i = 0; i < rows.size(); ++i)
        if (!paired[size_t(i)])
            leftOver[rows.at(i).goods + QLatin1Char('\t') + rows.at(i).qty.abs().toString()].append(i);
    for (const QList<int> &same : std::as_const(leftOver))
        if (same.size() == 2 && rows.at(same.at(0)).qty.isNegative() != rows.at(same.at(1)).qty.isNegative())
            pair(same.at(0), same.at(1));
    for (int i = 0; i < rows.size(); ++i)
        if (!paired[size_t(i)])
            r.unpaired.push_back(i);
    // The hashes are walked in no fixed order; sorting by the receiving place, which no two pairs
    // share, makes the result repeatable.
    std::sort(r.pairs.begin(), r.pairs.end(),
              [](const TransferPairing::Pair &a, const TransferPairing::Pair &b) { return a.in < b.in; });
    return r;
}

QString unpairedTransferText(const QString &number, qint64 id, const QString &goods, const QString &warehouse,
                             const Decimal &qty)
{
    // Named as the user finds it: the document's number and date, the
    // goods item's and the warehouse's codes and names.
    QSqlQuery q = openSelectQuery(QStringLiteral("select r.gl_kdrq,g.g_name,c.ck_name from jxc_goodslist r left join "
                                                 "jxc_goods g on g.g_sn=? left join jxc_ckxx c on c.ck_sn=? where r.id=?"),
                                  {goods, warehouse, id});
    QString date, goodsName, warehouseName;
    // The left joins keep the row when its goods item or warehouse is gone; the bare code is then
    // shown.
    if (q.next()) {
        date = q.value(0).toString();
        goodsName = q.value(1).toString();
        warehouseName = q.value(2).toString();
    }
    const auto named = [](const QString &code, const QString &name) {
        return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
    };
    // A negative quantity is an issuing row, so the record it lacks is the receiving one.
    return QStringLiteral("调拨单%1（%2）商品%3，仓库%4，数量%5：没有对应的%6记录")
        .arg(number, date, named(goods, goodsName), named(warehouse, warehouseName), qty.toString(),
             qty.isNegative() ? QStringLiteral("调入") : QStringLiteral("调出"));
}

QString unpairedTransfersNote(const QStringList &unpairedTransfers)
{
    return namedRowsNote(QStringLiteral("以下%1条调拨流水找不到对应的调出或调入记录，未能核对。"
                                        "可将这些调拨单取消审核后再重新审核，使调出与调入重新对应："),
                         unpairedTransfers);
}

QString transferRowColumns(const QString &alias)
{
    return QStringLiteral("%1id,%1gl_djh,%1g_sn,%1ck_sn,%1gl_kdrq,%1gl_sl,%1id2,%1gl_dj,%1gl_zje").arg(alias);
}

ReadTransferRow readTransferRow(const db::RowCursor &row)
{
    // The positions follow transferRowColumns and must change with it; position 1, the document
    // number, is left to the caller. A null id2 becomes 0, which pairing takes as no line.
    return {{row.integer(0), QString::fromUtf8(row.text(2)), QString::fromUtf8(row.text(3)), row.number(5),
             row.isNull(6) ? 0 : row.integer(6)},
            QString::fromUtf8(row.text(4)),
            row.number(7),
            row.number(8)};
}
