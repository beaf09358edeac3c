#include "stockcard.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <functional>

#include "changemark.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "ledgerflags.h"
#include "ledgermark.h"
#include "leftoverthreads.h"
#include "statementstop.h"
#include "stockquery.h"
#include "textsafety.h"
#include "warehouseaccess.h"

namespace {

enum class Side { In, Out };

// Which stored quantities of a flag a kind takes.
enum class Sign { Any, NonZero, NonNegative, Negative, Positive };

// One kind of ledger row as the card shows it: which rows and on which
// side.
struct CardKind {
    const char *words;
    const char *flag;
    Sign sign;
    Side side;
    // The stored quantity and amount change sign on the way where the
    // flag's stock sign would show them negative on the kind's side: what
    // the card shows is what the row moved in or out.
    bool negate() const
    {
        const int s = stockSign(QLatin1String(flag));
        return side == Side::In ? s < 0 : s > 0;
    }
};

// Returns of goods that went out, losses and issues of components are
// stored with a negative quantity, sales and requisitions with a positive
// one, customer and department returns with a negative one.
const CardKind kKinds[] = {
    {"期初数", "qc", Sign::NonZero, Side::In},         {"采购入库单", "cj", Sign::Any, Side::In},
    {"采购退货单", "ct", Sign::Any, Side::Out},        {"商品销售单", "xs", Sign::NonNegative, Side::Out},
    {"顾客退货单", "xt", Sign::Any, Side::In},         {"顾客退货单", "xs", Sign::Negative, Side::In},
    {"库存盘点单", "pd", Sign::Any, Side::In},         {"库存调拨入库", "db", Sign::Positive, Side::In},
    {"库存调拨出库", "db", Sign::Negative, Side::Out}, {"商品报损", "bs", Sign::Any, Side::Out},
    {"商品报溢", "by", Sign::Any, Side::In},           {"生产入库单", "sc", Sign::Any, Side::In},
    {"次品返工单", "st", Sign::Any, Side::Out},        {"部门领用单", "ly", Sign::Any, Side::Out},
    {"部门退回单", "lt", Sign::Any, Side::In},         {"加工入库", "jg", Sign::Any, Side::In},
    {"配料出库", "pl", Sign::Any, Side::Out},
};

// The flags in the order the statements test them: a ledger is mostly
// sales and receipts, and a row stops at the first flag it has; an opening
// row comes once per goods item and warehouse.
QStringList cardFlags()
{
    QStringList flags{QStringLiteral("xs"), QStringLiteral("cj")};
    for (const CardKind &k : kKinds) {
        if (!flags.contains(QLatin1String(k.flag)) && QLatin1String(k.flag) != QLatin1String("qc"))
            flags << QLatin1String(k.flag);
    }
    return flags << QStringLiteral("qc");
}

// The sign class of a row's stored quantity.
const QString kSignClass = QStringLiteral("case when b.gl_sl>0 then 1 when b.gl_sl<0 then -1 when b.gl_sl=0 then 0 end");

// Whether a stored quantity of the given sign class (1 above zero, -1
// below, 0 zero, null for none) passes a kind's sign, as the statements'
// comparisons decide it: a null quantity passes no comparison.
bool signPasses(Sign sign, const QVariant &signClass)
{
    if (sign != Sign::Any && signClass.isNull())
        return false;
    const int c = signClass.toInt();
    switch (sign) {
    case Sign::Any:
        return true;
    case Sign::NonZero:
        return c != 0;
    case Sign::NonNegative:
        return c >= 0;
    case Sign::Negative:
        return c < 0;
    case Sign::Positive:
        return c > 0;
    }
    return false;
}

// The kind of ledger rows of a flag and sign class as the statements find
// it: the first kind of the flag in the table whose sign they pass, else
// the flag's kind for every row; null when the card does not show them.
const CardKind *kindOf(const QString &flag, const QVariant &signClass)
{
    const CardKind *every = nullptr;
    for (const CardKind &k : kKinds) {
        if (flag != QLatin1String(k.flag))
            continue;
        if (k.sign == Sign::Any)
            every = &k;
        else if (signPasses(k.sign, signClass))
            return &k;
    }
    return every;
}

QString signCondition(Sign sign)
{
    switch (sign) {
    case Sign::Any:
        return {};
    case Sign::NonZero:
        return QStringLiteral("b.gl_sl<>0");
    case Sign::NonNegative:
        return QStringLiteral("b.gl_sl>=0");
    case Sign::Negative:
        return QStringLiteral("b.gl_sl<0");
    case Sign::Positive:
        return QStringLiteral("b.gl_sl>0");
    }
    return {};
}

// "case b.gl_flag when 'xs' then ... end": each flag's value from the kinds
// of that flag that pass (kinds with a sign tested in turn), the fallback
// for the others. The flag is read once per row and the common flags are
// tested first: the footer runs this over every row of a long card.
QString byFlag(const std::function<bool(const CardKind &)> &passes,
               const std::function<QString(const CardKind &)> &value, const QString &fallback)
{
    QString sql = QStringLiteral("case b.gl_flag");
    for (const QString &flag : cardFlags()) {
        QStringList whens;  // kinds of the flag that take rows of one sign
        QString every;      // a kind that takes every row of the flag
        for (const CardKind &k : kKinds) {
            if (flag != QLatin1String(k.flag) || !passes(k))
                continue;
            const QString sign = signCondition(k.sign);
            if (sign.isEmpty())
                every = value(k);
            else
                whens << QStringLiteral("when %1 then %2").arg(sign, value(k));
        }
        // A flag of no passing kind still gets its branch where there is a
        // fallback, so that a row of a common flag stops early instead of
        // running past every other flag.
        if (whens.isEmpty() && every.isEmpty() && fallback.isEmpty())
            continue;
        const QString otherwise = every.isEmpty() ? fallback : every;
        const QString then = whens.isEmpty()
                                 ? otherwise
                                 : QStringLiteral("case ") + whens.join(QLatin1Char(' ')) +
                                       (otherwise.isEmpty() ? QString() : QStringLiteral(" else ") + otherwise) +
                                       QStringLiteral(" end");
        sql += QStringLiteral(" when '%1' then %2").arg(flag, then);
    }
    return sql + (fallback.isEmpty() ? QString() : QStringLiteral(" else ") + fallback) + QStringLiteral(" end");
}

// Rows of a kind the card knows: 1, else NULL.
// The kinds never change while the program runs: their expressions are
// built once, not for every page a long card reads.
QString kindsCondition()
{
    static const QString condition = byFlag([](const CardKind &) { return true; },
                                            [](const CardKind &) { return QStringLiteral("1"); }, {}) +
                                     QStringLiteral("=1");
    return condition;
}

QString kindWords()
{
    static const QString words =
        byFlag([](const CardKind &) { return true; },
               [](const CardKind &k) { return QStringLiteral("'%1'").arg(QString::fromUtf8(k.words)); }, {});
    return words;
}

// The column on one side: the ledger value for the kinds of that side (with
// its sign turned where the kind says so), 0 for the others.
QString buildSideValue(Side side, const QString &column, bool signed_)
{
    return byFlag([side](const CardKind &k) { return k.side == side; },
                  [&](const CardKind &k) { return signed_ && k.negate() ? QStringLiteral("-") + column : column; },
                  QStringLiteral("0"));
}

// The same, built once for the columns the card reads: every search builds
// its page's and its footer's statements from them.
QString sideValue(Side side, const QString &column, bool signed_)
{
    const auto key = [](Side side, const QString &column, bool signed_) {
        return QString::number(int(side)) + QLatin1Char(signed_ ? '-' : '+') + column;
    };
    static const QHash<QString, QString> built = [&key] {
        QHash<QString, QString> values;
        for (const Side side : {Side::In, Side::Out}) {
            for (const char *column : {"b.gl_dj", "b.gl_sl", "b.gl_zje"}) {
                for (const bool signed_ : {false, true})
                    values.insert(key(side, QLatin1String(column), signed_),
                                  buildSideValue(side, QLatin1String(column), signed_));
            }
        }
        return values;
    }();
    const auto found = built.constFind(key(side, column, signed_));
    return found != built.constEnd() ? *found : buildSideValue(side, column, signed_);
}

// The pattern that matches the key as a whole with "like ? escape '\'".
QString wholePattern(const QString &key) { return likePattern(key).mid(1).chopped(1); }

// On the server the goods item of a card bound by its dates is looked up
// once for the statement, not joined to its rows: planned on estimates
// (stale statistics say the dates hold a row or two of it) the join looked
// the item up again for each of the month's rows, which doubled the page
// and the footer. Its columns are read once too.
bool goodsLookedUpOnce(const StockCardFilter &f)
{
    return f.datesBound && !f.goodsSn.isEmpty() && db::currentDialect() == db::Dialect::Postgres;
}

QString goodsCondition(const StockCardFilter &f, QVariantList *params)
{
    QStringList parts;
    if (goodsLookedUpOnce(f)) {
        *params << f.goodsSn << f.goodsSn;
        if (f.category.isEmpty())
            return QStringLiteral("b.g_sn=? and exists(select 1 from jxc_goods a where a.g_sn=?)");
        params->append(f.category);
        return QStringLiteral("b.g_sn=? and exists(select 1 from jxc_goods a where a.g_sn=? and a.gc_sn=?)");
    }
    if (!f.goodsSn.isEmpty()) {
        // The ledger row's own code, so the ledger is read through an index
        // that begins with it.
        parts << QStringLiteral("b.g_sn=?");
        params->append(f.goodsSn);
    } else {
        const QString key = safeText(f.key.trimmed());
        const QStringList fields{QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                                 QStringLiteral("a.gg_name")};
        if (f.exact && !key.isEmpty()) {
            QStringList any;
            for (const QString &field : fields) {
                any << db::likeMatch(field);
                params->append(wholePattern(key));
            }
            parts << QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
        } else if (!key.isEmpty()) {
            parts << keyCondition(fields, key, params);
        }
    }
    if (!f.category.isEmpty()) {
        parts << QStringLiteral("a.gc_sn=?");
        params->append(f.category);
    }
    return parts.join(QStringLiteral(" and "));
}

QString warehouseCondition(const StockCardFilter &f, QVariantList *params)
{
    if (!f.warehouse.isEmpty() && f.warehouse != kAllWarehouses) {
        params->append(f.warehouse);
        return QStringLiteral("b.ck_sn=?");
    }
    if (!warehousesBoundForCurrentOperator())
        return {};
    // All warehouses of a bound operator are his own ones only.
    const QStringList codes = visibleWarehouseCodes();
    if (codes.isEmpty())
        return QStringLiteral("1=0");
    for (const QString &c : codes)
        params->append(c);
    return QStringLiteral("b.ck_sn in (%1)").arg(QStringList(codes.size(), QStringLiteral("?")).join(QLatin1Char(',')));
}

// How the card's rows are read: a list in the card's order, or in no
// order at all (a footer's sums, a probe for one row); grouped: by flag
// and sign class, every flag, for the kinds to be told apart here.
enum class CardRead { Listed, Summed, Grouped };

// The card's rows without their order, with the columns given. The join to
// the goods item stays for one goods item too, except where it is looked
// up once (goodsLookedUpOnce): it is one row to look up, and on the server
// it keeps the footer of a long card from being planned across worker
// processes, which cost more to start than they save.
SqlStatement cardRows(const StockCardFilter &f, const QString &columns, CardRead read = CardRead::Summed)
{
    SqlStatement s;
    QStringList where;
    const QString from = f.from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    // One goods item over every warehouse is sought in its index by date,
    // which bounds the item and its dates at once, unless its list is read
    // in the order of its index by warehouse name (dates that hold many of
    // its rows): the dates are checked in that index then, where SQLite
    // would seek them in the index by date and sort the item's rows of
    // those dates. One warehouse's index bounds all three at once.
    const bool byName = !f.goodsSn.isEmpty() && (f.warehouse.isEmpty() || f.warehouse == kAllWarehouses) &&
                        !f.datesBound && read == CardRead::Listed;
    where << QStringLiteral("%1>=? and %1<=?")
                 .arg(byName ? db::withoutIndex(QStringLiteral("b.gl_kdrq")) : QStringLiteral("b.gl_kdrq"));
    s.params << from << to;
    const QString warehouse = warehouseCondition(f, &s.params);
    if (!warehouse.isEmpty())
        where << warehouse;
    const QString goods = goodsCondition(f, &s.params);
    if (!goods.isEmpty())
        where << goods;
    where << QStringLiteral("b.g_name is not null");
    const bool grouped = read == CardRead::Grouped;
    if (!grouped)
        where << kindsCondition();
    s.sql = QStringLiteral("select %1 from jxc_goodslist b%2 where %3")
                .arg(columns,
                     goodsLookedUpOnce(f) ? QString() : QStringLiteral(" join jxc_goods a on a.g_sn=b.g_sn"),
                     where.join(QStringLiteral(" and ")));
    if (grouped)
        s.sql += QStringLiteral(" group by b.gl_flag,") + kSignClass;
    return s;
}

}  // namespace

