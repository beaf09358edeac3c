#include "largeset.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

#include "datamodule.h"
#include "decimal.h"
#include "dialect.h"
#include "stockledger.h"
#include "transaction.h"

namespace {
const char *const kFlags[] = {"cj", "xs", "ct", "xt", "sc", "st", "ly", "lt", "db", "pd", "bs", "by"};

QString goodsCode(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
QString warehouseCode(int i) { return QString::number(100001 + i); }
}  // namespace

QString generateLargeSet(const LargeSetSize &size)
{
    QRandomGenerator rng(20261212);
    const QDate start(2022, 1, 1);
    const int days = size.years * 365;
    {
        Transaction tx;
        for (int w = 1; w < size.warehouses; ++w)
            execSql("insert into jxc_ckxx (ck_sn,ck_name) values (?,?)", {warehouseCode(w), QStringLiteral("仓库%1").arg(w)});
        for (int p = 2; p <= 200; ++p) {
            execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values (?,?,0)", {QString::number(100000 + p), QStringLiteral("供货商%1").arg(p)});
            execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn) values (?,?,0,'1000')", {QString::number(100000 + p), QStringLiteral("客户%1").arg(p)});
        }
        QSqlQuery goods(db::currentConnection());
        goods.prepare("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_cgpl,g_xspl,gc_sn,dw_name) values (?,?,'',0,5,0,0,'1000','个')");
        for (int g = 0; g < size.goods; ++g) {
            goods.addBindValue(goodsCode(g));
            goods.addBindValue(QStringLiteral("商品%1").arg(g));
            goods.exec();
        }
        // Amounts bound as the statement helpers bind them.
        const db::Dialect dialect = db::currentDialect();
        auto number = [dialect](const Decimal &d) { return db::boundValue(d.toVariant(), dialect); };
        QSqlQuery row(db::currentConnection());
        row.prepare("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) values (?,?,?,?,?,?,?,?)");
        QSqlQuery stock(db::currentConnection());
        stock.prepare("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,5,0)");
        int serial = 10001;
        for (int g = 0; g < size.goods; ++g) {
            for (int w = 0; w < size.warehouses; ++w) {
                // Receipts outweigh issues so that stock stays mostly positive.
                Decimal qty;
                for (int r = 0; r < size.rowsPerPair; ++r) {
                    const char *flag = r == 0 ? "qc" : kFlags[rng.bounded(12)];
                    const int q = 1 + int(rng.bounded(20));
                    const Decimal price = Decimal::fromUnits(1000000 + qint64(rng.bounded(9000000)));
                    Decimal sl(q);
                    const QString f = QLatin1String(flag);
                    if (f == "ct" || f == "st" || f == "bs" || f == "xt" || f == "lt")
                        sl = -sl;
                    if (f == "db" && rng.bounded(2))
                        sl = -sl;
                    if (f == "xs" || f == "ly")
                        sl = Decimal(q / 2 + 1);
                    const QDate d = start.addDays(qint64(r) * days / size.rowsPerPair);
                    row.addBindValue(QLatin1String(flag));
                    row.addBindValue(r == 0 ? QString() : QStringLiteral("%1%2%3").arg(f.toUpper(), d.toString("yyMMdd")).arg(serial++));
                    row.addBindValue(d.toString(QStringLiteral("yyyy-MM-dd")));
                    row.addBindValue(goodsCode(g));
                    row.addBindValue(warehouseCode(w));
                    row.addBindValue(number(sl));
                    row.addBindValue(number(price));
                    row.addBindValue(number(sl * price));
                    row.exec();
                    qty += (f == "xs" || f == "ly" || f == "xt" || f == "lt") ? -sl : sl;
                }
                stock.addBindValue(goodsCode(g));
                stock.addBindValue(warehouseCode(w));
                stock.addBindValue(number(qty));
                stock.exec();
            }
        }
        // Partner ledgers.
        QSqlQuery partner(db::currentConnection());
        partner.prepare("insert into jxc_ysyfk (k_ghskh,k_type,k_rq,k_yfje,k_sfje,k_qcje,k_ljje,gl_djh) values (?,?,?,?,?,0,0,'')");
        for (int i = 0; i < 20000; ++i) {
            partner.addBindValue(QString::number(100001 + rng.bounded(200)));
            partner.addBindValue(i % 2 ? QStringLiteral("kh") : QStringLiteral("ghs"));
            partner.addBindValue(start.addDays(rng.bounded(days)).toString(QStringLiteral("yyyy-MM-dd")));
            partner.addBindValue(int(rng.bounded(1000)));
            partner.addBindValue(int(rng.bounded(800)));
            partner.exec();
        }
        tx.commit();
    }
    Transaction tx;
    for (int g = 0; g < size.goods; ++g)
        for (int w = 0; w < size.warehouses; ++w)
            replayStockLedger(goodsCode(g), warehouseCode(w), QStringLiteral("2000-01-01"), QStringLiteral("cj"));
    tx.commit();
    return start.toString(QStringLiteral("yyyy-MM-dd"));
}
