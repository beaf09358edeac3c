/*
 * Holds the default behaviour of a document kind together with the SQL builders that kinds share.
 * The defaults are driven by the kind's description: its tables, its optional columns, its
 * quantity rule and the sign of its totals. Saving uses headerRow, approval goes through
 * checkApproval, and the pickers and the price history get statements that the caller runs. Table
 * and column names are inserted as text, while values are bound, so the order of the parameters
 * must follow the order of the placeholders.
 */
#include "kindrules.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include "approvalchecks.h"
#include "cancel.h"
#include "datamodule.h"
#include "linewrites.h"
#include "params.h"
#include "runtime.h"

// Changes the value where the column is already in the row and appends it otherwise, so that a
// column does not turn up twice. Names are compared with regard to case.
void setHeaderColumn(HeaderRow &row, const QString &column, const QVariant &value)
{
    for (auto &entry : row)
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    row.append({column, value});
}

// A refusal replaces the outcome, while a question is added behind those already there. Any other
// action leaves the result unchanged, so several checks can be collected in one result.
void addShortage(CheckResult &r, const StockShortage &s)
{
    if (s.action == ShortageAction::Refuse)
        r.outcome = Outcome::refused(s.text);
    else if (s.action == ShortageAction::Ask)
        r.questions << s.text;
}

// The same rule exists as SQL in forbiddenQty below; a change to one must be made in both, or
// entry and approval would judge a quantity differently.
bool qtyAllowed(const DocumentKind &k, const Decimal &qty)
{
    switch (k.entry.qtyRule) {
    case QtyRule::AboveZero:
        return qty > Decimal();
    case QtyRule::ZeroOrAbove:
        return !(qty < Decimal());
    case QtyRule::NotZero:
        return !qty.isZero();
    }
    return false;
}

namespace {
// The quantity a line of the kind may not have, as a condition on its
// quantity, and the refusal naming its goods item.
struct ForbiddenQty {
    // An operator with its operand, placed directly behind the quantity expression.
    QString condition;
    QString text;
};
ForbiddenQty forbiddenQty(const DocumentKind &k)
{
    switch (k.entry.qtyRule) {
    case QtyRule::AboveZero:
        return {QStringLiteral("<=0"), QStringLiteral("商品“%1”的数量必须大于0！")};
    case QtyRule::ZeroOrAbove:
        return {QStringLiteral("<0"), QStringLiteral("商品“%1”的数量不能小于0！")};
    case QtyRule::NotZero:
        return {QStringLiteral("=0"), QStringLiteral("商品“%1”的数量不能为0！")};
    }
    return {};
}

// The select of the first line's goods item with a forbidden quantity,
// among the lines of the document numbered by the text given (a bound value
// or a column of an outer statement).
QString forbiddenQtyGoods(const DocumentKind &k, const QString &number)
{
    // A null quantity counts as 0: it is forbidden under AboveZero and NotZero but passes
    // ZeroOrAbove. The statement ends without an order so that callers can add further conditions
    // first; they must then append order and limit themselves.
    return QStringLiteral("select g_sn from %1 where gl_djh=%2 and g_sn<>'00000000' and coalesce(%3,0)%4")
        .arg(QLatin1String(k.storage.lines), number, QLatin1String(k.storage.lineQty), forbiddenQty(k).condition);
}

QString forbiddenQtyText(const DocumentKind &k, const QString &goods)
{
    return goods.isEmpty() ? QString() : forbiddenQty(k).text.arg(goods);
}
}  // namespace

// An empty operator name tests every line under the number, a given one only that operator's. The
// result is empty when no line offends.
QString forbiddenQtyRefusal(const DocumentKind &k, const QString &number, const QString &operatorName)
{
    QString sql = forbiddenQtyGoods(k, QStringLiteral("?"));
    QVariantList params{number};
    if (!operatorName.isEmpty()) {
        sql += QStringLiteral(" and a_name=?");
        params << operatorName;
    }
    return forbiddenQtyText(k, getSqlValue(sql + QStringLiteral(" order by id limit 1"), params));
}

