#include "receipts.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <vector>

#include "approval.h"
#include "bookedcost.h"
#include "bulkupdate.h"
#include "cgjh_rules.h"
#include "datamodule.h"
#include "transaction.h"

namespace {
// Rows written per statement or run of statements: SQLite writes a long
// history faster in chunks than all at once at the end.
constexpr qint64 kFloorChunk = 50000;

const CgjhRules &receiptRules()
{
    static const CgjhRules rules;
    return rules;
}
}  // namespace

void pendingReceipt(const QString &number, const QString &date, const QString &goods)
{
    Transaction tx;
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_status,j_jsfs) "
            "values (?,'100001','100001',?,10,10,'100001','','admin',0,1)",
            {number, date});
    execSql("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) values (?,5,2,10,?,'admin','')",
            {number, goods});
    tx.commit();
}

Outcome approveReceipt(const QString &number)
{
    const Actor actor = sessionActor();
    return approveDocument(receiptRules().kind(), receiptRules(), number, actor.name, actor.date);
}

Outcome cancelReceipt(const QString &number) { return receiptRules().cancel(number, sessionActor()); }

double pairUpdateFloorMs(const QString &goods, const QString &date)
{
    struct Row {
        qint64 id;
        Decimal v[5];
        bool booked;  // valued at the average: its booked cost is written too
        Decimal cost[3];
    };
    std::vector<Row> rows;
    {
        QSqlQuery q(db::currentConnection());
        q.setForwardOnly(true);
        q.prepare("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_cbj,gl_zcb,gl_lr from jxc_goodslist "
                  "where g_sn=? and ck_sn='100001' and gl_kdrq>=? order by gl_kdrq,id");
        q.addBindValue(goods);
        q.addBindValue(date);
        q.exec();
        while (q.next()) {
            Row r{q.value(0).toLongLong(), {}, bookedKind(q.value(6).toString().toLatin1()) != nullptr, {}};
            for (int i = 0; i < 5; ++i)
                r.v[i] = Decimal::fromVariant(q.value(1 + i));
            for (int i = 0; i < 3; ++i)
                r.cost[i] = Decimal::fromVariant(q.value(7 + i));
            rows.push_back(r);
        }
    }
    const auto write = [&](const Decimal &shift) {
        Transaction tx;
        {
            const db::RowScope scope{"g_sn=? and ck_sn='100001' and gl_kdrq>=?", {goods, date}};
            db::NumericColumnsUpdate up(db::currentConnection(), "jxc_goodslist",
                                        {"gl_sqsl", "gl_sqje", "gl_kc", "gl_pjjj", "gl_kczje"},
                                        db::NumericColumnsUpdate::kServerChunk, scope);
            // The booked cost of the rows valued at the average, as a
            // replay that re-values them writes it.
            db::NumericColumnsUpdate booked(db::currentConnection(), "jxc_goodslist", {"gl_cbj", "gl_zcb", "gl_lr"},
                                            db::NumericColumnsUpdate::kServerChunk, scope);
            qint64 n = 0;
            for (const Row &r : rows) {
                const Decimal v[5] = {r.v[0] + shift, r.v[1] + shift, r.v[2] + shift, r.v[3] + shift, r.v[4] + shift};
                up.add(r.id, v);
                if (r.booked) {
                    const Decimal c[3] = {r.cost[0] + shift, r.cost[1] + shift, r.cost[2] + shift};
                    booked.add(r.id, c);
                }
                if (++n % kFloorChunk == 0) {
                    up.flush();
                    booked.flush();
                }
            }
            up.flush();
            booked.flush();
        }
        tx.commit();
    };
    QElapsedTimer t;
    t.start();
    write(Decimal::fromUnits(1));
    const double ms = t.nsecsElapsed() / 1e6;
    write(Decimal());
    return ms;
}
