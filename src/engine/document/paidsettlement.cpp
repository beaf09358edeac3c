/*
 * Works out the paid and due amounts of partner documents at three moments: when a header is
 * saved, when a document is approved, and when the lines of a pending one have changed. Amounts
 * entered by the operator pass through storedPaid, so saving and approving round alike. Where
 * settlement is 0 and paid differs from due, the difference is handed to the balancing routine of
 * the kind's family. Returns have their own three functions, which keep the settlement at 1 and
 * balance no lines. Apart from the two length checks, the functions that use k.partner expect it
 * to be set.
 */
#include "paidsettlement.h"

#include "approval.h"
#include "approvalchecks.h"
#include "datamodule.h"
#include "params.h"
#include "runtime.h"

namespace {
// The parameter is compared as text: exactly "0" makes the header's due follow the paid amount,
// and another value leaves due as it was.
bool spreadsDifference() { return runtime().param(QStringLiteral("cs_xsjgts")) == QLatin1String("0"); }

// Kinds outside the Sales family take the purchase routine, so a new family needs its own branch
// here if its lines are balanced differently.
void balance(const DocumentKind &k, const QString &number, const Decimal &paid, const Decimal &due)
{
    if (k.family == KindFamily::Sales)
        balanceSaleLines(number, paid, due);
    else
        balancePurchaseLines(number, paid, due);
}

// Whether a pending document's paid amount stays as it is when its lines
// change: the rest is booked to the account and the parameter says so.
bool keepsPaid(const DocumentKind &k, const QString &number, const QString &param)
{
    // The settlement is read from the stored header, not from a dialog, and the parameter is
    // looked up just when that settlement is 1.
    return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?")
                           .arg(QLatin1String(k.partner->mode), QLatin1String(k.storage.header)),
                       {number}) == QLatin1String("1") &&
           isTrue(runtime().param(param));
}
}  // namespace

Decimal documentLinesSum(const DocumentKind &k, const QString &number, bool withDiscount)
{
    // With goods lines of 100 and 50 and a discount line of -10, the sum is 140 with the discount
    // and 150 without.
    return Decimal::fromString(getSqlValue(QStringLiteral("select sum(%1) from %2 where gl_djh=?%3")
                                               .arg(QLatin1String(k.storage.lineAmount), QLatin1String(k.storage.lines),
                                                    withDiscount ? QString() : QStringLiteral(" and g_sn<>'00000000'")),
                                           {number}));
}

Decimal storedPaid(const std::optional<Decimal> &entered, const Decimal &due)
{
    // No entry and an entry of 0 are different: the first gives the amount due, unrounded, the
    // second stays 0.
    if (!entered)
        return due;
    if (isTrue(runtime().param(QStringLiteral("cs_zjews"))))
        return entered->rounded(runtime().param(QStringLiteral("cs_jews")).toInt());
    return *entered;
}

QString paidLengthRefusal(const DocumentKind &k, const Decimal &paid, const QString &action)
{
    const PartnerAccount *p = k.partner;
    // The length is that of the amount's text, so a decimal point or a minus sign counts as a
    // character too. A paidLength of 0 or below means no limit.
    if (!p || p->paidLength <= 0 || paid.toString().size() <= p->paidLength)
        return QString();
    const QString field = kindText(p->paidCaption);
    // Each arg call fills the lowest markers still left, so the calls must stay in the order field
    // and amount, length, action.
    return QStringLiteral("%1“%2”超出了%1一栏能输入的长度（最多%3个字符），不能%4！\r\n\r\n请将%1改为不超过%3个字符的金额。")
        .arg(field, paid.toString())
        .arg(p->paidLength)
        .arg(action);
}

QString approvalPaidRefusal(const DocumentKind &k, const QString &number, const std::optional<Decimal> &entered)
{
    if (!k.partner || k.partner->paidLength <= 0)
        return QString();
    // The rounded amount is measured because that is what gets stored: with one decimal 12.345
    // shrinks to four characters. The second argument has no effect here, as an amount was
    // entered.
    const Decimal paid =
        entered ? storedPaid(entered, *entered)
                : Decimal::fromString(getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?")
                                                      .arg(QLatin1String(k.partner->paid), QLatin1String(k.storage.header)),
                                                  {number}));
    return paidLengthRefusal(k, paid, QStringLiteral("审核"));
}

void setPaidColumns(const DocumentKind &k, HeaderRow &row, const HeaderValues &h, const Decimal &total)
{
    const Decimal paid = storedPaid(h.paid, total);
    setHeaderColumn(row, QLatin1String(k.partner->paid), paid.toVariant());
    // For a total of 100 paid with 95, both columns become 95 under the spreading method;
    // otherwise the row's due is not touched here.
    if (h.settlementMode == 0 && spreadsDifference())
        setHeaderColumn(row, QLatin1String(k.partner->due), paid.toVariant());
}