HeaderRow KindRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    const DocumentKind &k = m_kind;
    HeaderRow row;
    // Skipping null names lets the list below serve every kind: a column the kind does not have
    // simply stays out of the row.
    const auto add = [&row](const char *column, const QVariant &value) {
        if (column)
            row.append({QLatin1String(column), value});
    };
    add(k.storage.date, h.date);
    add(k.storage.warehouse, h.warehouse);
    add(k.storage.secondWarehouse, h.secondWarehouse);
    add(k.storage.department, h.partner);
    add("u_sn", h.handler);
    add(k.storage.note, h.note.trimmed());
    // Status 0 marks the document as pending, which is what approval and header edits look for.
    add(k.storage.status, 0);
    add(k.storage.checker, QStringLiteral(""));
    add(k.storage.checkDate, QStringLiteral(""));
    if (k.storage.sharedFlag)
        add(k.storage.sharedFlag, k.storage.sharedFlagValue);
    if (const PartnerAccount *p = k.partner) {
        // With a negative total sign a total of 120 is stored as -120 due. A paid amount that was
        // handed in is stored as given, without a change of sign; when there is none, the document
        // counts as paid in full.
        const Decimal due = k.storage.totalSign < 0 ? -total : total;
        add(p->column, h.partner);
        add(p->due, due.toVariant());
        add(p->paid, (h.paid ? *h.paid : due).toVariant());
        add(p->discount, 0);
        add(p->mode, h.settlementMode);
    }
    // Appended without looking for an existing entry, so the extra columns must not repeat those
    // set above.
    for (auto it = h.extra.cbegin(); it != h.extra.cend(); ++it)
        row.append({it.key(), it.value()});
    return row;
}

// The column goes into the statement as text and must come from the kind's description, not from
// input.
QString headerValue(const DocumentKind &k, const QString &column, const QString &number)
{
    return getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?").arg(column, QLatin1String(k.storage.header)),
                       {number});
}

// One statement fetches all that is needed, and a result row exists only for a pending document.
// The order of the answers is fixed: not pending, then the kind's own lock, then a forbidden
// quantity.
CheckResult KindRules::checkApproval(const QString &number) const
{
    const DocumentKind &k = m_kind;
    // The header's date and warehouses where it is pending, and the first
    // line with a forbidden quantity, in one statement.
    QSqlQuery &q = openCachedSelect(QStringLiteral("select h.%1,h.%2,%3,(%6 order by id limit 1) from %4 h where "
                                                   "h.gl_djh=? and exists (select 1 from %4 p where p.gl_djh=h.gl_djh "
                                                   "and p.%5=0)")
                                        .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.warehouse),
                                             k.storage.secondWarehouse
                                                 ? QStringLiteral("h.") + QLatin1String(k.storage.secondWarehouse)
                                                 : QStringLiteral("''"),
                                             QLatin1String(k.storage.header), QLatin1String(k.storage.status),
                                             forbiddenQtyGoods(k, QStringLiteral("h.gl_djh"))),
                                    {number});
    const bool pending = q.next();
    // The texts are taken out before finish, because the query object belongs to the statement
    // cache and no longer holds its row afterwards.
    const QString date = pending ? db::columnText(q, 0) : QString();
    const QString warehouse = pending ? db::columnText(q, 1) : QString();
    const QString receiving = pending ? db::columnText(q, 2) : QString();
    const QString forbidden = pending ? db::columnText(q, 3) : QString();
    q.finish();
    if (!pending)
        return CheckResult::refused(QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number));
    // The kind sees the date without a time part; the receiving warehouse is empty for kinds with
    // only one.
    if (Outcome lock = checkBeforeApprove(number, date.left(10), warehouse, receiving); !lock.ok())
        return {lock, {}};
    return CheckResult::refusedIf(forbiddenQtyText(k, forbidden));
}

StockShortage KindRules::ownWarehouseShortage(const QString &number, LineDirection lines) const
{
    // Uses the warehouse stored in the header, so the document must already be saved.
    return documentShortage(m_kind, number, headerValue(m_kind, QLatin1String(m_kind.storage.warehouse), number), lines);
}

CheckResult KindRules::checkCancel(const QString &number, const Actor &actor) const
{
    // The leading colons select the free function; without them the method would call itself. The
    // same holds for lineAmount below.
    return ::checkCancel(number, actor);
}

Outcome KindRules::cancel(const QString &number, const Actor &actor) const { return cancelApproval(number, actor); }

// The default price is the goods item's g_pjjj, rounded to the amount decimals. The target plays
// no part here, but a kind that overrides this can use it.
StagedLine KindRules::stage(const QString &goods, const DocTarget &) const
{
    const Decimal average = Decimal::fromString(
        getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}));
    return {goods, average.rounded(runtime().amountDecimals)};
}

