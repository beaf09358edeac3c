/*
 * Prepares three goods items and supplies the steps that turn draft lines into an approved
 * purchase receipt. saved() chains them: a proposed number is claimed line by line, and
 * saveDocument then makes the operator's drafts into a document under the final number. Operator
 * and date must agree between the drafts and the header values, so saved() takes both from the
 * same values.
 */
#include "docframefixture.h"

#include <QSqlQuery>

#include "codes.h"
#include "datamodule.h"
#include "decimal.h"
#include "approval.h"
#include "transaction.h"

void DocFrameTest::SetUp()
{
    EngineTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this test the goods
    // would still be added for a skipped test.
    if (IsSkipped())
        return;
    addGoods("A", "甲商品");
    addGoods("B", "乙商品");
    addGoods("C", "丙商品");
}

QString DocFrameTest::shown(const QString &date) const { return getNextDjh("jxc_jhd", "gl_djh", "CJ", date); }

QString DocFrameTest::draft(const QString &op, const QString &shownNumber, const QString &goods, const QString &qty,
                            const QString &price, const QString &date)
{
    Transaction tx;
    DraftLines d(cj(), op);
    const QString number = d.claim(shownNumber, date);
    rawLine(op, number, goods, qty, price);
    tx.commit();
    return number;
}

void DocFrameTest::rawLine(const QString &op, const QString &number, const QString &goods, const QString &qty,
                           const QString &price)
{
    const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,?,?,?,?,?,'')",
            {number, goods, price, qty, amount.toVariant(), op});
}

HeaderValues DocFrameTest::values(const QString &op, const QString &date) const
{
    HeaderValues v;
    v.operatorName = op;
    v.date = date;
    // Today is the document's date, which keeps the header values independent of the clock.
    v.today = date;
    v.warehouse = "100001";
    v.partner = "100001";
    v.partnerText = QStringLiteral("普通供货商");
    v.handler = "100001";
    v.note = " 备注 ";
    return v;
}

QStringList DocFrameTest::headersWithLines() const
{
    QStringList out;
    // Starts from the headers, so lines without one do not show. A header without lines gives
    // "10001=", one with two gives "10001=admin:A,admin:B".
    for (const QString &number : getSqlColumn("select gl_djh from jxc_jhd order by gl_djh")) {
        QStringList lines;
        QSqlQuery q = openSelectQuery("select a_name,g_sn from jxc_jhsp where gl_djh=? order by a_name,g_sn", {number});
        while (q.next())
            lines << q.value(0).toString() + ":" + q.value(1).toString();
        out << number.right(5) + "=" + lines.join(',');
    }
    return out;
}

QString DocFrameTest::saved(const QList<DocLine> &lines, const HeaderValues &v)
{
    QString n = shown(v.date);
    // Carries the claimed number on to the next line, as the claim may differ from the number
    // shown.
    for (const DocLine &l : lines)
        n = draft(v.operatorName, n, l.goods, l.qty, l.price, v.date);
    return saveDocument(cj(), rules, n, v);
}

Outcome DocFrameTest::approve(const QString &number, const QString &day)
{
    // The approver is admin, whoever entered the receipt.
    return approveDocument(cj(), rules, number, "admin", day);
}