QString stockCardCaption(const QString &goodsSn)
{
    if (goodsSn.isEmpty())
        return QStringLiteral("进销存明细表");
    const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goodsSn});
    return QStringLiteral("商品库存明细表(") + name + QLatin1Char(')');
}

QString stockCardRefusal()
{
    if (warehousesBoundForCurrentOperator() && visibleWarehouseCodes().isEmpty())
        return kNoWarehouseLeft;
    return {};
}

const ColumnRights &stockCardRights()
{
    static const ColumnRights rights = {
        {QStringLiteral("rkdj"), ColumnRight::CostAndSale}, {QStringLiteral("rkje"), ColumnRight::CostAndSale},
        {QStringLiteral("ckdj"), ColumnRight::CostAndSale}, {QStringLiteral("ckje"), ColumnRight::CostAndSale},
        {QStringLiteral("gl_pjjj"), ColumnRight::Cost},     {QStringLiteral("gl_kczje"), ColumnRight::Cost},
        {QStringLiteral("gl_sqje"), ColumnRight::Cost}};
    return rights;
}

ChangeMarkRead stockCardMarkRead(const StockCardFilter &filter)
{
    return filter.goodsSn.isEmpty() ? ChangeMarkRead{} : ledgerChangeMarkRead(filter.goodsSn);
}

