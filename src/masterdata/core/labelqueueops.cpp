/*
 * Keeps the label queue in jxc_tm and expands it into the labels of one print. checkLabelQueueAdd
 * only reads: it turns typed text into a stored code and a count, which addToLabelQueue then
 * writes, while setLabelCopies changes one row by its id. buildLabels reads the queue joined with
 * the goods and sorts each row with copies into labels or skipped. setAside can later move a
 * barcode's labels to skipped, so notice has to be asked after it to name those goods too.
 */
#include "labelqueueops.h"

#include <algorithm>

#include "datamodule.h"
#include "textsafety.h"
#include "transaction.h"

LabelCopies parseLabelCopies(const QString &text)
{
    const std::optional<Decimal> value = Decimal::parse(text.trimmed());
    // Zero and negative numbers are sorted out first because they get a message of their own; text
    // that is no number falls through to the range message.
    if (value && (value->isZero() || value->isNegative()))
        return {0, kLabelCopiesPositiveText};
    // A remainder after dividing by kUnit means a fraction, so 2.5 is refused while 2.0 passes as
    // 2. 999 is still accepted and 1000 is not, which also keeps the cast to int below within
    // range.
    if (!value || value->units() % Decimal::kUnit != 0 || *value > Decimal(kMaxLabelCopies))
        return {0, kLabelCopiesRangeText};
    return {int(value->units() / Decimal::kUnit), {}};
}

LabelQueueCheck checkLabelQueueAdd(const QString &typedCode, const QString &typedCopies)
{
    LabelQueueCheck check;
    const QString code = safeText(typedCode.trimmed());
    if (code.isEmpty()) {
        check.outcome = Outcome::refused(kLabelCodeEmptyText);
        return check;
    }
    // The code is taken from the goods row rather than from the typed text, so the later queue
    // lookups and writes use the stored spelling. An empty result means there is no such item.
    check.code = getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {code});
    if (check.code.isEmpty()) {
        check.outcome = Outcome::refused(kLabelGoodsUnknownText);
        return check;
    }
    const LabelCopies copies = parseLabelCopies(typedCopies);
    if (!copies.message.isEmpty()) {
        check.outcome = Outcome::refused(copies.message);
        return check;
    }
    check.copies = copies.copies;
    check.alreadyQueued = recordExists(QStringLiteral("select id from jxc_tm where g_sn=?"), {check.code});
    return check;
}

namespace {

QString accumulatedTooManyText(const Decimal &total)
{
    return QStringLiteral("累加后该商品的条码数量为%1，超过了%2，请减少打印数量！").arg(total.toString()).arg(kMaxLabelCopies);
}

}  // namespace

