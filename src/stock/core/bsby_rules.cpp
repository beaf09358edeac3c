/*
 * Checks, values and posts loss and overflow documents with a single class, where the prefix given
 * to the constructor picks the kind. Column names are built from the kind's flag, and the kind
 * also decides the sign of the ledger quantity and amount. Lines get a cost when they are staged,
 * and post replaces it with the average at approval before the ledger rows are written.
 */
#include "bsby_rules.h"

#include "approvalcost.h"
#include "bmly_rules.h"
#include "datamodule.h"
#include "prices.h"
#include "stockposting.h"

namespace {
// Has gl_dzl but no t_ph or id2, unlike the requisition's list of the same name. The select in
// post has to keep this order.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,a_name,"
    "ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,gl_note,ck_sn,"
    "ck_name,u_name");

// Wrapping both sides compares the characters; a bare == on two char pointers would compare
// addresses.
bool isLoss(const DocumentKind &k) { return QLatin1String(k.prefix) == QLatin1String("BS"); }

// The kind's line column of the given suffix ("sl" -> "bs_sl").
QString column(const DocumentKind &k, const char *suffix)
{
    return QLatin1String(k.flag) + QLatin1Char('_') + QLatin1String(suffix);
}
}  // namespace

BsbyRules::BsbyRules(const QString &prefix) : KindRules(documentKind(prefix)) {}

CheckResult BsbyRules::checkApproval(const QString &number) const
{
    const CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    if (const QString missing = missingRowsRefusal(kind(), number); !missing.isEmpty())
        return CheckResult::refused(missing);
    // No stock shortage is added for either kind, unlike for a requisition.
    return r;
}

void BsbyRules::post(const QString &number, const Actor &actor) const
{
    const DocumentKind &k = kind();
    // What is lost or found is valued at the warehouse's average of now.
    costLinesAtAverage(*this, number);
    // A loss of 3 at 2.50 is booked as -3 and -7.50, an overflow as 3 and 7.50. gl_sysl takes the
    // quantity without the sign.
    const QString sign = isLoss(k) ? QStringLiteral("-1*") : QString();
    // The partner columns name the kind, as the statistics list it.
    const QString select =
        QStringLiteral("'%1',b.gl_djh,c.%2,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.%3,%6b.%4,%6b.%5,"
                       "0,1,b.a_name,'','%7',b.%4,'',0,0,0,0,0,d.g_pjjj,?,?,c.%8,c.ck_sn,e.ck_name,f.u_name")
            .arg(QLatin1String(k.flag), QLatin1String(k.storage.date), column(k, "dj"), column(k, "sl"),
                 column(k, "zje"), sign, isLoss(k) ? QStringLiteral("商品报损") : QStringLiteral("商品报溢"),
                 QLatin1String(k.storage.note));
    StockPosting p;
    p.inserts << LedgerInsert{kLedgerColumns, select};
    postStockDocument(k, p, number, actor);
}

HeaderRow BsbyRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    HeaderRow row = KindRules::headerRow(h, total);
    const QString note = h.note.trimmed();
    // Qt binds a null QString as SQL NULL, so a null note is swapped for an empty one before it is
    // stored.
    setHeaderColumn(row, QLatin1String(kind().storage.note), note.isNull() ? QStringLiteral("") : note);
    return row;
}

StagedLine BsbyRules::stage(const QString &goods, const DocTarget &t) const
{
    // The cost on the warehouse's own stock row wins. Only when there is no such row, or its cost
    // is empty, does the price at the document date step in.
    const QString cost = getSqlValue(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                                     {goods, t.warehouse});
    if (!cost.isEmpty())
        return {goods, Decimal::fromString(cost)};
    return {goods, getCostPrice(goods, t.warehouse, t.date)};
}

Decimal BsbyRules::lineAmount(const Decimal &qty, const Decimal &price) const { return price.multipliedBy(qty, 2); }

SqlStatement BsbyRules::pickerGoods(const PickerQuery &q) const
{
    StockPickerList list;
    list.columns = QStringLiteral("a.g_kc");
    list.order = QStringLiteral("a.g_sn");
    return stockPickerGoods(q, list);
}

BasketCopy BsbyRules::basketCopy() const
{
    BasketCopy c;
    // The basket has the line note in t_ph; it lands in bs_note or by_note, with null turned into
    // an empty text.
    c.lineColumns = lineNoteColumn();
    c.basketSelect = QStringLiteral("coalesce(t_ph,'')");
    return c;
}

QString BsbyRules::lineNoteColumn() const { return column(kind(), "note"); }

QMap<QString, QString> BsbyRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    // insert replaces an entry with the same key, so these three win over what the base class may
    // have set.
    v.insert(QStringLiteral("title"), kindText(kind().name));
    v.insert(QStringLiteral("aName"), h.operatorName);
    v.insert(QStringLiteral("dNote"), h.note.trimmed());
    return v;
}