QString stockCardMark(const StockCardFilter &filter) { return changeMark(stockCardMarkRead(filter)); }

namespace {
// The goods item's columns: of the goods joined, or looked up once each
// by the item's code (goodsLookedUpOnce), which the statement takes for
// each '?' of them ahead of its conditions.
QString goodsColumns(bool joined)
{
    if (joined)
        return QStringLiteral("(select c.gc_name from jxc_goodsclass c where c.gc_sn=a.gc_sn order by c.id limit 1) as "
                              "gc_name,a.dw_name,a.gg_name,a.color_name");
    const auto ofGoods = [](const char *column) {
        return QStringLiteral("(select a.%1 from jxc_goods a where a.g_sn=?)").arg(QLatin1String(column));
    };
    return QStringLiteral("(select c.gc_name from jxc_goodsclass c where c.gc_sn=%1 order by c.id limit 1) as gc_name,"
                          "%2 as dw_name,%3 as gg_name,%4 as color_name")
        .arg(ofGoods("gc_sn"), ofGoods("dw_name"), ofGoods("gg_name"), ofGoods("color_name"));
}

// The card's columns for the operator's price rights.
QString listedColumns(bool costRight, bool saleRight, bool goodsJoined)
{
    const auto figure = [&](const QString &expression, const QString &alias) {
        return figureColumn(stockCardRights(), costRight, saleRight, expression, alias);
    };
    // The category's name through a sub-select: a goods item whose category
    // row is missing still shows, and a category code stored twice does not
    // list a row twice.
    return QStringList{QStringLiteral("b.id,b.gl_flag,b.gl_djh,b.gl_kdrq,b.g_sn,b.g_name,b.gl_kc"),
                       figure(QStringLiteral("b.gl_pjjj"), QStringLiteral("gl_pjjj")),
                       figure(QStringLiteral("b.gl_kczje"), QStringLiteral("gl_kczje")),
                       QStringLiteral("b.gl_checker,b.gl_chkrq,b.gl_sqsl"),
                       figure(QStringLiteral("b.gl_sqje"), QStringLiteral("gl_sqje")),
                       QStringLiteral("b.a_name,b.ghs_name,b.ck_name,b.ck_sn,b.t_ph,") + goodsColumns(goodsJoined),
                       kindWords() + QStringLiteral(" as dnote"),
                       figure(sideValue(Side::In, QStringLiteral("b.gl_dj"), false), QStringLiteral("rkdj")),
                       sideValue(Side::In, QStringLiteral("b.gl_sl"), true) + QStringLiteral(" as rksl"),
                       figure(sideValue(Side::In, QStringLiteral("b.gl_zje"), true), QStringLiteral("rkje")),
                       figure(sideValue(Side::Out, QStringLiteral("b.gl_dj"), false), QStringLiteral("ckdj")),
                       sideValue(Side::Out, QStringLiteral("b.gl_sl"), true) + QStringLiteral(" as cksl"),
                       figure(sideValue(Side::Out, QStringLiteral("b.gl_zje"), true), QStringLiteral("ckje"))}
        .join(QLatin1Char(','));
}
}  // namespace

