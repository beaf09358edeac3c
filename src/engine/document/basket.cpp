/*
 * Keeps an operator's picked goods as rows of jxc_tempspxf and moves them into a document in one
 * go. The rows are told apart by a_name, so each statement on that table carries the operator.
 * add(), addSeveral(), edit() and remove() change the rows; copyToDraft() and copyToPending() hand
 * the private copy() to writeIntoDocument(), which settles the number, runs the write and
 * completes the lines. The basket is emptied in the same transaction as the copy, so rows are
 * neither lost nor copied twice if it fails.
 */
#include "basket.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "drafts.h"
#include "transaction.h"

// Text that is no number and a number not above 0 get different refusals; in both cases qty is
// left at its default, so callers must look at refusal first.
DefaultQty defaultQuantity(const QString &typed)
{
    bool ok = false;
    const Decimal qty = Decimal::fromString(typed.trimmed(), &ok);
    if (!ok)
        return {{}, kDefaultQtyNotNumberText};
    if (qty.isZero() || qty.isNegative())
        return {{}, kDefaultQtyText};
    return {qty, {}};
}

// The rules are kept as a reference, so they must outlive the basket.
Basket::Basket(const KindRules &rules, QString operatorName) : m_rules(rules), m_operator(std::move(operatorName)) {}

void Basket::clear()
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {m_operator});
    tx.commit();
}

// Returns the statement for the caller to run. A null discount rate counts as 1: price 20 at rate
// 0.9 gives zhj 18, with no rate 20.
SqlStatement Basket::rows() const
{
    // zhj: the price after a sale's discount rate.
    return {QStringLiteral("select b.g_name,b.dw_name,b.gg_name,b.color_name,a.ts_dj*coalesce(a.ts_dzl,1) as zhj,a.* "
                           "from jxc_tempspxf a,jxc_goods b where a.a_name=? and a.g_sn=b.g_sn order by a.id desc"),
            {m_operator}};
}

int Basket::count() const
{
    return getSqlValue(QStringLiteral("select count(*) from jxc_tempspxf where a_name=?"), {m_operator}).toInt();
}

// The operator is part of the condition, so the id of another operator's row yields nothing, the
// same as a row that is gone.
std::optional<LineRow> Basket::row(qint64 id) const
{
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select id,g_sn,ts_sl,ts_dj,ts_zje,t_ph from jxc_tempspxf where id=? and a_name=?"),
        {id, m_operator});
    if (!q.next())
        return std::nullopt;
    LineRow r;
    r.id = q.value(0).toLongLong();
    r.goods = q.value(1).toString();
    r.operatorName = m_operator;
    // The order is quantity, price, amount, note, matching both the select list and LineValues.
    r.values = {Decimal::fromVariant(q.value(2)), Decimal::fromVariant(q.value(3)), Decimal::fromVariant(q.value(4)),
                q.value(5).toString()};
    return r;
}

bool Basket::picked(const QString &goods) const
{
    return recordExists(QStringLiteral("select 1 from jxc_tempspxf where g_sn=? and a_name=?"), {goods, m_operator});
}

bool Basket::holds(const QString &goods, const DocTarget &t, bool pending) const
{
    // The basket is asked first; a hit there saves the query on the document's lines.
    if (picked(goods))
        return true;
    const QString lines = QLatin1String(m_rules.kind().storage.lines);
    // On the entry tab the document is the operator's own drafts; other
    // operators' lines under the shown number are not on it.
    if (pending)
        return recordExists(QStringLiteral("select 1 from %1 where g_sn=? and gl_djh=?").arg(lines), {goods, t.number});
    return recordExists(QStringLiteral("select 1 from %1 where g_sn=? and gl_djh=? and a_name=?").arg(lines),
                        {goods, t.number, m_operator});
}

// Ask looks in the basket and on the document, Refuse in the basket alone: under Refuse, goods
// already on the document but not in the basket pass without a word.
CheckResult Basket::repeatCheck(const QString &goods, const DocTarget &t, bool pending) const
{
    CheckResult r;
    switch (m_rules.kind().entry.pickRepeat) {
    case PickRepeat::Ask:
        if (holds(goods, t, pending))
            r.questions << kRepeatQuestion;
        break;
    case PickRepeat::Refuse:
        if (picked(goods))
            r.outcome = Outcome::refused(kRepeatRefusal);
        break;
    case PickRepeat::Allow:
        break;
    }
    return r;
}

QStringList Basket::repeats(const QStringList &goods, const DocTarget &t, bool pending) const
{
    QStringList out;
    for (const QString &g : goods)
        if (holds(g, t, pending))
            out << g;
    return out;
}

