/*
 * Builds the account set the engine tests run on and reads it back as text for comparison. Master
 * rows and documents go straight into the tables by SQL, and a document stays pending with its
 * status at 0 until a test approves it. Opening stock is the exception: it has no document and
 * goes through the stock ledger's own routines at once. The builders share the runtime's operator,
 * so SetUp must run before them. The state readers turn rows into joined strings, which
 * expectPostedAsLineByLine compares between two ways of approving the same lines.
 */
#include "enginefixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "datamodule.h"
#include "decimal.h"
#include "params.h"
#include "posting.h"
#include "runtime.h"
#include "schema_build.h"
#include "stockledger.h"
#include "transaction.h"
#include "outcomecheck.h"

void EngineTest::SetUp()
{
    DbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be asked for here
    // before anything uses the database.
    if (IsSkipped())
        return;
    resetRuntime();
    // Set after the reset, so that the reset cannot undo it. The document builders write this name
    // into a_name, and their literal u_sn matches the number below.
    runtime().curOperatorName = "admin";
    runtime().curOperatorSn = "100001";
    runtime().curRoleSn = "100001";
    loadSystemParams();
}

void EngineTest::reloadParams() { loadSystemParams(); }

void EngineTest::setParam(const QString &column, const QVariant &v)
{
    // A placeholder can bind a value but not a column name, so the name becomes part of the
    // statement. With no where clause, every row of the table is updated.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {v});
    reloadParams();
}

QString EngineTest::value(const QString &sql, const QVariantList &params) { return getSqlValue(sql, params); }

QString EngineTest::row(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = openSelectQuery(sql, params);
    QStringList fields;
    // Reads the first row only. No row at all gives an empty string, while a single NULL column
    // gives "null", so a test can tell the two apart.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("null") : db::columnText(q, i));
    q.finish();
    return fields.join('|');
}

QStringList EngineTest::rows(const QString &sql, const QVariantList &params, const QStringList &columns)
{
    QStringList out;
    QSqlQuery q = openSelectQuery(sql, params);
    while (q.next()) {
        QStringList fields;
        for (const QString &c : columns) {
            // Looked up by name, so the text follows the order of the columns argument and not
            // that of the select.
            const QVariant v = db::columnValue(q, c);
            fields << (v.isNull() ? QStringLiteral("null") : db::valueText(v));
        }
        out << fields.join('|');
    }
    return out;
}

void EngineTest::addGoods(const QString &sn, const QString &name, const QString &averageCost)
{
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_cgpl,g_xspl,g_sj,gc_sn,dw_name) "
            "values (?,?,'',0,?,0,0,0,'1000','个')",
            {sn, name, averageCost});
}

void EngineTest::addWarehouse(const QString &sn, const QString &name)
{
    execSql("insert into jxc_ckxx (ck_sn,ck_name) values (?,?)", {sn, name});
}

void EngineTest::addSupplier(const QString &sn, const QString &name)
{
    execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,0)", {sn, name});
}

void EngineTest::addCustomer(const QString &sn, const QString &name)
{
    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn) values (?,?,0,'1000')", {sn, name});
}

void EngineTest::openingStock(const QString &goods, const QString &warehouse, const QString &qty, const QString &price,
                              const QString &date)
{
    const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
    // Holds only the row's own figures, such as 10 at 2.5 making 25. The running columns are left
    // to the replay, so this insert comes before it.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) values ('qc','',?,?,?,?,?,?)",
            {date, goods, warehouse, qty, price, amount.toVariant()});
    LedgerRow r;
    r.goods = goods;
    r.warehouse = warehouse;
    r.date = date;
    // The same flag as the inserted row and the replay call below; the three must agree.
    r.flag = "qc";
    r.qty = Decimal::fromString(qty);
    r.price = Decimal::fromString(price);
    moveStock({r}, +1);
    replayPairs({r}, "qc");
    updateGoodsAverage(goods, r.price);
}

