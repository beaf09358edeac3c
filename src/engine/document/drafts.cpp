/*
 * Draft lines sit in the same table as the lines of saved documents and count as drafts only while
 * no header row carries their number. The moving and deleting statements therefore test for a
 * missing header as well as for the operator. While lines are entered, claim settles the number
 * and scan writes under the number it returns; numberForSave settles it once more before the save.
 * Callers must go on with the returned number, since it can differ from the one passed in.
 */
#include "drafts.h"

#include <QDate>

#include "codes.h"
#include "datamodule.h"
#include "params.h"
#include "runtime.h"
#include "transaction.h"

// The kind is held by reference and must outlive this object; the operator name is an own copy.
DraftLines::DraftLines(const DocumentKind &kind, QString operatorName)
    : m_kind(kind), m_operator(std::move(operatorName))
{
}

bool DraftLines::headerExists(const QString &number) const
{
    return recordExists(QStringLiteral("select 1 from %1 where gl_djh=?").arg(QLatin1String(m_kind.storage.header)),
                        {number});
}

bool DraftLines::othersDraft(const QString &number) const
{
    // The coalesce makes a line without an operator name count as another operator's; a plain
    // comparison with null would pass over it.
    return recordExists(QStringLiteral("select 1 from %1 where gl_djh=? and coalesce(a_name,'')<>?")
                            .arg(QLatin1String(m_kind.storage.lines)),
                        {number, m_operator});
}

QString DraftLines::fresh(const QString &date) const
{
    // Both tables are searched because an unsaved draft occupies its number in the line table
    // alone.
    return getNextDjhOver(QLatin1String(m_kind.prefix), date,
                          {QLatin1String(m_kind.storage.header), QLatin1String(m_kind.storage.lines)});
}

void DraftLines::move(const QString &from, const QString &to)
{
    if (from == to)
        return;
    // Lines under a saved header belong to that document, not to drafts.
    execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=? and not exists "
                           "(select 1 from %2 where %2.gl_djh=?)")
                .arg(QLatin1String(m_kind.storage.lines), QLatin1String(m_kind.storage.header)),
            {to, from, m_operator, from});
}

QString DraftLines::claim(const QString &shown, const QString &date)
{
    Transaction tx;
    QString number = shown;
    // Other operators' lines matter only while this operator has none there. With two foreign
    // lines and none of his own he gets a fresh number; with one line of his own already under it
    // he stays.
    if (headerExists(shown) || (othersDraft(shown) && count(shown) == 0))
        number = fresh(date);
    tx.commit();
    return number;
}

QString DraftLines::renumber(const QString &shown, const QString &date)
{
    Transaction tx;
    // This looks at the headers only, so the result may already be in use by drafts. That is
    // settled by the next test.
    QString number = getNextDjh(QLatin1String(m_kind.storage.header), QStringLiteral("gl_djh"),
                                QLatin1String(m_kind.prefix), date);
    // Without drafts to move, a clash is left for claim to resolve at the first line. With three
    // lines to move onto a number where somebody else drafts, a number free in both tables is
    // taken instead.
    if (number != shown && count(shown) > 0 && othersDraft(number))
        number = fresh(date);
    move(shown, number);
    tx.commit();
    return number;
}

void DraftLines::discard(const QString &number)
{
    Transaction tx;
    // The number is bound twice, for the lines and for the header lookup, with the operator in
    // between.
    execSql(QStringLiteral("delete from %1 where gl_djh=? and a_name=? and not exists (select 1 from %2 where %2.gl_djh=?)")
                .arg(QLatin1String(m_kind.storage.lines), QLatin1String(m_kind.storage.header)),
            {number, m_operator, number});
    tx.commit();
}

void DraftLines::deleteLine(qint64 id, bool sameGoodsToo)
{
    Transaction tx;
    const QString lines = QLatin1String(m_kind.storage.lines);
    const QString header = QLatin1String(m_kind.storage.header);
    // This tail brings one placeholder of its own, so the operator must be the last bound value
    // wherever it is appended.
    const QString draft =
        QStringLiteral(" and a_name=? and not exists (select 1 from %1 where %1.gl_djh=%2.gl_djh)").arg(header, lines);
    // Number and goods are read first, because the row itself may go with this delete. The lookup
    // is by id alone; ownership and draft state are tested by the appended condition. The delete
    // by id below then simply finds nothing left.
    if (sameGoodsToo) {
        QSqlQuery q = openSelectQuery(QStringLiteral("select gl_djh,g_sn from %1 where id=?").arg(lines), {id});
        if (q.next()) {
            const QString number = q.value(0).toString();
            const QString goods = q.value(1).toString();
            q.finish();
            execSql(QStringLiteral("delete from %1 where gl_djh=? and g_sn=?").arg(lines) + draft,
                    {number, goods, m_operator});
        }
    }
    execSql(QStringLiteral("delete from %1 where id=?").arg(lines) + draft, {id, m_operator});
    tx.commit();
}

Decimal DraftLines::total(const QString &number) const
{
    // The discount item is recognised by its goods code 00000000.
    return Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(%1) from %2 where gl_djh=? and a_name=?%3")
                        .arg(QLatin1String(m_kind.storage.lineAmount), QLatin1String(m_kind.storage.lines),
                             m_kind.entry.totalExcludesDiscount ? QStringLiteral(" and g_sn<>'00000000'") : QString()),
                    {number, m_operator}));
}

int DraftLines::count(const QString &number) const
{
    return getSqlValue(QStringLiteral("select count(*) from %1 where gl_djh=? and a_name=?")
                           .arg(QLatin1String(m_kind.storage.lines)),
                       {number, m_operator})
        .toInt();
}

