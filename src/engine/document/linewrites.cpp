/*
 * Turns the texts of a line dialog into stored values, and writes those values to a kind's line
 * table as a draft or as part of a pending document. Table and column names come from the kind's
 * storage description, so one set of SQL templates serves different kinds. The three writers share
 * a path: check the ranges, build the column list with lineColumns, write inside a Transaction,
 * let the rules complete the document's lines, then commit. The tests of owner and status sit in
 * the update statements themselves, and the count of changed rows tells whether the line could
 * still be changed.
 */
#include "linewrites.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dberror.h"
#include "drafts.h"
#include "params.h"
#include "pendingdoc.h"
#include "runtime.h"
#include "textsafety.h"
#include "transaction.h"

namespace {
// A typed number; an emptied field holds none and is refused as no number.
db::FieldNumber typedNumber(const QString &field, const QString &text, const QString &notNumber)
{
    // Trimming first makes a field of spaces count as emptied, so it gets the field's own "not a
    // number" text.
    if (text.trimmed().isEmpty())
        return {{}, notNumber};
    return db::fieldNumber(field, text);
}
}  // namespace

LineInput lineInput(const DocumentKind &k, const QString &qty, const QString &price, const QString &amount,
                    const QString &note)
{
    LineInput in;
    const db::FieldNumber q = typedNumber(QStringLiteral("数量"), qty, kQtyNotNumberText);
    const db::FieldNumber p = typedNumber(QStringLiteral("单价"), price, kPriceNotNumberText);
    const db::FieldNumber a = typedNumber(QStringLiteral("金额"), amount, kAmountNotNumberText);
    // The first failing field decides the refusal, in the order quantity, price, amount. The
    // values are still at their defaults then, so a caller has to look at refusal before it uses
    // them.
    for (const db::FieldNumber *n : {&q, &p, &a}) {
        if (!n->ok()) {
            in.refusal = n->refusal;
            return in;
        }
    }
    if (!qtyAllowed(k, q.value)) {
        in.refusal = kZeroQtyText;
        return in;
    }
    in.values.qty = q.value;
    // The price is rounded before the product check below, so the check sees the price that will
    // be stored: with two amount decimals 3.14159 becomes 3.14, and a quantity of 100 is tested as
    // 314, not 314.159.
    in.values.price = p.value.rounded(runtime().amountDecimals);
    // The amount that the quantity and price make must be storable too:
    // the dialog shows it, and the postings compute with it.
    in.refusal = checkedLineAmount(in.values.qty, in.values.price).refusal;
    // The typed amount is kept as it is and not replaced by the product, so the two may differ.
    in.values.amount = a.value;
    in.values.note = safeText(note.trimmed().left(60));
    return in;
}

db::FieldNumber checkedLineAmount(const Decimal &qty, const Decimal &price)
{
    // With cs_zjews on and cs_jews at 1, a quantity of 3 at 1.24 makes 3.72 and is kept as 3.7.
    // With cs_zjews off the product is held to the full scale of Decimal.
    const int decimals = isTrue(runtime().param(QStringLiteral("cs_zjews")))
                             ? runtime().param(QStringLiteral("cs_jews")).toInt()
                             : Decimal::kScale;
    return db::fieldProduct(QStringLiteral("金额"), qty, price, decimals);
}

Decimal lineAmount(const Decimal &qty, const Decimal &price) { return checkedLineAmount(qty, price).value; }

std::optional<LineRow> readLine(const KindRules &rules, qint64 id)
{
    const DocumentKind &k = rules.kind();
    // Names of columns and tables cannot be bound as parameters, so they are put into the text,
    // while the id is bound. A kind without a note column selects an empty literal in its place,
    // which keeps the note at position 7 for the reads below.
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,gl_djh,g_sn,a_name,%1,%2,%3,%4 from %5 where id=?")
                                      .arg(QLatin1String(k.storage.lineQty), QLatin1String(k.storage.linePrice),
                                           QLatin1String(k.storage.lineAmount),
                                           rules.lineNoteColumn().isEmpty() ? QStringLiteral("''")
                                                                            : rules.lineNoteColumn(),
                                           QLatin1String(k.storage.lines)),
                                  {id});
    if (!q.next())
        return std::nullopt;
    LineRow r;
    r.id = q.value(0).toLongLong();
    r.number = q.value(1).toString();
    r.goods = q.value(2).toString();
    r.operatorName = q.value(3).toString();
    // The two maps of extra columns stay empty here, so a line read and written back leaves the
    // kind's own columns untouched unless the caller fills lineExtra.
    r.values = {Decimal::fromVariant(q.value(4)), Decimal::fromVariant(q.value(5)), Decimal::fromVariant(q.value(6)),
                q.value(7).toString()};
    return r;
}

std::optional<GoodsCard> goodsCard(const QString &goods)
{
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select g_sn,g_name,gg_name,dw_name,color_name,g_bz,g_sccs,g_scjj from jxc_goods where g_sn=?"),
        {goods});
    if (!q.next())
        return std::nullopt;
    // The values are matched to GoodsCard by position, so the select list and the struct's fields
    // must keep the same order.
    return GoodsCard{q.value(0).toString(), q.value(1).toString(),           q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(),           q.value(5).toString(),
                     q.value(6).toString(), Decimal::fromVariant(q.value(7))};
}