Decimal KindRules::lineAmount(const Decimal &qty, const Decimal &price) const { return ::lineAmount(qty, price); }

QMap<QString, QString> KindRules::entryVariables(const QString &, const HeaderValues &h) const
{
    QMap<QString, QString> v;
    v.insert(QStringLiteral("ckName"),
             getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {h.warehouse}));
    v.insert(QStringLiteral("uName"),
             getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {h.handler}));
    v.insert(QStringLiteral("jhDate"), h.date);
    v.insert(QStringLiteral("Note"), h.note);
    return v;
}

// Lists only goods that have a stock row in the target warehouse, because the join with jxc_kcsp
// is an inner one. Columns, condition and order come from the kind as SQL text and use the aliases
// a for goods and b for stock.
SqlStatement stockPickerGoods(const PickerQuery &q, const StockPickerList &list)
{
    SqlStatement s;
    const QString columns = list.columns.isEmpty() ? QString() : QLatin1Char(',') + list.columns;
    s.sql = QStringLiteral("select %1,b.kc_sl%2 from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                           "%3 and b.ck_sn=?")
                .arg(pickerGoodsFields(), columns, list.condition);
    // The warehouse is bound first and the category second, matching their places in the text.
    s.params << q.target.warehouse;
    // Goods without stock are hidden only while negative stock is forbidden; where it is allowed
    // they must stay selectable.
    if (list.inStockOnly && !negativeStockAllowed())
        s.sql += QStringLiteral(" and b.kc_sl>0");
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    // Both tables hold a stock quantity and a goods code: the sortable
    // columns say which is meant.
    s.sql += pickerOrder(q, list.sortable, list.order);
    return s;
}

SqlStatement KindRules::pickerGoods(const PickerQuery &q) const
{
    StockPickerList list;
    list.inStockOnly = true;
    list.order = QStringLiteral("a.g_cgpl desc");
    return stockPickerGoods(q, list);
}

SqlStatement KindRules::lineHistory(const QString &goods, const DocTarget &t) const
{
    return kindLineHistory(m_kind, goods, t, historyPartnerParam());
}

// Lists the ten newest lines of the goods item that belong to a saved header; drafts drop out
// through the join.
SqlStatement kindLineHistory(const DocumentKind &k, const QString &goods, const DocTarget &t, const QString &partnerParam)
{
    SqlStatement s;
    s.sql = QStringLiteral("select b.%1,a.* from %2 a,%3 b where a.gl_djh=b.gl_djh and a.g_sn=?")
                .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.lines), QLatin1String(k.storage.header));
    s.params << goods;
    // The partner filter is on unless the parameter reads exactly 0 or False, so an empty value
    // leaves it on. Kinds without a partner are not filtered.
    const QString employ = runtime().param(partnerParam);
    if (k.partner && employ != QLatin1String("0") && employ != QLatin1String("False")) {
        s.sql += QStringLiteral(" and b.%1=?").arg(QLatin1String(k.partner->column));
        s.params << t.partner;
    }
    // Where kinds share their tables, the flag keeps the other kind's lines out of the list.
    if (k.storage.sharedFlag) {
        s.sql += QStringLiteral(" and b.%1=?").arg(QLatin1String(k.storage.sharedFlag));
        s.params << k.storage.sharedFlagValue;
    }
    s.sql += QStringLiteral(" order by a.id desc limit 10");
    return s;
}

// The fields carry the alias a, so a statement using them must give jxc_goods that alias.
QString pickerGoodsFields()
{
    return QStringLiteral("a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,a.g_sptm,a.g_pjjj,a.g_jj,a.gc_sn");
}

QString pickerOrder(const PickerQuery &q, const QMap<QString, QString> &qualified, const QString &kindOrder)
{
    // The field is a column name of the list; anything else keeps the
    // kind's order rather than reaching the statement.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // In this case the descending flag has no effect, as the kind's order brings its own
    // direction.
    if (q.sortField.isEmpty() || !name.match(q.sortField).hasMatch())
        return QStringLiteral(" order by ") + kindOrder;
    // A field the kind has not mapped is taken as a goods column: g_name becomes a.g_name. Columns
    // of another table therefore need an entry in the map.
    const QString column = qualified.value(q.sortField, QStringLiteral("a.") + q.sortField);
    return QStringLiteral(" order by ") + column + (q.descending ? QStringLiteral(" desc") : QString());
}
