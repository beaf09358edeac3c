/*
 * Supplies what a printed document needs: the select for its lines and the header values by
 * variable name. Both entry points go by the document kind table, getPrintLinesSql by the short
 * kind code and setPrintVariables by the kind's print word. The table names the columns to read,
 * so one routine serves several kinds, and the kind's PrintHeader decides which values are filled
 * in. Amounts in words come from the same decimal figures as the printed numbers.
 */
#include "printdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "balances.h"
#include "capital.h"
#include "datamodule.h"
#include "decimal.h"
#include "numberrange.h"
#include "rights.h"
#include "documentkind.h"
#include "runtime.h"

namespace {
struct PrintLog {
    const char *kind;
    const char *text;
};

// Print log lines of the kinds that this program keeps no documents of;
// the twelve document kinds name theirs in the kind table.
const PrintLog kOtherLogTexts[] = {
    {"XH", "打印商品换货单"}, {"CD", "打印采购订单"},     {"XD", "打印销售订单"},   {"CF", "打印商品拆分单"},
    {"KB", "打印商品捆绑单"}, {"khjh", "打印客户借货单"}, {"JG", "打印产品加工单"}, {"WF", "打印外发加工单"},
    {"WS", "打印外发收货单"}, {"WT", "打印外发调整单"},
};

// The document kind of a print kind: a two-letter prefix.
const DocumentKind *printKind(const QString &kind)
{
    // Codes that are not two capitals, such as "khjh", are kept from the kind table and are looked
    // up in kOtherLogTexts instead.
    return kind.size() == 2 && kind == kind.toUpper() ? documentKindOf(kind) : nullptr;
}

// Line order of sales and purchase receipts by the print-order parameter.
QString printOrder()
{
    const QString order = runtime().param(QStringLiteral("cs_dysx"));
    if (order == QLatin1String("0"))
        return QStringLiteral(" order by a.id");
    if (order == QLatin1String("1"))
        return QStringLiteral(" order by a.g_sn");
    if (order == QLatin1String("2"))
        return QStringLiteral(" order by b.g_name");
    // Any other setting adds no order clause, so the order is left to the select itself.
    return QString();
}

// One header row as texts by column name; empty when there is none.
QMap<QString, QString> headerRow(const QString &sql, const QString &number)
{
    QMap<QString, QString> row;
    QSqlQuery q = openSelectQuery(sql, {number});
    if (q.next()) {
        const QSqlRecord r = q.record();
        // Columns are keyed by name alone, so of two with the same name the later one wins.
        // Selects that join a table twice need aliases, as the transfer's two warehouse names
        // have.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), db::columnText(q, i));
    }
    return row;
}

void addCompany(QMap<QString, QString> &v)
{
    v.insert(QStringLiteral("comName"), runtime().companyName);
    v.insert(QStringLiteral("comTele"), runtime().companyTele);
    v.insert(QStringLiteral("comAddress"), runtime().companyAddress);
}

QString capital(const QString &amount, bool negate = false)
{
    // An empty amount is passed on as empty text, not as 0, so amountToCapital can tell a missing
    // figure from a zero one.
    if (amount.isEmpty())
        return amountToCapital(QString());
    const Decimal d = Decimal::fromString(amount);
    // With negate a stored -120.50 is put into words as 120.50.
    return amountToCapital(negate ? -d : d);
}

void addSupplier(QMap<QString, QString> &v, const QString &supplier)
{
    const auto s = headerRow(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"),
                             supplier);
    // Without a supplier row the values are empty but the variables are still set, so a form finds
    // each name. addCustomer works the same way.
    v.insert(QStringLiteral("ghsName"), s.value("ghs_name"));
    v.insert(QStringLiteral("ghsLxr"), s.value("ghs_lxr"));
    v.insert(QStringLiteral("ghsTele"), s.value("ghs_tele"));
    v.insert(QStringLiteral("ghsAddress"), s.value("ghs_address"));
}

void addCustomer(QMap<QString, QString> &v, const QString &customer)
{
    const auto c = headerRow(
        QStringLiteral("select kh_sn,kh_name,kh_lxr,kh_tele,kh_address,kh_note from jxc_khxx where kh_sn=?"), customer);
    v.insert(QStringLiteral("khBh"), c.value("kh_sn"));
    v.insert(QStringLiteral("khName"), c.value("kh_name"));
    v.insert(QStringLiteral("khLxr"), c.value("kh_lxr"));
    v.insert(QStringLiteral("khTele"), c.value("kh_tele"));
    v.insert(QStringLiteral("khAddress"), c.value("kh_address"));
    v.insert(QStringLiteral("khNote"), c.value("kh_note"));
}

// The customer's balance before the document and after it. An approved
// document prints the balances of its own ledger row, so a reprint after
// later documents still shows those of its day.
void addCustomerBalances(QMap<QString, QString> &v, const QString &number, const QMap<QString, QString> &h,
                         const QString &status, const QString &mode, const QString &due, const QString &paid)
{
    const QString customer = h.value("kh_sn");
    // An approved document is already part of its ledger row's running balance, so the balance
    // before it is worked back from there.
    if (status == QLatin1String("1")) {
        const auto row = headerRow(QStringLiteral("select k_ljje,k_yfje,k_sfje from jxc_ysyfk where gl_djh=? and k_type='kh' "
                                                  "order by id desc limit 1"),
                                   number);
        if (!row.isEmpty()) {
            const Decimal after = Decimal::fromString(row.value("k_ljje"));
            // The due amount is taken off and the paid amount put back: a balance of 500 after a
            // document with 200 due and 50 paid was 350 before it.
            const Decimal before = after - Decimal::fromString(row.value("k_yfje")) +
                                   Decimal::fromString(row.value("k_sfje"));
            v.insert(QStringLiteral("khqk"), before.toString());
            v.insert(QStringLiteral("ljqkje"), after.toString());
            return;
        }
    }
    // Reached by documents not approved, and by approved ones without a customer ledger row. Both
    // start from the customer's latest balance.
    const Decimal balance = getLastBalance(customer, QStringLiteral("kh"));
    v.insert(QStringLiteral("khqk"), balance.toString());
    // Just an unapproved document in mode "1" adds its open amount: 350 with 200 due and 50 paid
    // prints 500. Otherwise both variables show the same balance.
    const bool onAccount = mode == QLatin1String("1") && status == QLatin1String("0");
    v.insert(QStringLiteral("ljqkje"),
             (onAccount ? balance + Decimal::fromString(due) - Decimal::fromString(paid) : balance).toString());
}
}  // namespace

