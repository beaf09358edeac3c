#include "largeset.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <queue>
#include <vector>

#include "datamodule.h"
#include "decimal.h"
#include "dialect.h"
#include "bookedcost.h"
#include "coverwalk.h"
#include "ledgerflags.h"
#include "posting.h"
#include "stockledger.h"
#include "transaction.h"

namespace {
const char *const kFlags[] = {"cj", "xs", "ct", "xt", "sc", "st", "ly", "lt", "db", "pd", "bs", "by"};

QString warehouseCode(int i) { return QString::number(100001 + i); }

// A value BulkInsert stores as NULL.
const QString kNull = QStringLiteral("\x01null");

// One goods item in one warehouse while its rows are written: how many it
// gets, the next one, and the running values and sold quantity so far.
struct GeneratedPair {
    int goods = 0;
    int warehouse = 0;
    int rows = 0;
    int next = 0;
    // The pair's values; the rows walked while a shortfall is uncovered
    // wait in pending until the walk values them.
    CoverWalk walk{LedgerRounding{}};
    struct Pending {
        QString flag, number, date, line;
        Decimal qty, price, amount;
    };
    std::vector<Pending> pending;
    Decimal sold;  // the sale and sale-return rows, as the postings count them

    // When the next row falls, in days from the start: row r of n at r/n of
    // the span, its date that day.
    double timeOfNext(int days) const { return double(next) * days / rows; }
};

// Rows into one table. SQLite inserts each with one prepared statement; the
// server takes chunks of rows as arrays, one insert from unnest() each,
// because there every statement is a round trip.
class BulkInsert {
public:
    // columns: "name:type" with the server's type of the column.
    BulkInsert(const QString &table, const QStringList &columns)
        : m_server(db::currentDialect() == db::Dialect::Postgres), m_query(db::currentConnection())
    {
        QStringList names, marks, casts;
        for (const QString &c : columns) {
            names << c.section(':', 0, 0);
            marks << QStringLiteral("?");
            casts << QStringLiteral("cast(? as %1[])").arg(c.section(':', 1));
        }
        m_columns = int(columns.size());
        m_sql = m_server
                    ? QStringLiteral("insert into %1 (%2) select * from unnest(%3)")
                          .arg(table, names.join(','), casts.join(','))
                    : QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), marks.join(','));
        prepare();
        m_arrays.assign(m_columns, QString());
    }
    ~BulkInsert() { flush(); }

    // Values as text; an empty text is stored as an empty text.
    void add(const QStringList &values)
    {
        if (!m_server) {
            for (int i = 0; i < m_columns; ++i)
                m_query.bindValue(i, values.at(i) == kNull         ? QVariant()
                                     : values.at(i).isNull() ? QVariant(QStringLiteral(""))
                                                             : QVariant(values.at(i)));
            run();
            return;
        }
        for (int i = 0; i < m_columns; ++i) {
            QString &a = m_arrays[i];
            a += m_rows == 0 ? QLatin1Char('{') : QLatin1Char(',');
            if (values.at(i) == kNull) {
                a += QLatin1String("NULL");
                continue;
            }
            a += QLatin1Char('"');
            a += QString(values.at(i))
                     .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                     .replace(QLatin1Char('"'), QLatin1String("\\\""));
            a += QLatin1Char('"');
        }
        if (++m_rows == 20000)
            flush();
    }

    void flush()
    {
        if (!m_server || m_rows == 0)
            return;
        for (int i = 0; i < m_columns; ++i) {
            m_arrays[i] += QLatin1Char('}');
            m_query.bindValue(i, m_arrays[i]);
            m_arrays[i].clear();
        }
        run();
        m_rows = 0;
    }

private:
    void prepare()
    {
        if (!m_query.prepare(m_sql))
            throw DbError(m_query.lastError().text() + QStringLiteral(": ") + m_sql);
    }
    void run()
    {
        if (!m_query.exec())
            throw DbError(m_query.lastError().text() + QStringLiteral(": ") + m_sql);
    }

    bool m_server;
    QSqlQuery m_query;
    QString m_sql;
    int m_columns = 0;
    std::vector<QString> m_arrays;
    int m_rows = 0;
};
}  // namespace