KeyedStatement stockCardList(const StockCardFilter &filter)
{
    // Built once for each of the four ways the rights can be held, with the
    // goods item joined or looked up: every search builds the card's
    // statement anew, before its first page.
    static const QString built[2][2][2] = {
        {{listedColumns(false, false, false), listedColumns(false, true, false)},
         {listedColumns(true, false, false), listedColumns(true, true, false)}},
        {{listedColumns(false, false, true), listedColumns(false, true, true)},
         {listedColumns(true, false, true), listedColumns(true, true, true)}}};
    const QString &columns = built[!goodsLookedUpOnce(filter)][filter.costRight][filter.saleRight];
    KeyedStatement s;
    s.rows = cardRows(filter, columns, CardRead::Listed);
    if (goodsLookedUpOnce(filter))
        s.rows.params = QVariantList(columns.count(QLatin1Char('?')), filter.goodsSn) + s.rows.params;
    // A column the filter holds to one value is left out of the order: in
    // one warehouse, or for one goods item, the ledger's index gives the
    // rest of it, and a page of a long card is read without sorting the
    // whole card first.
    const bool oneWarehouse = !filter.warehouse.isEmpty() && filter.warehouse != kAllWarehouses;
    if (!filter.goodsSn.isEmpty() && !filter.datesBound && db::currentDialect() == db::Dialect::Postgres) {
        // The server plans a page by its estimates, which the kinds'
        // condition makes far too small: a later page, whose date bounds
        // the ledger's date index as well, went through that index and a
        // sort of every row after the date. Ordered by the columns of the
        // pair's index exactly, a page is sought in that index alone; the
        // columns held by equality change neither the rows nor their order,
        // and are left out of the comparison with the last row.
        s.keyFields << QStringLiteral("g_sn") << (oneWarehouse ? QStringLiteral("ck_sn") : QStringLiteral("ck_name"));
        s.heldColumns = oneWarehouse ? 2 : 1;
        // Whatever the server's statistics say: missing or stale after a
        // restore or an import, they made a first page take the date's
        // index, or sort every row of the goods item.
        s.indexOrdered = true;
    } else {
        if (!oneWarehouse)
            s.keyFields << QStringLiteral("ck_name");
        if (filter.goodsSn.isEmpty())
            s.keyFields << QStringLiteral("g_sn");
    }
    s.keyFields << QStringLiteral("gl_kdrq") << QStringLiteral("id");
    for (const QString &field : std::as_const(s.keyFields)) {
        // Bound by its dates, the card of one goods item is sought in the
        // item's index by date and its few rows sorted: the order by name
        // would offer the item's index by name, whose range is the item's
        // whole history, with the dates checked entry by entry.
        s.order << (filter.datesBound && field == QLatin1String("ck_name")
                        ? db::unorderedByIndex(QStringLiteral("b.ck_name"))
                        : QStringLiteral("b.") + field);
    }
    s.mark = stockCardMarkRead(filter);
    return s;
}