// Writes the print log line and returns the select for the document's lines with its number as the
// one parameter. The log is written first, on each call, so asking for the select counts as
// printing. For kinds without a select in the table the result has no text and no parameters.
PrintLines getPrintLinesSql(const QString &number, const QString &kind)
{
    const DocumentKind *k = printKind(kind);
    QString text;
    if (k) {
        text = kindText(k->print.log);
    } else {
        for (const PrintLog &l : kOtherLogTexts)
            if (kind == QLatin1String(l.kind))
                text = QString::fromUtf8(l.text);
    }
    writeLog(text);
    PrintLines p;
    if (k && !k->print.lines.isEmpty()) {
        p.sql = k->print.lines;
        // The clauses of printOrder name the aliases a and b, so a select with orderParam set must
        // use a for its lines and b for the goods, and must not end in an order clause of its own.
        if (k->print.orderParam)
            p.sql += printOrder();
        p.params << number;
    }
    return p;
}

namespace {
// Fills the header values of purchases, sales and their returns. The kind must have a partner, as
// k.partner is used without a test.
void addPartnerDocument(QMap<QString, QString> &v, const DocumentKind &k, const QString &number, const QString &joins)
{
    const PartnerAccount &p = *k.partner;
    // A negative totalSign marks a return, whose amounts are stored negative.
    const bool returned = k.storage.totalSign < 0;
    addCompany(v);
    // No blank stands around %2, so the joins text must begin and end with one.
    const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name from %1 h%2where h.gl_djh=?")
                                 .arg(QLatin1String(k.storage.header), joins),
                             number);
    v.insert("ckName", h.value("ck_name"));
    v.insert("jhDate", h.value(k.storage.date));
    v.insert("uName", h.value("u_name"));
    v.insert("Note", h.value(k.storage.note));
    // Returns leave out the checker, the discount and the plain figures, and give the two amounts
    // in words alone.
    if (!returned) {
        v.insert("checker", h.value(k.storage.checker));
        // No discount prints as a figure of 0, as on every other document.
        const QString discount = h.value(p.discount);
        v.insert("xxyh", discount.isEmpty() ? QStringLiteral("0") : discount);
        v.insert("xxyf", h.value(p.due));
        v.insert("xxsf", h.value(p.paid));
    }
    // Returns store their amounts negative; the capitals read positive.
    v.insert("yf", capital(h.value(p.due), returned));
    v.insert("sf", capital(h.value(p.paid), returned));
    if (k.print.header == PrintHeader::Supplier) {
        addSupplier(v, h.value(p.column));
    } else {
        // The balances are worked out from the header as stored, before the customer's own data is
        // added; the two calls set different variables.
        addCustomerBalances(v, number, h, h.value(k.storage.status), h.value(p.mode), h.value(p.due), h.value(p.paid));
        addCustomer(v, h.value(p.column));
    }
}
// The transfer's two amounts, each a figure beside the words of the same
// figure: the lines' own amounts (dbje, dbjedx), valued as the transfer
// valued its lines, to cents as the total of the lines' table shows them;
// and the goods at their preset sale prices (sjje, yf), cut to cents from
// the exact sum of the products, never from a rounded or binary sum.
void addTransferAmounts(QMap<QString, QString> &v, const DocumentKind &k, const QString &number)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select a.%1,b.g_sj,a.%2 from %3 a,jxc_goods b "
                                                 "where a.g_sn=b.g_sn and a.gl_djh=?")
                                      .arg(QLatin1String(k.storage.lineQty), QLatin1String(k.storage.lineAmount),
                                           QLatin1String(k.storage.lines)),
                                  {number});
    ExactProductSum saleValue;
    Decimal lineValue;
    while (q.next()) {
        // The products are summed exactly and cut to cents once at the end. Three lines worth
        // 0.335 each make 1.005 and so 1.00, where cutting each line first would give 0.99.
        saleValue.add(Decimal::fromVariant(q.value(0)), Decimal::fromVariant(q.value(1)));
        lineValue += Decimal::fromVariant(q.value(2));
    }
    q.finish();
    const std::optional<Decimal> sale = saleValue.cents();
    // No result here means the total cannot be given as a Decimal in cents; printing stops with an
    // error that names the amount.
    if (!sale)
        throw DbError(db::numberRangeRefusal(QStringLiteral("预设售价金额"), Decimal::largest()));
    // Figure and words both come from this rounded value, so they cannot differ by a cent.
    const Decimal lines = lineValue.rounded(2);
    v.insert("dbje", lines.toString(2));
    v.insert("dbjedx", amountToCapital(lines));
    v.insert("sjje", sale->toString(2));
    v.insert("yf", amountToCapital(*sale));
}
}  // namespace