namespace {
// The document lines of the rows valued at the average, one per row (each
// generated row is a document of its own), which hold the row's booked
// cost as approval writes it; the rows name their lines in gl_lineid.
struct GeneratedLines {
    struct Table {
        const char *flag;
        const char *table;
        const char *qty;
        int lyFlag;  // the shared table's ly_flag (0: none)
    };
    static const std::vector<Table> &tables()
    {
        static const std::vector<Table> t{{"xs", "jxc_lsxssp", "ls_sl", 0}, {"xt", "jxc_xsthsp", "th_sl", 0},
                                          {"ly", "jxc_bmlysp", "ly_sl", 1}, {"lt", "jxc_bmlysp", "ly_sl", -1},
                                          {"bs", "jxc_bssp", "bs_sl", 0},   {"by", "jxc_bysp", "by_sl", 0}};
        return t;
    }
    GeneratedLines()
    {
        for (const Table &t : tables()) {
            const BookedKind *k = bookedKind(t.flag);
            QStringList columns{"gl_djh:text", "g_sn:text", QLatin1String(t.qty) + ":numeric",
                                k->line.unit + ":numeric", k->line.total + ":numeric"};
            if (t.lyFlag)
                columns << QStringLiteral("ly_flag:integer");
            inserts.push_back(std::make_unique<BulkInsert>(QLatin1String(t.table), columns));
        }
    }
    void add(const QString &flag, const QString &number, const QString &goods, const Decimal &qty,
             const Decimal &unit, const Decimal &moved)
    {
        for (size_t i = 0; i < tables().size(); ++i) {
            const Table &t = tables()[i];
            if (flag != QLatin1String(t.flag))
                continue;
            QStringList values{number, goods, qty.abs().toString(), unit.toString(),
                               (moved * Decimal(bookedKind(t.flag)->lineSign)).toString()};
            if (t.lyFlag)
                values << QString::number(t.lyFlag);
            inserts[i]->add(values);
        }
    }
    // Once every line is written: each row names its line.
    void nameLines()
    {
        for (auto &i : inserts)
            i->flush();
        for (const Table &t : tables())
            execSql(QStringLiteral("update jxc_goodslist set gl_lineid=(select l.id from %1 l where "
                                   "l.gl_djh=jxc_goodslist.gl_djh and l.g_sn=jxc_goodslist.g_sn%2) where gl_flag=?")
                        .arg(QLatin1String(t.table),
                             t.lyFlag ? QStringLiteral(" and l.ly_flag=%1").arg(t.lyFlag) : QString()),
                    {QLatin1String(t.flag)});
    }
    std::vector<std::unique_ptr<BulkInsert>> inserts;
};
}  // namespace