qint64 Basket::add(const QString &goods, const LineValues &v, const BasketSource &source,
                   const std::optional<Decimal> &startQty)
{
    // The range check runs before the transaction opens, so refused values never touch the table.
    refuseOutOfRange(v);
    Transaction tx;
    QString columns = QStringLiteral("g_sn,ts_dj,ts_sl,ts_zje,a_name,t_ph");
    QString marks = QStringLiteral("?,?,?,?,?,?");
    QVariantList values{goods, v.price.toVariant(), v.qty.toVariant(), v.amount.toVariant(), m_operator, v.note};
    // A copy, because defaults are added to it. The keys become column names in the statement text
    // and must therefore be columns of jxc_tempspxf; the values are bound.
    QVariantMap extra = v.basketExtra;
    // A discount rate given by the kind's rules wins; otherwise the row gets 1, which leaves the
    // price unchanged in rows().
    if (!extra.contains(QStringLiteral("ts_dzl")))
        extra.insert(QStringLiteral("ts_dzl"), 1);
    // A kind's own starting quantity (a stocktaking's book quantity).
    if (startQty)
        extra.insert(QStringLiteral("ts_je"), startQty->toVariant());
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        columns += QLatin1Char(',') + it.key();
        marks += QStringLiteral(",?");
        values << it.value();
    }
    // Without a source line, ghs_sn and t_zp are not named in the insert at all.
    if (!source.key.isEmpty()) {
        columns += QStringLiteral(",ghs_sn,t_zp");
        marks += QStringLiteral(",?,?");
        values << source.key << source.number;
    }
    execSql(QStringLiteral("insert into jxc_tempspxf (%1) values (%2)").arg(columns, marks), values);
    // The new row is taken to be the operator's highest id, which relies on ids growing. Filtering
    // by operator keeps out rows that others add meanwhile.
    const qint64 id =
        getSqlValue(QStringLiteral("select max(id) from jxc_tempspxf where a_name=?"), {m_operator}).toLongLong();
    tx.commit();
    return id;
}

// All rows go in under one transaction, committed after the loop: an exception at the third item
// leaves the first two unwritten as well.
int Basket::addSeveral(const QStringList &goods, const Decimal &qty, const DocTarget &t, bool pending, bool addRepeats)
{
    Transaction tx;
    int added = 0;
    for (const QString &g : goods) {
        // The test also sees rows inserted earlier in this loop, so goods listed twice are added
        // once unless addRepeats is set.
        if (!addRepeats && holds(g, t, pending))
            continue;
        const StagedLine staged = m_rules.stage(g, t);
        // A start quantity from the kind replaces the default one and is also kept in ts_je; the
        // amount is then left at Decimal's default instead of being computed. Without one, ts_je
        // is null.
        const Decimal q = staged.startQty.value_or(qty);
        const Decimal amount = staged.startQty ? Decimal() : m_rules.lineAmount(q, staged.price);
        refuseOutOfRange({q, staged.price, amount, QString()});
        execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,t_ph,ts_je) values "
                               "(?,?,?,?,1,?,'',?)"),
                {g, staged.price.toVariant(), q.toVariant(), amount.toVariant(), m_operator,
                 staged.startQty ? staged.startQty->toVariant() : QVariant()});
        ++added;
    }
    tx.commit();
    return added;
}

// Extra columns are changed only when given; unlike add(), no default rate is filled in, so an
// existing ts_dzl survives.
bool Basket::edit(qint64 id, const LineValues &v)
{
    refuseOutOfRange(v);
    Transaction tx;
    QString sets = QStringLiteral("ts_dj=?,ts_sl=?,ts_zje=?,t_ph=?");
    QVariantList values{v.price.toVariant(), v.qty.toVariant(), v.amount.toVariant(), v.note};
    for (auto it = v.basketExtra.cbegin(); it != v.basketExtra.cend(); ++it) {
        sets += QLatin1Char(',') + it.key() + QStringLiteral("=?");
        values << it.value();
    }
    // The id and operator are appended last, after the values of the set list. No matching row
    // means an early return without a commit.
    if (execSql(QStringLiteral("update jxc_tempspxf set %1 where id=? and a_name=?").arg(sets),
                values + QVariantList{id, m_operator}) != 1)
        return false;
    tx.commit();
    return true;
}

// An id that is gone or belongs to another operator deletes nothing and is not reported.
void Basket::remove(qint64 id)
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_tempspxf where id=? and a_name=?"), {id, m_operator});
    tx.commit();
}