QMap<QString, QString> transferAmountVariables(const QString &number)
{
    QMap<QString, QString> v;
    // "DB" is the transfer's entry in the kind table; its storage names the line table and
    // columns.
    addTransferAmounts(v, documentKind(QStringLiteral("DB")), number);
    return v;
}

PrintVariables setPrintVariables(const QString &number, const QString &word)
{
    PrintVariables out;
    QMap<QString, QString> &v = out.values;
    const DocumentKind *kind = nullptr;
    // The first kind whose print word matches is taken. An unknown word leaves the loop with no
    // kind, and the result goes back without values.
    for (const DocumentKind &k : documentKinds())
        if (word == QLatin1String(k.words.print)) {
            kind = &k;
            break;
        }
    if (!kind)
        return out;
    const DocumentKind &k = *kind;
    const QString header = QLatin1String(k.storage.header);
    // Shared by the partner, department and loss or overflow headers. The left joins keep the
    // document when its warehouse or user is missing, and the blanks at both ends are needed where
    // the text is put in.
    const QString joins = QStringLiteral(
        " left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn ");
    switch (k.print.header) {
    case PrintHeader::Supplier:
    case PrintHeader::Customer:
        // Set for supplier and customer documents alone, and before their values are filled in.
        out.clearFirst = true;
        addPartnerDocument(v, k, number, joins);
        break;
    case PrintHeader::Transfer: {
        addTransferAmounts(v, k, number);
        // A transfer has two warehouses, so the shared joins do not fit: jxc_ckxx is joined once
        // for each side under its own alias.
        const auto h =
            headerRow(QStringLiteral("select h.*,o.ck_name as ck_out_name,i.ck_name as ck_in_name,u.u_name from "
                                     "%1 h left join jxc_ckxx o on o.ck_sn=h.%2 left join jxc_ckxx i "
                                     "on i.ck_sn=h.%3 left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=?")
                          .arg(header, QLatin1String(k.storage.warehouse), QLatin1String(k.storage.secondWarehouse)),
                      number);
        v.insert("jhDate", h.value(k.storage.date));
        v.insert("uName", h.value("u_name"));
        v.insert("ckOut", h.value("ck_out_name"));
        v.insert("ckIn", h.value("ck_in_name"));
        v.insert("Note", h.value(k.storage.note));
        break;
    }
    case PrintHeader::Stocktaking: {
        // A stocktaking prints just its date and note, so the header table is read without joins.
        const auto h = headerRow(QStringLiteral("select %1,%2 from %3 where gl_djh=?")
                                     .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.note), header),
                                 number);
        v.insert("jhDate", h.value(k.storage.date));
        v.insert("Note", h.value(k.storage.note));
        break;
    }
    case PrintHeader::Department: {
        // The department's join follows directly after the shared joins and relies on the blank at
        // their end.
        const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name,d.de_name from %1 h%2left join jxc_dept d on "
                                                "d.de_sn=h.%3 where h.gl_djh=?")
                                     .arg(header, joins, QLatin1String(k.storage.department)),
                                 number);
        v.insert("ckName", h.value("ck_name"));
        v.insert("uName", h.value("u_name"));
        v.insert("jhDate", h.value(k.storage.date));
        v.insert("deName", h.value("de_name"));
        v.insert("Note", h.value(k.storage.note));
        break;
    }
    case PrintHeader::LossOverflow: {
        // The title comes from the kind's name, which lets one form serve each kind with this
        // header.
        v.insert("title", kindText(k.name));
        const auto h = headerRow(
            QStringLiteral("select h.*,c.ck_name,u.u_name from %1 h%2where h.gl_djh=?").arg(header, joins), number);
        v.insert("jhDate", h.value(k.storage.date));
        v.insert("aName", h.value("a_name"));
        v.insert("ckName", h.value("ck_name"));
        v.insert("uName", h.value("u_name"));
        v.insert("dNote", h.value(k.storage.note));
        break;
    }
    }
    return out;
}