QString largeSetGoods(int i) { return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')); }
QString largeSetHotGoods(int i) { return QStringLiteral("H%1").arg(i, 6, 10, QLatin1Char('0')); }
QString largeSetDeepGoods() { return QStringLiteral("D000000"); }

QString generateLargeSet(const LargeSetSize &size)
{
    QRandomGenerator rng(20261212);
    const QDate start(2022, 1, 1);
    const int days = size.years * 365;
    const LedgerRounding rd = currentLedgerRounding();
    Transaction tx;
    {
        BulkInsert warehouses(QStringLiteral("jxc_ckxx"), {"ck_sn:text", "ck_name:text"});
        for (int w = 1; w < size.warehouses; ++w)
            warehouses.add({warehouseCode(w), QStringLiteral("仓库%1").arg(w)});
        BulkInsert suppliers(QStringLiteral("jxc_ghsxx"), {"ghs_sn:text", "ghs_name:text", "ghs_lwje:numeric"});
        BulkInsert customers(QStringLiteral("jxc_khxx"), {"kh_sn:text", "kh_name:text", "kh_lwje:numeric", "kt_sn:text"});
        for (int p = 2; p <= 200; ++p) {
            suppliers.add({QString::number(100000 + p), QStringLiteral("供货商%1").arg(p), QStringLiteral("0")});
            customers.add({QString::number(100000 + p), QStringLiteral("客户%1").arg(p), QStringLiteral("0"),
                           QStringLiteral("1000")});
        }
    }

    QStringList goods;
    for (int g = 0; g < size.goods; ++g)
        goods << largeSetGoods(g);
    for (int h = 0; h < size.hotGoods; ++h)
        goods << largeSetHotGoods(h);
    if (size.deepRows > 0)
        goods << largeSetDeepGoods();
    {
        // Enabled, with no minimum stock, as the program's own insert makes
        // goods: the stock query and the alarm list them.
        BulkInsert rows(QStringLiteral("jxc_goods"),
                        {"g_sn:text", "g_name:text", "g_jm:text", "g_kc:numeric", "g_pjjj:numeric", "g_cgpl:integer",
                         "g_xspl:integer", "gc_sn:text", "dw_name:text", "g_jy:integer", "g_zdkc:numeric"});
        for (int g = 0; g < goods.size(); ++g)
            rows.add({goods.at(g), QStringLiteral("商品%1").arg(g), QString(), QStringLiteral("0"), QStringLiteral("5"),
                      QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("个"),
                      QStringLiteral("0"), QStringLiteral("0")});
    }

    // Every ledger row with the running columns that the replay gives it,
    // and the stock rows where each pair ends, with its sold quantity.
    {
        // The names the postings copy into each row, as the stock card lists them.
        QStringList warehouseNames;
        for (int w = 0; w < size.warehouses; ++w)
            warehouseNames << getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"),
                                          {warehouseCode(w)});
        BulkInsert ledger(QStringLiteral("jxc_goodslist"),
                          {"gl_flag:text", "gl_djh:text", "gl_kdrq:text", "g_sn:text", "g_name:text", "ck_sn:text",
                           "ck_name:text", "gl_sl:numeric", "gl_dj:numeric", "gl_zje:numeric", "gl_sqsl:numeric",
                           "gl_sqje:numeric", "gl_kc:numeric", "gl_pjjj:numeric", "gl_kczje:numeric",
                           "gl_cbj:numeric", "gl_zcb:numeric", "gl_lr:numeric", "id2:integer"});
        GeneratedLines lines;
        std::vector<GeneratedPair> pairs;
        for (int g = 0; g < goods.size(); ++g) {
            const bool hot = g >= size.goods && g < size.goods + size.hotGoods;
            const bool deep = g >= size.goods + size.hotGoods;
            for (int w = 0; w < size.warehouses; ++w) {
                const int n = deep ? (w == 0 ? size.deepRows : 0) : hot && w == 0 ? size.hotRows : size.rowsPerPair;
                if (n > 0) {
                    GeneratedPair p;
                    p.walk = CoverWalk(rd);
                    p.walk.start({Decimal(), Decimal(5), Decimal()});
                    p.goods = g;
                    p.warehouse = w;
                    p.rows = n;
                    pairs.push_back(p);
                }
            }
        }
        // The rows of all pairs in the order of their dates, as a ledger
        // fills: each pair's rows spread evenly over the years, the pairs
        // taking turns by when their next row falls.
        const auto later = [&](int a, int b) {
            const double ta = pairs[a].timeOfNext(days), tb = pairs[b].timeOfNext(days);
            return ta != tb ? ta > tb : a > b;
        };
        std::priority_queue<int, std::vector<int>, decltype(later)> due(later);
        for (int i = 0; i < int(pairs.size()); ++i)
            due.push(i);
        // The pair of a goods item in a warehouse, -1 where it has none.
        std::vector<int> pairOf(size_t(goods.size()) * size_t(size.warehouses), -1);
        for (int i = 0; i < int(pairs.size()); ++i)
            pairOf[size_t(pairs[i].goods) * size_t(size.warehouses) + size_t(pairs[i].warehouse)] = i;
        int serial = 10001;
        // A row valued at the average books the value it moves, as
        // approval writes it: gl_cbj, gl_zcb and gl_lr (and, where the
        // row's price is its cost, that price and amount); a row with its
        // own price books in gl_lr what it moved beyond its amount (taking
        // goods out as an issue, or closing shortfalls at exactly zero), and
        // so does a transfer's issuing row.
        const auto write = [&](GeneratedPair &p, const GeneratedPair::Pending &w, const CoverResult &r) {
            Decimal price = w.price, amount = w.amount;
            QString cbj = kNull, zcb = kNull, lr = QStringLiteral("0");
            if (const BookedKind *k = bookedKind(w.flag.toLatin1())) {
                const Decimal moved = r.before.value - r.after.value;
                cbj = r.unit.toString();
                zcb = moved.toString();
                lines.add(w.flag, w.number, goods.at(p.goods), w.qty, r.unit, moved);
                if (k->priceIsCost) {
                    price = r.unit;
                    amount = stockSign(w.flag) < 0 ? moved : -moved;
                } else {
                    lr = (amount - moved).toString();
                }
            } else if (r.booksBeyond) {
                lr = r.beyond.toString();
            }
            ledger.add({w.flag, w.number, w.date, goods.at(p.goods), QStringLiteral("商品%1").arg(p.goods),
                        warehouseCode(p.warehouse), warehouseNames.at(p.warehouse), w.qty.toString(), price.toString(),
                        amount.toString(), r.before.qty.toString(), r.before.value.toString(), r.after.qty.toString(),
                        r.after.average.toString(), r.after.value.toString(), cbj, zcb, lr, w.line});
        };
        const auto release = [&](GeneratedPair &p, bool ending) {
            if (p.walk.release([&](size_t i, const CoverResult &r) { write(p, p.pending[i], r); }, ending))
                p.pending.clear();
        };
        const auto add = [&](GeneratedPair &p, const QString &f, const QString &number, const QDate &d,
                             const Decimal &sl, Decimal price, Decimal amount, const QString &line = kNull) {
            if (f == "xs" || f == "xt")
                p.sold += sl;
            const GeneratedPair::Pending w{f, number, d.toString(QStringLiteral("yyyy-MM-dd")), line, sl, price, amount};
            CoverResult r;
            if (p.walk.step({ledgerFlagRule(f), false, sl, amount, price}, r)) {
                write(p, w, r);
                return;
            }
            p.pending.push_back(w);
            release(p, false);
        };
        while (!due.empty()) {
            GeneratedPair &p = pairs[due.top()];
            const int at = due.top();
            due.pop();
            const int r = p.next++;
            // Receipts outweigh issues so that stock stays mostly positive.
            const char *flag = r == 0 ? "qc" : kFlags[rng.bounded(12)];
            const int q = 1 + int(rng.bounded(20));
            const Decimal price = Decimal::fromUnits(1000000 + qint64(rng.bounded(9000000)));
            Decimal sl(q);
            QString f = QLatin1String(flag);
            const QDate d = start.addDays(qint64(r) * days / p.rows);
            if (f == "db") {
                // A transfer between this warehouse and another one of the
                // goods item's, from the lower-numbered warehouse to the
                // higher, as goods go out from a main warehouse to its
                // branches: the receiving row first, then the issuing one,
                // both at the issuing warehouse's average.
                QList<int> others;
                for (int w = 0; w < size.warehouses; ++w)
                    if (const int o = pairOf[size_t(p.goods) * size_t(size.warehouses) + size_t(w)]; o >= 0 && o != at)
                        others << o;
                GeneratedPair *other = others.isEmpty() ? nullptr : &pairs[others.at(int(rng.bounded(int(others.size()))))];
                GeneratedPair *from = other && p.warehouse < other->warehouse ? &p : other;
                // Out of what the issuing warehouse holds: a transfer takes
                // goods that are there.
                if (other && !from->walk.holding() && from->walk.state().qty >= sl) {
                    GeneratedPair &out = *from;
                    GeneratedPair &in = p.warehouse < other->warehouse ? *other : p;
                    const QString line = QString::number(serial);
                    const QString number = QStringLiteral("DB%1%2").arg(d.toString("yyMMdd")).arg(serial++);
                    const Decimal value = out.walk.state().average;
                    // Both rows name the transfer's line.
                    add(in, f, number, d, sl, value, value * sl, line);
                    add(out, f, number, d, -sl, value, value * -sl, line);
                    if (p.next < p.rows)
                        due.push(at);
                    continue;
                }
                f = QStringLiteral("cj");  // held in one warehouse only, or too little held to send
            }
            if (f == "ct" || f == "st" || f == "bs" || f == "xt" || f == "lt")
                sl = -sl;
            if (f == "xs" || f == "ly")
                sl = Decimal(q / 2 + 1);
            add(p, f, r == 0 ? QString() : QStringLiteral("%1%2%3").arg(f.toUpper(), d.toString("yyMMdd")).arg(serial++),
                d, sl, price, sl * price);
            if (p.next < p.rows)
                due.push(at);
        }
        for (GeneratedPair &p : pairs)
            release(p, true);
        ledger.flush();
        lines.nameLines();
        // Every pair opens with a stock row that sets the average, so the
        // warehouse cost is the last average.
        BulkInsert stock(QStringLiteral("jxc_kcsp"),
                         {"g_sn:text", "ck_sn:text", "kc_sl:numeric", "kc_cbj:numeric", "kc_xssl:numeric"});
        for (const GeneratedPair &p : pairs)
            stock.add({goods.at(p.goods), warehouseCode(p.warehouse), p.walk.state().qty.toString(),
                       p.walk.state().average.toString(), p.sold.toString()});
    }
    execSql(QStringLiteral(
        "update jxc_goods set g_kc=(select coalesce(sum(k.kc_sl),0) from jxc_kcsp k where k.g_sn=jxc_goods.g_sn)"));
    for (const QString &g : goods)
        refreshGoodsAverage(g);

    {
        BulkInsert partner(QStringLiteral("jxc_ysyfk"),
                           {"k_ghskh:text", "k_type:text", "k_rq:text", "k_yfje:numeric", "k_sfje:numeric",
                            "k_qcje:numeric", "k_ljje:numeric", "gl_djh:text"});
        for (int i = 0; i < 20000; ++i)
            partner.add({QString::number(100001 + rng.bounded(200)), i % 2 ? QStringLiteral("kh") : QStringLiteral("ghs"),
                         start.addDays(rng.bounded(days)).toString(QStringLiteral("yyyy-MM-dd")),
                         QString::number(rng.bounded(1000)), QString::number(rng.bounded(800)), QStringLiteral("0"),
                         QStringLiteral("0"), QString()});
    }
    tx.commit();
    return start.toString(QStringLiteral("yyyy-MM-dd"));
}