namespace {
QString amountOf(const DocLine &l) { return (Decimal::fromString(l.qty) * Decimal::fromString(l.price)).toString(); }

Decimal total(const QList<DocLine> &lines)
{
    Decimal t;
    // Adds the amounts in the text form the line inserts store, so a header equals the sum of its
    // lines: 3 at 1.5 and 2 at 4 give 4.5 + 8 = 12.5.
    for (const auto &l : lines)
        t += Decimal::fromString(amountOf(l));
    return t;
}
}  // namespace

// An empty paid means paid in full: j_sfje then takes the amount due. Pass "0" for a purchase with
// nothing paid, since that text is not empty.
void EngineTest::purchase(const QString &number, const QString &date, const QList<Line> &lines, const QString &paid,
                          int mode, const QString &supplier, const QString &warehouse)
{
    const Decimal due = total(lines);
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_status,j_yhje,j_th,j_jsfs) "
            "values (?,?,?,?,?,?,'100001','',?,0,0,0,?)",
            {number, supplier, warehouse, date, due.toVariant(), paid.isEmpty() ? due.toVariant() : QVariant(paid),
             runtime().curOperatorName, mode});
    for (const auto &l : lines)
        execSql("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) values (?,?,?,?,?,?,'')",
                {number, l.price, l.qty, amountOf(l), l.goods, runtime().curOperatorName});
}

void EngineTest::purchaseReturn(const QString &number, const QString &date, const QList<Line> &lines,
                                const QString &supplier, const QString &warehouse)
{
    // Only the header is negative; the lines keep positive quantities and amounts. Returning 2 at
    // 3 stores -6 here and 6 in the line.
    const Decimal due = -total(lines);
    execSql("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,th_status,th_jsfs,a_name,th_qk) "
            "values (?,?,?,?,?,0,'100001','',0,1,?,0)",
            {number, supplier, warehouse, date, due.toVariant(), runtime().curOperatorName});
    for (const auto &l : lines)
        execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values (?,?,?,?,?,?,'')",
                {number, l.goods, l.price, l.qty, amountOf(l), runtime().curOperatorName});
}

void EngineTest::sale(const QString &number, const QString &date, const QList<Line> &lines, const QString &customer,
                      const QString &warehouse)
{
    const Decimal due = total(lines);
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,ls_status,ls_jsfs,a_name) "
            "values (?,?,?,?,?,0,'100001','',0,1,?)",
            {number, customer, warehouse, date, due.toVariant(), runtime().curOperatorName});
    // The cost columns ls_cbj and ls_zcb start at 0, because the cost is not known while the sale
    // is pending.
    for (const auto &l : lines)
        execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,a_name,ls_dzl,t_ph,t_zp) "
                "values (?,?,?,?,?,0,0,?,1,'','')",
                {number, l.goods, l.price, l.qty, amountOf(l), runtime().curOperatorName});
}

void EngineTest::saleReturn(const QString &number, const QString &date, const QList<Line> &lines,
                            const QString &customer, const QString &warehouse)
{
    // Signed as in purchaseReturn: a negative header over positive lines.
    const Decimal due = -total(lines);
    execSql("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,th_note,th_status,th_jsfs,a_name) "
            "values (?,?,?,?,?,0,'100001','',0,1,?)",
            {number, customer, warehouse, date, due.toVariant(), runtime().curOperatorName});
    for (const auto &l : lines)
        execSql("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,th_cbj,th_zcb,a_name,t_ph) "
                "values (?,?,?,?,?,0,0,?,'')",
                {number, l.goods, l.price, l.qty, amountOf(l), runtime().curOperatorName});
}