QString DraftLines::numberForSave(const QString &number, const QString &numberDate)
{
    // Only the date part is used: 2024-03-05 gives the prefix followed by 240305. The number must
    // begin with that to be kept.
    const QDate d = QDate::fromString(numberDate.left(10), QStringLiteral("yyyy-MM-dd"));
    const QString base = QLatin1String(m_kind.prefix) + d.toString(QStringLiteral("yyMMdd"));
    QString target = number;
    // Stricter than claim: a single foreign line is enough for a fresh number. Once a header is
    // written, every line under its number belongs to that document, so another operator's drafts
    // would be drawn into it.
    if (!number.startsWith(base, Qt::CaseInsensitive) || headerExists(number) || othersDraft(number))
        target = fresh(numberDate);
    move(number, target);
    return target;
}

namespace {
const QString kUnknownCode = QStringLiteral("没有找到与该条码匹配的商品，请检查！");
}

// Matches the goods code or the barcode exactly, apart from surrounding blanks. When several goods
// share the code, the one with the lowest id wins. An empty result stands for blank input as well
// as for no match.
QString DraftLines::scannedGoods(const QString &code)
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return {};
    // The discount item is never scanned onto a document.
    return getSqlValue(QStringLiteral("select g_sn from jxc_goods where (g_sn=? or g_sptm=?) and g_sn<>'00000000' "
                                      "order by id limit 1"),
                       {text, text});
}

ScanProbe DraftLines::probeScan(const KindRules &rules, const QString &code, const DocTarget &target) const
{
    // A blank code ends here as an unknown one, whereas scan accepts it without doing anything.
    const QString goods = scannedGoods(code);
    if (goods.isEmpty())
        return {goods, CheckResult::refused(kUnknownCode)};
    // The sum has no operator condition, so with 4 on the number across all operators the kind is
    // asked about 5.
    const Decimal onDocument = Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(%1) from %2 where gl_djh=? and g_sn=?")
                        .arg(QLatin1String(m_kind.storage.lineQty), QLatin1String(m_kind.storage.lines)),
                    {target.number, goods}));
    return {goods, rules.checkScanShortage(goods, onDocument + Decimal(1), target)};
}

ScanResult DraftLines::scan(const KindRules &rules, const QString &code, const DocTarget &target)
{
    if (code.trimmed().isEmpty())
        return {target.number, Outcome::success()};
    // Looked up before the transaction starts, so an unknown code claims no number.
    const QString goods = scannedGoods(code);
    if (goods.isEmpty())
        return {target.number, Outcome::refused(kUnknownCode)};

    const bool totalDecimals = isTrue(runtime().param(QStringLiteral("cs_zjews")));
    const int decimals = totalDecimals ? runtime().param(QStringLiteral("cs_jews")).toInt() : runtime().amountDecimals;
    const QString lines = QLatin1String(m_kind.storage.lines);
    const QString qty = QLatin1String(m_kind.storage.lineQty);
    const QString price = QLatin1String(m_kind.storage.linePrice);
    const QString amount = QLatin1String(m_kind.storage.lineAmount);

    // Claiming the number and writing the line share this transaction; otherwise another operator
    // could take the number in between.
    Transaction tx;
    const QString number = claim(target.number, target.date);
    const QString condition = rules.scanLineCondition();
    // The kind may narrow which line can be raised and supplies the SQL expression for the amount
    // of one unit. Both go into the statement as text, so they must be valid for the line table.
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,%1,%2 from %3 where gl_djh=? and g_sn=? and a_name=?%4 "
                                                 "order by id desc limit 1")
                                      .arg(qty, rules.scanUnitAmount(), lines,
                                           condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition),
                                  {number, goods, m_operator});
    if (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // A line of 2 at a unit amount of 3.50 becomes 3 with an amount of 10.50. The amount is
        // computed anew from the unit, and the price column stays as it is.
        const Decimal newQty = Decimal::fromVariant(q.value(1)) + Decimal(1);
        const Decimal unit = Decimal::fromVariant(q.value(2));
        q.finish();
        execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?").arg(lines, qty, amount),
                {newQty.toVariant(), unit.multipliedBy(newQty, decimals).toVariant(), id});
    } else {
        q.finish();
        // The kind gets the claimed number, not the shown one, as its rule may look at the
        // document's lines.
        const StagedLine staged = rules.stage(goods, DocTarget{number, target.date, target.warehouse, target.partner});
        QString columns = QStringLiteral("gl_djh,g_sn,%1,%2,%3,a_name").arg(price, qty, amount);
        // The quantity is 1, so the amount is the price rounded to the amount's decimals, while
        // the price column keeps the staged value.
        QVariantList values{number,    goods, staged.price.toVariant(), 1, staged.price.rounded(decimals).toVariant(),
                            m_operator};
        // Column, value and the seventh placeholder below depend on the same flag and must stay in
        // step.
        if (m_kind.storage.sharedFlag) {
            columns += QLatin1Char(',') + QLatin1String(m_kind.storage.sharedFlag);
            values << m_kind.storage.sharedFlagValue;
        }
        execSql(QStringLiteral("insert into %1 (%2) values (?,?,?,?,?,?%3)")
                    .arg(lines, columns, m_kind.storage.sharedFlag ? QStringLiteral(",?") : QString()),
                values);
    }
    // Runs after an update as well as an insert, and before the commit, so the kind's additions
    // are stored together with the line.
    rules.completeLines(number, DocTarget{number, target.date, target.warehouse, target.partner});
    tx.commit();
    return {number, Outcome::success()};
}