void balanceSavedLines(const DocumentKind &k, const QString &number, const HeaderValues &h)
{
    if (!h.paid || h.settlementMode != 0)
        return;
    // The sum is read from the database, so the document's lines must be stored under this number
    // before this is called.
    const Decimal due = documentLinesSum(k, number, false);
    const Decimal paid = storedPaid(h.paid, due);
    if (paid != due)
        balance(k, number, paid, due);
}

void applyPaidApproval(const KindRules &rules, const QString &number, const ApprovalValues &v)
{
    const DocumentKind &k = rules.kind();
    if (!v.paid) {
        // The qualified call runs the base class's write even if the rules' class overrides it, so
        // an override can call this function without coming back to itself.
        rules.KindRules::applyApprovalValues(number, v);
        return;
    }
    // The due amount is read before the header is written, because the spreading step below
    // replaces it. With 100 due and 95 paid, the header ends at 95 while the balancing still
    // receives 95 against 100.
    const Decimal due = Decimal::fromString(
        getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?")
                        .arg(QLatin1String(k.partner->due), QLatin1String(k.storage.header)),
                    {number}));
    ApprovalValues rounded = v;
    rounded.paid = storedPaid(v.paid, due);
    rules.KindRules::applyApprovalValues(number, rounded);
    // With another settlement the difference stays between the two header amounts, and the lines
    // keep theirs.
    if (v.settlementMode != 0)
        return;
    if (spreadsDifference())
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=?")
                    .arg(QLatin1String(k.storage.header), QLatin1String(k.partner->due)),
                {rounded.paid->toVariant(), number});
    if (*rounded.paid != due)
        balance(k, number, *rounded.paid, due);
}

void refreshPaidTotals(const DocumentKind &k, const QString &number, const QString &keepPaidParam)
{
    const PartnerAccount &p = *k.partner;
    const Decimal due = documentLinesSum(k, number, false);
    const bool keepPaid = keepsPaid(k, number, keepPaidParam);
    // Both updates repeat the pending test, so a document approved in the meantime keeps its
    // totals. With goods of 150 and a discount line of -10, due becomes 150 and paid, unless kept,
    // 140.
    if (keepPaid)
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=? and %3=0")
                    .arg(QLatin1String(k.storage.header), QLatin1String(p.due), QLatin1String(k.storage.status)),
                {due.toVariant(), number});
    else
        execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=? and %4=0")
                    .arg(QLatin1String(k.storage.header), QLatin1String(p.due), QLatin1String(p.paid),
                         QLatin1String(k.storage.status)),
                {due.toVariant(), documentLinesSum(k, number, true).toVariant(), number});
}

void setRefundColumns(const DocumentKind &k, HeaderRow &row, const HeaderValues &h, const Decimal &total)
{
    const PartnerAccount &p = *k.partner;
    setHeaderColumn(row, QLatin1String(k.storage.note), h.note.trimmed().left(200));
    // The sign is turned after rounding: an entered refund of 80 is stored as -80, and without an
    // entry the total is negated instead.
    setHeaderColumn(row, QLatin1String(p.paid), (-storedPaid(h.paid, total)).toVariant());
    setHeaderColumn(row, QLatin1String(p.mode), 1);
    setHeaderColumn(row, QStringLiteral("th_qk"), 0);
}

void applyRefundApproval(const KindRules &rules, const QString &number, const ApprovalValues &v)
{
    ApprovalValues rounded = v;
    // The settlement is set whatever the dialog delivered. A refund left empty stays empty and
    // goes to the base write that way.
    rounded.settlementMode = 1;
    if (v.paid)
        rounded.paid = storedPaid(v.paid, *v.paid);
    rules.KindRules::applyApprovalValues(number, rounded);
}

void refreshRefundTotals(const DocumentKind &k, const QString &number, const QString &keepRefundParam)
{
    const PartnerAccount &p = *k.partner;
    const Decimal due = -documentLinesSum(k, number, true);
    const bool keepRefund = keepsPaid(k, number, keepRefundParam);
    // The assignments and their parameters grow together, with the number added last for the where
    // clause. Lines of 60 and 20 give a due of -80, and the refund gets the same unless it is
    // kept.
    QString sets = QStringLiteral("%1=?").arg(QLatin1String(p.due));
    QVariantList params{due.toVariant()};
    if (!keepRefund) {
        sets += QStringLiteral(",%1=?").arg(QLatin1String(p.paid));
        params << due.toVariant();
    }
    params << number;
    execSql(QStringLiteral("update %1 set %2 where gl_djh=? and %3=0")
                .arg(QLatin1String(k.storage.header), sets, QLatin1String(k.storage.status)),
            params);
}
