#include "receipts.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <vector>

#include "approval.h"
#include "bookedcost.h"
#include "bulkupdate.h"
#include "cgjh_rules.h"
#include "datamodule.h"
#include "documentkind.h"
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
        const BookedKind *booked;  // valued at the average: its booked cost is written too
        Decimal cost[3];
        qint64 line;  // and its document line (gl_lineid), where it names one
        bool transfer;  // a transfer row: its price and amount are written too
        Decimal value[2];
        QString warehouse;
    };
    std::vector<Row> rows;
    {
        QSqlQuery q(db::currentConnection());
        q.setForwardOnly(true);
        q.prepare("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_flag,gl_cbj,gl_zcb,gl_lr,gl_dj,gl_zje,ck_sn,"
                  "gl_lineid from jxc_goodslist where g_sn=? and gl_kdrq>=? order by ck_sn,gl_kdrq,id");
        q.addBindValue(goods);
        q.addBindValue(date);
        q.exec();
        while (q.next()) {
            const QByteArray flag = q.value(6).toString().toLatin1();
            Row r{q.value(0).toLongLong(), {}, bookedKind(flag), {}, q.value(13).toLongLong(), flag == "db", {},
                  q.value(12).toString()};
            for (int i = 0; i < 5; ++i)
                r.v[i] = Decimal::fromVariant(q.value(1 + i));
            for (int i = 0; i < 3; ++i)
                r.cost[i] = Decimal::fromVariant(q.value(7 + i));
            for (int i = 0; i < 2; ++i)
                r.value[i] = Decimal::fromVariant(q.value(10 + i));
            rows.push_back(r);
        }
    }
    // Each warehouse's rows as the replay of that pair writes them, found
    // through the ledger's index by the pair.
    const auto writePair = [&](size_t first, size_t end, const Decimal &shift) {
        const db::RowScope scope{"g_sn=? and ck_sn=? and gl_kdrq>=?", {goods, rows[first].warehouse, date}};
        db::NumericColumnsUpdate up(db::currentConnection(), "jxc_goodslist",
                                    {"gl_sqsl", "gl_sqje", "gl_kc", "gl_pjjj", "gl_kczje"},
                                    db::NumericColumnsUpdate::kServerChunk, scope);
        // The booked cost of the rows valued at the average, as a replay
        // that re-values them writes it.
        db::NumericColumnsUpdate booked(db::currentConnection(), "jxc_goodslist", {"gl_cbj", "gl_zcb", "gl_lr"},
                                        db::NumericColumnsUpdate::kServerChunk, scope);
        // The value a transfer moves, as the follow-up of a replay writes
        // it into both rows of every transfer it re-values.
        db::NumericColumnsUpdate moved(db::currentConnection(), "jxc_goodslist", {"gl_dj", "gl_zje"},
                                       db::NumericColumnsUpdate::kServerChunk, scope);
        // The booked cost on each such row's line, as the replay writes it
        // by the line's id, kind by kind.
        std::map<const BookedKind *, std::unique_ptr<db::NumericColumnsUpdate>> lines;
        const auto linesOf = [&](const BookedKind *k) -> db::NumericColumnsUpdate & {
            auto &up = lines[k];
            if (!up)
                up = std::make_unique<db::NumericColumnsUpdate>(
                    db::currentConnection(), QLatin1String(k->kind->storage.lines),
                    QStringList{k->line.unit, k->line.total});
            return *up;
        };
        qint64 n = 0;
        for (size_t i = first; i < end; ++i) {
            const Row &r = rows[i];
            const Decimal v[5] = {r.v[0] + shift, r.v[1] + shift, r.v[2] + shift, r.v[3] + shift, r.v[4] + shift};
            up.add(r.id, v);
            if (r.booked) {
                const Decimal c[3] = {r.cost[0] + shift, r.cost[1] + shift, r.cost[2] + shift};
                booked.add(r.id, c);
                if (r.line)
                    linesOf(r.booked).add(r.line, c);
            }
            if (r.transfer) {
                const Decimal m[2] = {r.value[0] + shift, r.value[1] + shift};
                moved.add(r.id, m);
            }
            if (++n % kFloorChunk == 0) {
                up.flush();
                booked.flush();
                moved.flush();
            }
        }
        up.flush();
        booked.flush();
        moved.flush();
        for (auto &l : lines)
            l.second->flush();
    };
    const auto write = [&](const Decimal &shift) {
        Transaction tx;
        for (size_t first = 0, end = 0; first < rows.size(); first = end) {
            end = first;
            while (end < rows.size() && rows[end].warehouse == rows[first].warehouse)
                ++end;
            writePair(first, end, shift);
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