QString lineValuesRefusal(const LineValues &v)
{
    const std::pair<QString, const Decimal *> fields[] = {{QStringLiteral("数量"), &v.qty},
                                                          {QStringLiteral("单价"), &v.price},
                                                          {QStringLiteral("金额"), &v.amount}};
    for (const auto &[field, value] : fields)
        if (QString refusal = db::numberRangeRefusal(field, *value); !refusal.isEmpty())
            return refusal;
    return {};
}

void refuseOutOfRange(const LineValues &v)
{
    if (const QString refusal = lineValuesRefusal(v); !refusal.isEmpty())
        throw DbError(refusal);
}

namespace {
// The frame's columns of a line and their values.
struct LineColumns {
    // The two lists run in parallel: the name at an index belongs to the value at that index.
    // Adding through add() keeps them in step, and the bound values then match the question marks.
    QStringList names;
    QVariantList values;

    void add(const QString &name, const QVariant &value)
    {
        names << name;
        values << value;
    }
    // "a=?,b=?" of an update.
    QString assignments() const { return names.join(QStringLiteral("=?,")) + QStringLiteral("=?"); }
};

LineColumns lineColumns(const KindRules &rules, const LineValues &v)
{
    const DocumentKind &k = rules.kind();
    LineColumns c;
    c.add(QLatin1String(k.storage.linePrice), v.price.toVariant());
    c.add(QLatin1String(k.storage.lineQty), v.qty.toVariant());
    c.add(QLatin1String(k.storage.lineAmount), v.amount.toVariant());
    // A kind whose lines keep no note (a stocktaking) writes none.
    if (!rules.lineNoteColumn().isEmpty())
        c.add(rules.lineNoteColumn(), v.note);
    // The keys go into the SQL text as column names, so they must be real columns of the line
    // table and not typed text.
    for (auto it = v.lineExtra.cbegin(); it != v.lineExtra.cend(); ++it)
        c.add(it.key(), it.value());
    return c;
}
}  // namespace

QString addDraftLine(const KindRules &rules, const QString &operatorName, const DocTarget &t, const QString &goods,
                     const LineValues &v)
{
    refuseOutOfRange(v);
    const DocumentKind &k = rules.kind();
    Transaction tx;
    DraftLines drafts(k, operatorName);
    // The claim may return another number than the one shown, so everything after this uses the
    // returned number and not t.number.
    const QString number = drafts.claim(t.number, t.date);
    LineColumns c = lineColumns(rules, v);
    c.add(QStringLiteral("gl_djh"), number);
    c.add(QStringLiteral("g_sn"), goods);
    c.add(QStringLiteral("a_name"), operatorName);
    if (k.storage.sharedFlag)
        c.add(QLatin1String(k.storage.sharedFlag), k.storage.sharedFlagValue);
    QStringList marks;
    // The marks are counted after the last add, since the shared flag is present for some kinds
    // and absent for others.
    for (qsizetype i = 0; i < c.values.size(); ++i)
        marks << QStringLiteral("?");
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(QLatin1String(k.storage.lines), c.names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            c.values);
    // The lines are completed after the insert, so that the new line is there, and before the
    // commit, so that an exception here keeps the commit from being reached.
    rules.completeLines(number, DocTarget{number, t.date, t.warehouse, t.partner});
    tx.commit();
    return number;
}

bool editDraftLine(const KindRules &rules, const QString &operatorName, qint64 id, const LineValues &v)
{
    refuseOutOfRange(v);
    const DocumentKind &k = rules.kind();
    const LineColumns c = lineColumns(rules, v);
    Transaction tx;
    // Lines under a saved header are that document's, not drafts.
    const int changed = execSql(QStringLiteral("update %1 set %2 where id=? and a_name=? and not exists "
                                               "(select 1 from %3 where %3.gl_djh=%1.gl_djh)")
                                    .arg(QLatin1String(k.storage.lines), c.assignments(), QLatin1String(k.storage.header)),
                                c.values + QVariantList{id, operatorName});
    if (changed != 1)
        return false;
    const QString number =
        getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(QLatin1String(k.storage.lines)), {id});
    // An edit knows just the number, read back from the line itself; date, warehouse and partner
    // are passed empty.
    rules.completeLines(number, DocTarget{number, {}, {}, {}});
    tx.commit();
    return true;
}

Outcome editPendingLine(const KindRules &rules, const QString &operatorName, qint64 id, const LineValues &v)
{
    if (QString refusal = lineValuesRefusal(v); !refusal.isEmpty())
        return Outcome::refused(refusal);
    const DocumentKind &k = rules.kind();
    const LineColumns c = lineColumns(rules, v);
    Transaction tx;
    // The number is read before the update because the refusals differ: no number means the line
    // is gone, while a number with no row changed below means its document is not pending.
    const QString number =
        getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(QLatin1String(k.storage.lines)), {id});
    if (number.isEmpty())
        return Outcome::refused(kLineGoneText);
    // The operator is bound before the id here because a_name=? stands in the set part, ahead of
    // the where clause.
    const int changed = execSql(QStringLiteral("update %1 set %2,a_name=? where id=? and exists (select 1 from %3 where "
                                               "%3.gl_djh=%1.gl_djh and %3.%4=0)")
                                    .arg(QLatin1String(k.storage.lines), c.assignments(),
                                         QLatin1String(k.storage.header), QLatin1String(k.storage.status)),
                                c.values + QVariantList{operatorName, id});
    if (changed != 1)
        return notPending(number);
    rules.completeLines(number, DocTarget{number, {}, {}, {}});
    // The totals come after the line has its new values, and in the same transaction, so header
    // and lines are committed together.
    rules.refreshPendingTotals(number);
    tx.commit();
    return Outcome::success();
}