// Runs inside the transaction of writeIntoDocument(), with the number settled there. The insert's
// column list and select list are built in parallel and must stay in step. Binding follows the
// order of the placeholders: number, shared flag value, operator, then the number again when
// existing lines are skipped.
int Basket::copy(const QString &number, Copy &out)
{
    const DocumentKind &k = m_rules.kind();
    const BasketCopy c = m_rules.basketCopy();
    const QString lines = QLatin1String(k.storage.lines);
    QString columns = QStringLiteral("gl_djh,%1,%2,%3,g_sn,a_name")
                          .arg(QLatin1String(k.storage.linePrice), QLatin1String(k.storage.lineQty),
                               QLatin1String(k.storage.lineAmount));
    // The server types a bound value in a select list only by a cast.
    QString select = QStringLiteral("cast(? as varchar(16)),ts_dj,ts_sl,ts_zje,g_sn,a_name");
    QVariantList params{number};
    // Nothing is bound for the kind's own select part, so it must not contain placeholders; one
    // would shift the values after it.
    if (!c.lineColumns.isEmpty()) {
        columns += QLatin1Char(',') + c.lineColumns;
        select += QLatin1Char(',') + c.basketSelect;
    }
    // Where several kinds share a line table, the flag value marks which kind the line belongs to.
    if (k.storage.sharedFlag) {
        columns += QLatin1Char(',') + QLatin1String(k.storage.sharedFlag);
        select += QStringLiteral(",cast(? as integer)");
        params << k.storage.sharedFlagValue;
    }
    QString where = QStringLiteral("t.a_name=?");
    QVariantList whereParams{m_operator};
    // The condition in left describes the rows to leave out. It serves twice: to name them for the
    // notice, and negated in the insert.
    if (c.skipExisting) {
        QString left = QStringLiteral("exists (select 1 from %1 l where l.gl_djh=? and %2=t.%3)")
                           .arg(lines, c.skipLineKey, c.skipBasketKey);
        // Of basket rows with the same key the lowest id stays: with ids 4 and 7, row 7 is left
        // out.
        if (c.skipRepeatedRows)
            left += QStringLiteral(" or exists (select 1 from jxc_tempspxf e where e.a_name=t.a_name and "
                                   "e.%1=t.%1 and e.id<t.id)")
                        .arg(c.skipBasketKey);
        // The names must be read before the insert; afterwards the copied rows would themselves be
        // found among the document's lines and be reported as skipped.
        if (!c.skippedName.isEmpty()) {
            QSqlQuery q =
                openSelectQuery(QStringLiteral("select %1 from jxc_tempspxf t where t.a_name=? and (%2) order by t.id")
                                    .arg(c.skippedName, left),
                                {m_operator, number});
            while (q.next())
                out.skipped << q.value(0).toString();
            if (!out.skipped.isEmpty())
                out.notice = c.skippedNotice.arg(out.skipped.join(QStringLiteral("\r\n")));
        }
        where += QStringLiteral(" and not (%1)").arg(left);
        whereParams << number;
    }
    const int written = execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf t where %4 order by t.id")
                                    .arg(lines, columns, select, where),
                                params + whereParams);
    // Skipped rows are deleted too, so out.skipped is the one trace left of them.
    execSql(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {m_operator});
    return written;
}

Basket::Copy Basket::copyToDraft(const DocTarget &t)
{
    Transaction tx;
    // Rows without goods go first, so that a basket holding nothing else counts as empty below.
    execSql(QStringLiteral("delete from jxc_tempspxf where (g_sn='' or g_sn is null) and a_name=?"), {m_operator});
    // An empty basket returns before a number is claimed: the caller gets the shown number back
    // with 0 lines.
    if (count() == 0) {
        clear();
        tx.commit();
        return {t.number, 0, {}, {}, {}};
    }
    Copy out;
    // Two results are joined here: c carries the number and line count, out the skipped rows and
    // notice that copy() filled in.
    const Copy c = writeIntoDocument(m_rules, m_operator, t, false, [&](const QString &n) { return copy(n, out); });
    tx.commit();
    return {c.number, c.lines, c.outcome, out.skipped, out.notice};
}

// An empty basket is not handled apart: the insert then writes 0 lines and the document's totals
// are left alone.
Basket::Copy Basket::copyToPending(const QString &number)
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_tempspxf where (g_sn='' or g_sn is null) and a_name=?"), {m_operator});
    Copy out;
    const Copy c = writeIntoDocument(m_rules, m_operator, DocTarget{number, {}, {}, {}}, true,
                                     [&](const QString &n) { return copy(n, out); });
    // Returning before the commit leaves the basket as it was, including the rows without goods.
    if (!c.outcome.ok())
        return c;
    tx.commit();
    return {c.number, c.lines, c.outcome, out.skipped, out.notice};
}

Basket::Copy writeIntoDocument(const KindRules &rules, const QString &operatorName, const DocTarget &t, bool pending,
                               const std::function<int(const QString &number)> &write)
{
    const DocumentKind &k = rules.kind();
    Transaction tx;
    if (pending) {
        // The status is read in the same transaction as the write, and a refused document never
        // reaches write().
        if (!recordExists(QStringLiteral("select 1 from %1 where gl_djh=? and %2=0")
                              .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.status)),
                          {t.number}))
            return {
                t.number, 0, Outcome::refused(QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(t.number)), {}, {}};
        const int written = write(t.number);
        // Lines are completed before the totals are computed, so the totals include whatever the
        // completion changes. With no lines written, neither step runs.
        if (written > 0) {
            rules.completeLines(t.number, t);
            rules.refreshPendingTotals(t.number);
        }
        tx.commit();
        return {t.number, written, {}, {}, {}};
    }
    // The claim may answer with a number other than the shown one, so from here on the claimed
    // number is used, also in the target passed to completeLines(). A draft has no header totals
    // to refresh.
    const QString number = DraftLines(k, operatorName).claim(t.number, t.date);
    const int written = write(number);
    if (written > 0)
        rules.completeLines(number, DocTarget{number, t.date, t.warehouse, t.partner});
    tx.commit();
    return {number, written, {}, {}, {}};
}