Outcome addToLabelQueue(const QString &code, int copies)
{
    // The limits are checked again because callers may pass any int, not only one that
    // parseLabelCopies produced.
    if (copies < 1 || copies > kMaxLabelCopies)
        return Outcome::refused(copies < 1 ? kLabelCopiesPositiveText : kLabelCopiesRangeText);
    Transaction t;
    QSqlQuery queued = openSelectQuery(QStringLiteral("select tm_sl from jxc_tm where g_sn=?"), {code});
    if (queued.next()) {
        // The limit applies to the sum of the new and the queued copies: 600 queued plus 400 new
        // makes 1000 and is refused before anything is written, while 399 new makes 999 and
        // passes.
        Decimal total = Decimal(copies) + Decimal::fromVariant(queued.value(0));
        // A row queued twice (by an older program) counts as one item.
        while (queued.next())
            total += Decimal::fromVariant(queued.value(0));
        queued.finish();
        if (total > Decimal(kMaxLabelCopies))
            return Outcome::refused(accumulatedTooManyText(total));
        execSql(QStringLiteral("update jxc_tm set tm_sl=tm_sl+? where g_sn=?"), {copies, code});
    } else {
        queued.finish();
        execSql(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values (?,?)"), {code, copies});
    }
    t.commit();
    return Outcome::success();
}

Outcome setLabelCopies(qint64 queueId, const QString &typedCopies)
{
    const LabelCopies copies = parseLabelCopies(typedCopies);
    if (!copies.message.isEmpty())
        return Outcome::refused(copies.message);
    // The row is addressed by its id, so one deleted since the screen was filled changes nothing.
    // Any count other than 1 is reported as the row being gone.
    if (execSql(QStringLiteral("update jxc_tm set tm_sl=? where id=?"), {copies.copies, queueId}) != 1)
        return Outcome::refused(kLabelRowGoneText, kLabelRowGone);
    return Outcome::success();
}

void removeFromLabelQueue(const QString &code) { execSql(QStringLiteral("delete from jxc_tm where g_sn=?"), {code}); }

QSqlQuery labelQueueRows()
{
    // The left join keeps queue rows whose goods item has been deleted, so that they can still be
    // seen and removed.
    return openSelectQuery(QStringLiteral("select a.id,a.g_sn,a.tm_sl,b.g_name,b.g_sptm,b.g_sj from jxc_tm a "
                                          "left join jxc_goods b on a.g_sn=b.g_sn order by a.id"));
}

QSqlQuery labelGoodsRows()
{
    return openSelectQuery(QStringLiteral("select g_sn,g_name,g_jm,g_sptm,g_sj from jxc_goods "
                                          "where g_sn<>'00000000' and g_jy=0 and coalesce(trim(g_sptm),'')<>'' "
                                          "order by g_sn"));
}

QString LabelRun::notice() const
{
    if (skipped.isEmpty())
        return {};
    QStringList noBarcode;
    QStringList noGoods;
    QStringList unprintable;
    // Each reason gets a list of its own because the operator has something different to do about
    // each; an unprintable item also carries its own explanation.
    for (const SkippedLabel &s : skipped) {
        const QString item = s.goodsSn + QStringLiteral("  ") + s.name;
        switch (s.reason) {
        case SkippedLabel::NoBarcode:
            noBarcode << item;
            break;
        case SkippedLabel::NoGoods:
            noGoods << item;
            break;
        case SkippedLabel::Unprintable:
            unprintable << item + QStringLiteral("：") + s.why;
            break;
        }
    }
    QStringList parts;
    if (labels.isEmpty())
        parts << QStringLiteral("没有可以打印的标签。");
    if (!noBarcode.isEmpty())
        parts << QStringLiteral("下列商品没有商品条码，没有为它们打印标签：\r\n") +
                     noBarcode.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n请在商品信息中填写商品条码后再打印。");
    if (!noGoods.isEmpty())
        parts << QStringLiteral("下列商品编号在商品信息中已不存在，没有打印标签：\r\n") +
                     noGoods.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n请从打印队列中删除它们。");
    if (!unprintable.isEmpty())
        parts << QStringLiteral("下列商品的条码无法印在标签上，没有为它们打印标签：\r\n") +
                     unprintable.join(QStringLiteral("\r\n"));
    return parts.join(QStringLiteral("\r\n\r\n"));
}

void LabelRun::setAside(const QString &barcode, const QString &why)
{
    // The loop moves on by hand because erase already returns the next element; advancing after an
    // erase would step over a label.
    for (auto it = labels.begin(); it != labels.end();) {
        if (it->barcode != barcode) {
            ++it;
            continue;
        }
        // There is one label per copy, so an item with 3 copies comes by three times. Only the
        // first adds an entry to skipped; the other two are just erased.
        const bool named = std::any_of(skipped.cbegin(), skipped.cend(), [&](const SkippedLabel &s) {
            return s.reason == SkippedLabel::Unprintable && s.goodsSn == it->goodsSn;
        });
        if (!named)
            skipped.append({it->goodsSn, it->name, SkippedLabel::Unprintable, why});
        it = labels.erase(it);
    }
}

LabelRun buildLabels()
{
    LabelRun run;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select a.g_sn,a.tm_sl,b.g_sn,b.g_name,b.g_sptm,b.dw_name,b.gg_name,b.color_name,b.g_sj "
                       "from jxc_tm a left join jxc_goods b on a.g_sn=b.g_sn order by a.id"));
    while (q.next()) {
        const QString code = db::valueText(q.value(0));
        const Decimal count = Decimal::fromVariant(q.value(1));
        // Whole copies only; a row of 0 (or less) adds none.
        const __int128 copies = count.isNegative() ? 0 : count.units() / Decimal::kUnit;
        // This comes before the goods and barcode checks, so a row without copies is passed over
        // silently and never shows up in the notice. A count of 0.5 is cut to 0 and ends here; 2.7
        // gives 2 labels.
        if (copies == 0)
            continue;
        QueuedLabel label;
        label.goodsSn = code;
        label.name = db::valueText(q.value(3));
        // Column 2 is the code from the goods side of the left join, so null means that no goods
        // item matched. The name is then empty too and only the code identifies the row.
        if (q.value(2).isNull()) {
            run.skipped.append({code, label.name, SkippedLabel::NoGoods, {}});
            continue;
        }
        label.barcode = db::valueText(q.value(4)).trimmed();
        if (label.barcode.isEmpty()) {
            run.skipped.append({code, label.name, SkippedLabel::NoBarcode, {}});
            continue;
        }
        label.unit = db::valueText(q.value(5));
        label.spec = db::valueText(q.value(6));
        label.colour = db::valueText(q.value(7));
        label.retailPrice = db::columnText(q, 8);
        for (__int128 i = 0; i < copies; ++i)
            run.labels.append(label);
    }
    return run;
}