QStringList EngineTest::postedState()
{
    // Each list both builds its select and picks the columns read back, so the two cannot drift
    // apart. The id orders the rows but is not output, and neither is the document number, as both
    // differ between runs that post the same.
    const QStringList ledger = {"g_sn",   "ck_sn",   "gl_kdrq", "gl_flag", "gl_sl",   "gl_dj",   "gl_zje",
                                "gl_cbj", "gl_sqsl", "gl_sqje", "gl_kc",   "gl_pjjj", "gl_kczje"};
    const QStringList stock = {"g_sn", "ck_sn", "kc_sl", "kc_cbj", "kc_xssl"};
    const QStringList goods = {"g_sn", "g_kc", "g_pjjj", "g_cgpl", "g_xspl", "g_scjj", "ghs_sn"};
    const QStringList quotes = {"kh_sn", "g_sn", "kb_dj", "kb_note", "kb_date"};
    return rows("select " + ledger.join(',') + " from jxc_goodslist order by id", {}, ledger) +
           rows("select " + stock.join(',') + " from jxc_kcsp order by id", {}, stock) +
           rows("select " + goods.join(',') + " from jxc_goods order by id", {}, goods) +
           rows("select " + quotes.join(',') + " from jxc_khbj order by id", {}, quotes);
}

QStringList EngineTest::replayedState()
{
    const QStringList ledger = {"g_sn", "ck_sn", "gl_sqsl", "gl_sqje", "gl_kc", "gl_pjjj", "gl_kczje"};
    const QStringList stock = {"g_sn", "ck_sn", "kc_sl", "kc_cbj"};
    return rows("select " + ledger.join(',') + " from jxc_goodslist order by id", {}, ledger) +
           rows("select " + stock.join(',') + " from jxc_kcsp order by id", {}, stock);
}

void EngineTest::expectPostedAsLineByLine(const LineByLine &c)
{
    // Number 0 is the document holding all lines, and line i uses i + 1. With two lines the
    // suffixes are 20001, then 20002 and 20003.
    const auto number = [&](int i) { return c.prefix + QString::number(20001 + i); };
    const auto posted = [&] {
        QStringList state = postedState();
        if (c.inAnyOrder)
            state.sort();
        return state;
    };
    // Declared outside the block so that it outlives the rollback at the block's end.
    QStringList together;
    {
        Transaction undone;
        c.write(number(0), c.lines);
        ASSERT_TRUE(succeeded(c.approve(number(0)))) << c.name;
        // Taken before the recalculation below, which may write to the same rows.
        together = posted();
        const QStringList replayed = replayedState();
        ASSERT_TRUE(recalculateLedger(QString(), "2000-01-01")) << c.name;
        EXPECT_EQ(replayedState(), replayed) << c.name;
    }
    // Begins only after the first transaction has ended, so these documents meet the same starting
    // stock. A failed ASSERT returns early, and the destructor still ends the transaction.
    Transaction undone;
    for (int i = 0; i < c.lines.size(); ++i) {
        // Each line is approved before the next is written, so a later line sees the stock and
        // average the earlier ones left.
        c.write(number(i + 1), {c.lines.at(i)});
        ASSERT_TRUE(succeeded(c.approve(number(i + 1)))) << c.name;
    }
    EXPECT_EQ(posted(), together) << c.name;
}

QMap<QString, QStringList> EngineTest::snapshot(const QStringList &skipColumns)
{
    QMap<QString, QStringList> out;
    for (const QString &t : allTableNames()) {
        if (t == QLatin1String("jxc_log"))
            continue;
        // Needs an id column in every table read; the fixed order makes two snapshots comparable
        // row by row.
        QSqlQuery q = openSelectQuery("select * from " + t + " order by id");
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            const QSqlRecord rec = q.record();
            // Entries of skipColumns are written as table.column, for example jxc_goods.g_pjjj, so
            // a column is left out of one table without touching its namesakes.
            for (int i = 0; i < rec.count(); ++i)
                if (!skipColumns.contains(t + "." + rec.fieldName(i)))
                    fields << rec.fieldName(i) + "=" + db::columnText(q, i);
            rows << fields.join(',');
        }
        // An empty table is entered too, with an empty list, so the keys are the same whether or
        // not a table has rows.
        out.insert(t, rows);
    }
    return out;
}