namespace {
// Dates that hold fewer of the goods item's rows than this bound its card
// better than its history by warehouse, whatever that history; a page and
// the footer then sort what they find, which at this many rows takes a
// moment.
const int kFewDatedRows = 4000;
// Dates that hold more are read by warehouse name: sorting them again for
// every page costs more than any history the name index reads past.
const int kManyDatedRows = 200000;

// The goods item's rows from..to counted in its index by date, up to limit:
// how many rows other goods items have on those dates says nothing of this
// one's.
int datedRows(const StockCardFilter &filter, int limit)
{
    return getSqlValue(QStringLiteral("select count(*) from (select 1 from jxc_goodslist where g_sn=? and gl_kdrq>=? "
                                      "and gl_kdrq<=? limit ?) r"),
                       {filter.goodsSn, filter.from.toString(QStringLiteral("yyyy-MM-dd")),
                        filter.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), limit})
        .toInt();
}

// The item's rows before and after the dates, up to limit in all: the
// rows after are counted only where those before fall short.
int historyRows(const StockCardFilter &filter, int limit)
{
    return getSqlValue(QStringLiteral("select count(*) from (select 1 from jxc_goodslist where g_sn=? and gl_kdrq<? "
                                      "union all select 1 from jxc_goodslist where g_sn=? and gl_kdrq>? limit ?) h"),
                       {filter.goodsSn, filter.from.toString(QStringLiteral("yyyy-MM-dd")), filter.goodsSn,
                        filter.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"), limit})
        .toInt();
}
}  // namespace

void pinStockCardGoods(StockCardFilter &filter)
{
    if (!filter.goodsSn.isEmpty() || !filter.exact || filter.key.trimmed().isEmpty())
        return;
    // The goods items the card's own condition takes, up to two.
    QVariantList params;
    const QStringList found = getSqlColumn(
        QStringLiteral("select a.g_sn from jxc_goods a where %1 limit 2").arg(goodsCondition(filter, &params)), params);
    if (found.size() == 1 && !found.first().isEmpty())
        filter.goodsSn = found.first();
}

void chooseStockCardIndex(StockCardFilter &filter)
{
    filter.datesBound = false;
    if (filter.goodsSn.isEmpty() || (!filter.warehouse.isEmpty() && filter.warehouse != kAllWarehouses))
        return;
    const int dated = datedRows(filter, kManyDatedRows);
    if (dated < kFewDatedRows) {
        filter.datesBound = true;
        return;
    }
    if (dated >= kManyDatedRows)
        return;
    // The index by name reads the item's rows outside the dates entry by
    // entry before its first page; where they are at least as many as the
    // dates' own rows (a busy month of an item with a long history),
    // sorting the dates' rows costs less. They are counted only up to that
    // many: an entry counted may cost a read of its row (pages written
    // since the server last vacuumed them), and counting several times the
    // dates' rows cost more than the page itself.
    filter.datesBound = historyRows(filter, dated) >= dated;
}

KeyedStatement stockCardList(const StockCardFilter &filter, const StockCardTotals &totals)
{
    KeyedStatement s = stockCardList(filter);
    s.byOffset = stockCardPagesByOffset(s, totals);
    return s;
}

bool stockCardPagesByOffset(const KeyedStatement &list, const StockCardTotals &totals)
{
    return totals.rowsWithoutWarehouseName > 0 && list.keyFields.contains(QStringLiteral("ck_name"));
}

bool stockCardPagesByOffset(const StockCardFilter &filter)
{
    if (!stockCardList(filter).keyFields.contains(QStringLiteral("ck_name")))
        return false;
    // One row is enough to tell; for one goods item it is sought in the
    // index by name.
    SqlStatement probe = cardRows(filter, QStringLiteral("1"), CardRead::Listed);
    probe.sql += QStringLiteral(" and b.ck_name is null limit 1");
    QSqlQuery q = openStatement(probe);
    return q.next();
}

KeyedStatement stockCardPagedList(const StockCardFilter &filter)
{
    KeyedStatement s = stockCardList(filter);
    s.byOffset = stockCardPagesByOffset(filter);
    return s;
}

SqlStatement stockCardStatement(const StockCardFilter &filter) { return keyedList(stockCardList(filter)); }

namespace {
// The footers last read, each under the mark of the database it was read
// at: opening a long card again sums its rows again only when the data
// changed.
struct KeptTotals {
    QString key;
    QString mark;
    StockCardTotals totals;
};
QList<KeptTotals> &keptTotals()
{
    static QList<KeptTotals> kept;
    return kept;
}
const int kKeptTotals = 8;

// The statement with its values, on the account set it runs on.
QString totalsKey(const SqlStatement &s)
{
    const QSqlDatabase database = db::currentConnection();
    QStringList parts{db::currentConnectionName(), database.hostName(), QString::number(database.port()),
                      database.databaseName(), s.sql};
    for (const QVariant &v : s.params)
        parts << v.toString();
    return parts.join(QChar(0x1f));
}
}  // namespace

namespace {
// The footer's statement. SQLite sums each side row by row, without a sort;
// the server groups the rows by flag and sign class (a hash of a few groups)
// and the kinds are told apart here, except for a card bound by its dates:
// stale statistics say its rows are few, and they were sorted to be
// grouped.
SqlStatement totalsStatement(const StockCardFilter &filter, bool grouped)
{
    // The sums of the amounts as the operator may see the amounts.
    const bool amounts = rightHeld(columnRight(stockCardRights(), QStringLiteral("rkje")), filter.costRight,
                                   filter.saleRight);
    const auto amountSum = [amounts](const QString &amount) {
        return amounts ? QStringLiteral("sum(%1)").arg(amount) : QStringLiteral("cast(null as numeric)");
    };
    if (grouped)
        return cardRows(filter,
                        QStringLiteral("b.gl_flag,%1,count(*),sum(b.gl_sl),%2,count(b.ck_name),sum(b.id)")
                            .arg(kSignClass, amountSum(QStringLiteral("b.gl_zje"))),
                        CardRead::Grouped);
    const QString columns = QStringLiteral("count(*),sum(%1),%2,sum(%3),%4,count(*)-count(b.ck_name),sum(b.id)")
                                .arg(sideValue(Side::In, QStringLiteral("b.gl_sl"), true),
                                     amountSum(sideValue(Side::In, QStringLiteral("b.gl_zje"), true)),
                                     sideValue(Side::Out, QStringLiteral("b.gl_sl"), true),
                                     amountSum(sideValue(Side::Out, QStringLiteral("b.gl_zje"), true)));
    return cardRows(filter, columns);
}

// inPlace: on the caller's own connection, where SQLite keeps the footer's
// statement compiled for the next card (its text is that of every card of
// one goods item over the same kind of filter; compiling it costs more than
// summing a short card). A thread's copy of the connection compiles its own.
StockCardTotals readTotals(const SqlStatement &statement, bool grouped, bool inPlace)
{
    QSqlQuery q = inPlace ? openReusedSelect(statement.sql, statement.params) : openStatement(statement);
    const auto finished = qScopeGuard([&q, inPlace] {
        if (inPlace)
            finishReusedSelect(q);
    });
    StockCardTotals t;
    if (!grouped) {
        if (q.next()) {
            t.rows = q.value(0).toInt();
            t.inQty = Decimal::fromVariant(q.value(1));
            t.inAmount = Decimal::fromVariant(q.value(2));
            t.outQty = Decimal::fromVariant(q.value(3));
            t.outAmount = Decimal::fromVariant(q.value(4));
            t.rowsWithoutWarehouseName = q.value(5).toInt();
            t.idSum = q.value(6).toLongLong();
        }
        return t;
    }
    while (q.next()) {
        const CardKind *kind = kindOf(q.value(0).toString(), q.value(1));
        if (!kind)
            continue;
        const int rows = q.value(2).toInt();
        Decimal qty = Decimal::fromVariant(q.value(3));
        Decimal amount = Decimal::fromVariant(q.value(4));
        if (kind->negate()) {
            qty = -qty;
            amount = -amount;
        }
        t.rows += rows;
        (kind->side == Side::In ? t.inQty : t.outQty) += qty;
        (kind->side == Side::In ? t.inAmount : t.outAmount) += amount;
        t.rowsWithoutWarehouseName += rows - q.value(5).toInt();
        t.idSum += q.value(6).toLongLong();
    }
    return t;
}
}  // namespace

namespace {
// What a footer is summed from and kept under: its statement, the database
// mark before the rows are read (a change committed while they are summed
// moves the next mark) and the key of the statement on its account set.
struct TotalsRead {
    bool grouped = false;
    SqlStatement statement;
    QString mark;
    QString key;
};

TotalsRead totalsRead(const StockCardFilter &filter, const QString &mark)
{
    TotalsRead r;
    r.grouped = db::currentDialect() == db::Dialect::Postgres && !goodsLookedUpOnce(filter);
    r.statement = totalsStatement(filter, r.grouped);
    r.mark = mark;
    r.key = totalsKey(r.statement);
    return r;
}

TotalsRead totalsRead(const StockCardFilter &filter) { return totalsRead(filter, stockCardMark(filter)); }

std::optional<StockCardTotals> keptFor(const TotalsRead &r)
{
    for (const KeptTotals &k : std::as_const(keptTotals())) {
        if (k.key == r.key && !r.mark.isEmpty() && k.mark == r.mark)
            return k.totals;
    }
    return std::nullopt;
}

void keep(const TotalsRead &r, const StockCardTotals &t)
{
    QList<KeptTotals> &kept = keptTotals();
    kept.removeIf([&r](const KeptTotals &k) { return k.key == r.key; });
    if (!r.mark.isEmpty()) {
        kept.prepend({r.key, r.mark, t});
        while (kept.size() > kKeptTotals)
            kept.removeLast();
    }
}
}  // namespace

StockCardTotals stockCardTotals(const StockCardFilter &filter)
{
    const TotalsRead r = totalsRead(filter);
    if (const auto kept = keptFor(r))
        return *kept;
    const StockCardTotals t = readTotals(r.statement, r.grouped, true);
    keep(r, t);
    return t;
}

StockCardReading stockCardReading(const QString &flag, const Decimal &storedQty)
{
    const QVariant signClass = storedQty > Decimal() ? 1 : storedQty < Decimal() ? -1 : 0;
    const CardKind *kind = kindOf(flag, signClass);
    if (!kind)
        return {};
    return {QString::fromUtf8(kind->words), kind->side == Side::In, kind->negate() ? -storedQty : storedQty};
}

std::optional<StockCardTotals> keptStockCardTotals(const StockCardFilter &filter)
{
    return keptFor(totalsRead(filter));
}

SqlStatement stockCardTotalsStatement(const StockCardFilter &filter) { return totalsRead(filter, {}).statement; }

namespace {
// How long a stopped sum is waited for before its thread is left to end
// on its own.
const int kStopPatienceMs = 1000;
}  // namespace

struct StockCardTotalsJob::Work {
    // The footer's statement is built, and a kept footer looked up, when
    // first needed: a search builds the job before its first page is
    // drawn, and starts it after.
    StockCardFilter filter;
    bool prepared = false;
    TotalsRead read;
    QString connection;
    StockCardTotals totals;
    QString error;
    db::StatementStop stop;
    // The footer kept from an earlier reading: the sums, read no more.
    std::optional<StockCardTotals> kept;
    bool done = false;
    bool taken = false;
};

StockCardTotalsJob::StockCardTotalsJob(const StockCardFilter &filter)
    : StockCardTotalsJob(filter, stockCardMark(filter))
{
}

StockCardTotalsJob::StockCardTotalsJob(const StockCardFilter &filter, const QString &mark)
    : m_work(std::make_shared<Work>())
{
    m_work->filter = filter;
    m_work->read.mark = mark;
    m_work->connection = db::currentConnectionName();
}

void StockCardTotalsJob::prepare() const
{
    Work &work = *m_work;
    if (work.prepared)
        return;
    work.prepared = true;
    // On the connection, and for the operator, the job was made for.
    db::UseConnection use(work.connection);
    work.read = totalsRead(work.filter, work.read.mark);
    work.kept = keptFor(work.read);
    if (work.kept) {
        work.totals = *work.kept;
        work.done = true;
    }
}

std::optional<StockCardTotals> StockCardTotalsJob::kept() const
{
    prepare();
    return m_work->kept;
}

QString StockCardTotalsJob::mark() const { return m_work->read.mark; }

bool StockCardTotalsJob::start()
{
    prepare();
    if (m_thread || m_work->done || !db::ConnectionCopy::available())
        return false;
    std::shared_ptr<Work> work = m_work;
    m_thread.reset(QThread::create([work] {
        try {
            if (work->stop.stopped())
                return;
            db::ConnectionCopy copy(work->connection);
            work->stop.watch(db::currentConnection());
            // The stop reaches the connection until just before it closes.
            const std::unique_ptr<db::StatementStop, void (*)(db::StatementStop *)> watched(
                &work->stop, [](db::StatementStop *s) { s->unwatch(); });
            if (!work->stop.stopped())
                work->totals = readTotals(work->read.statement, work->read.grouped, false);
        } catch (const DbError &e) {
            work->error = e.message();
        }
    }));
    m_thread->start();
    return true;
}

StockCardTotalsJob::~StockCardTotalsJob()
{
    if (isFinished())
        return;
    stop();
    // The server cancels only a statement it runs: one that reached it
    // just after the cancel is cancelled again. A thread still running
    // after a moment waits on a server that does not answer: the window
    // does not wait for it, it ends on its own (its work is shared with
    // it), and the next sums stopped while it runs are not waited for at
    // all, so that closing a card with several stopped sums, and the
    // program's end after it, wait a fixed time in all.
    std::shared_ptr<Work> work = m_work;
    db::endStopped(std::move(m_thread), [work] { work->stop.stop(); }, kStopPatienceMs);
}

void StockCardTotalsJob::stop() { m_work->stop.stop(); }

bool StockCardTotalsJob::stopped() const { return m_work->stop.stopped(); }

void StockCardTotalsJob::wait()
{
    if (m_thread)
        m_thread->wait();
}

bool StockCardTotalsJob::isFinished() const { return !m_thread || m_thread->isFinished(); }

void StockCardTotalsJob::readInPlace()
{
    prepare();
    if (m_thread || m_work->done)
        return;
    m_work->done = true;
    if (stopped())
        return;
    try {
        m_work->totals = readTotals(m_work->read.statement, m_work->read.grouped, true);
    } catch (const DbError &e) {
        m_work->error = e.message();
    }
}

namespace {
// The text of sums that were stopped before they were taken.
const QString kStopped = QStringLiteral("统计已停止。");
}  // namespace

StockCardTotals StockCardTotalsJob::totals()
{
    readInPlace();
    wait();
    if (!m_work->taken && m_work->error.isEmpty() && !stopped())
        keep(m_work->read, m_work->totals);
    m_work->taken = true;
    return m_work->totals;
}

QString StockCardTotalsJob::error()
{
    readInPlace();
    wait();
    if (stopped())
        return kStopped;
    return m_work->error;
}

bool cardCancelsDocument(const QString &number)
{
    static const QStringList kPrefixes{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("PD"),
                                       QStringLiteral("SC"), QStringLiteral("ST"), QStringLiteral("LY"),
                                       QStringLiteral("LT"), QStringLiteral("DB")};
    return kPrefixes.contains(number.left(2));
}
