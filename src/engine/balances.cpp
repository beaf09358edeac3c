#include "balances.h"

#include <QSqlQuery>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bulkupdate.h"
#include "datamodule.h"
#include "decimal.h"
#include "dialect.h"
#include "rowwalk.h"

Decimal getBalanceBefore(const QString &partner, const QString &type, const QString &row, const QString &date)
{
    const bool limited = !row.isEmpty() && row != QLatin1String("0");
    const QString sql = QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<=?") +
                        (limited ? QStringLiteral(" and id<?") : QString()) +
                        QStringLiteral(" order by k_rq desc,id desc limit 1");
    QVariantList params{type, partner, date};
    if (limited)
        params << row.toLongLong();
    return Decimal::fromString(getSqlValue(sql, params));
}

Decimal getLastBalance(const QString &partner, const QString &type)
{
    const QString v = getSqlValue(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? order by k_rq desc,id desc limit 1"),
        {type, partner});
    return Decimal::fromString(v).rounded(2);
}

namespace {
struct ChangedBalance {
    qint64 id;
    Decimal balance;
};

void writeBalances(const std::vector<ChangedBalance> &changed, const db::RowScope &scope)
{
    if (changed.empty())
        return;
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_ysyfk"), {QStringLiteral("k_ljje")},
                                    db::NumericColumnsUpdate::kServerChunk, scope);
    for (const ChangedBalance &c : changed)
        writer.add(c.id, &c.balance);
    writer.flush();
}
}  // namespace

void recalcBalances(const QString &partner, const QString &type, const QString &date)
{
    const QString before = QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                                          "order by k_rq desc,id desc limit 1");
    // One ordered walk computes every balance from the one before the date,
    // which its first row brings along (read once); only the rows whose
    // stored balance differs are written, all at once.
    Decimal balance;
    bool first = true;
    std::vector<ChangedBalance> changed;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select (%1),id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=? and "
                                "k_ghskh=? and k_rq>=? order by k_rq,id")
                     .arg(before),
                 {type, partner, date, type, partner, date}, [&](const db::RowCursor &row) {
                     if (std::exchange(first, false) && !row.isNull(0))
                         balance = row.number(0);
                     balance += row.number(2) + row.number(3) - row.number(4);
                     if (row.isNull(5) || row.number(5) != balance)
                         changed.push_back({row.integer(1), balance});
                 });
    if (first)
        balance = Decimal::fromString(getSqlValue(before, {type, partner, date}));
    writeBalances(changed, {QStringLiteral("k_type=? and k_ghskh=? and k_rq>=?"), {type, partner, date}});
    if (type == QLatin1String("kh"))
        execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"), {balance.toVariant(), partner});
    else if (type == QLatin1String("ghs"))
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"), {balance.toVariant(), partner});
}

namespace {
// Numbers for texts that many rows share (partner codes, dates), so that
// the rows sort and compare by small integers. Rows read in storage order
// mostly repeat the text of the row before: that one is tried first.
class TextNumbers {
public:
    // The number of the text, a new one for a text not met before.
    int add(QByteArrayView text) { return lookup(text, true); }
    // The number of a text met before, -1 for any other.
    int find(QByteArrayView text) { return lookup(text, false); }
    const std::vector<std::string> &texts() const { return m_texts; }

private:
    int lookup(QByteArrayView text, bool add)
    {
        const std::string_view key(text.data(), size_t(text.size()));
        if (m_last >= 0 && m_texts[size_t(m_last)] == key)
            return m_last;
        auto it = m_numbers.find(std::string(key));
        if (it == m_numbers.end()) {
            if (!add)
                return -1;
            it = m_numbers.emplace(std::string(key), int(m_texts.size())).first;
            m_texts.push_back(it->first);
        }
        m_last = it->second;
        return m_last;
    }
    std::unordered_map<std::string, int> m_numbers;
    std::vector<std::string> m_texts;
    int m_last = -1;
};

// A ledger row as the replay of every partner needs it.
struct LedgerLine {
    qint64 id;
    int partner;     // the partner's number
    int date;        // the date's number, then its place in the replay order
    Decimal change;  // k_qcje + k_yfje - k_sfje
    Decimal stored;  // k_ljje
    bool storedNull;
};

// The dates in the order the database sorts them (by their bytes, as the
// ledger's texts compare), with rows without a date where the database
// puts them: first on SQLite, last on the server. Such a row counts as
// dated before the start, as an empty date would.
class DateOrder {
public:
    static constexpr int kNoDate = -1;

    DateOrder(const std::vector<std::string> &dates, const std::string &from, bool nullsLast)
        : m_place(dates.size() + 1), m_before(dates.size() + 1)
    {
        std::vector<int> sorted(dates.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = int(i);
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return dates[size_t(a)] < dates[size_t(b)]; });
        const int first = nullsLast ? 0 : 1;
        for (size_t k = 0; k < sorted.size(); ++k) {
            m_place[size_t(sorted[k])] = first + int(k);
            m_before[first + k] = dates[size_t(sorted[k])] < from;
        }
        const size_t none = nullsLast ? dates.size() : 0;
        m_place.back() = int(none);
        m_before[none] = std::string() < from;
    }
    // The place of the date of that number (or kNoDate).
    int place(int date) const { return m_place[date == kNoDate ? m_place.size() - 1 : size_t(date)]; }
    bool before(int place) const { return m_before[size_t(place)]; }

private:
    std::vector<int> m_place;    // by number; the last entry is the missing date's
    std::vector<bool> m_before;  // by place
};
}  // namespace

qint64 recalcAllBalances(const QString &type, const QString &date, const std::function<void(qint64, qint64)> &progress)
{
    const bool customers = type == QLatin1String("kh");
    const QString table = customers ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    const QString prefix = customers ? QStringLiteral("kh") : QStringLiteral("ghs");

    // The partners: a ledger row counts only when its partner is one of
    // them, and every one of them gets a balance.
    struct Master {
        qint64 id;
        int partner;  // -1: a row without a code
        Decimal stored;
        bool storedNull;
    };
    std::vector<Master> masters;
    TextNumbers partners;
    const QString masterRows = QStringLiteral("select id,%1_sn,%1_lwje from %2").arg(prefix, table);
    db::walkRowsInAnyOrder(db::currentConnection(), masterRows, {}, [&](const db::RowCursor &row) {
        const int partner = row.isNull(1) ? -1 : partners.add(row.text(1));
        masters.push_back({row.integer(0), partner, row.number(2), row.isNull(2)});
    });
    const qint64 total = qint64(masters.size());

    // The ledger in storage order, one pass through the table's pages; the
    // replay order is made here, where sorting costs less than visiting the
    // rows in the order of the partner's index.
    std::vector<LedgerLine> lines;
    TextNumbers dates;
    db::walkRowsInAnyOrder(
        db::currentConnection(),
        QStringLiteral("select id,k_ghskh,k_rq,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where k_type=?"), {type},
        [&](const db::RowCursor &row) {
            if (row.isNull(1))
                return;
            const int partner = partners.find(row.text(1));
            if (partner < 0)
                return;
            const int day = row.isNull(2) ? DateOrder::kNoDate : dates.add(row.text(2));
            lines.push_back({row.integer(0), partner, day, row.number(3) + row.number(4) - row.number(5), row.number(6),
                             row.isNull(6)});
        });
    const DateOrder order(dates.texts(), date.toStdString(), db::currentDialect() == db::Dialect::Postgres);
    for (LedgerLine &l : lines)
        l.date = order.place(l.date);
    std::sort(lines.begin(), lines.end(), [](const LedgerLine &a, const LedgerLine &b) {
        return a.partner != b.partner ? a.partner < b.partner : a.date != b.date ? a.date < b.date : a.id < b.id;
    });

    // Each partner's rows before the date keep their balances, the last one
    // his starting point; from the date on every balance is replayed.
    std::vector<ChangedBalance> changed;
    std::vector<Decimal> last(partners.texts().size());
    qint64 done = 0;
    for (size_t i = 0; i < lines.size();) {
        const int partner = lines[i].partner;
        if (progress)
            progress(++done, total);
        Decimal balance;
        for (; i < lines.size() && lines[i].partner == partner; ++i) {
            const LedgerLine &l = lines[i];
            if (order.before(l.date)) {
                balance = l.stored;
                continue;
            }
            balance += l.change;
            if (l.storedNull || l.stored != balance)
                changed.push_back({l.id, balance});
        }
        last[size_t(partner)] = balance;
    }
    // In key order the writes go through the table's pages once.
    std::sort(changed.begin(), changed.end(),
              [](const ChangedBalance &a, const ChangedBalance &b) { return a.id < b.id; });
    writeBalances(changed, {QStringLiteral("k_type=?"), {type}});

    // Every partner's balance is his last running balance, 0 without rows.
    std::vector<ChangedBalance> balances;
    for (const Master &m : masters) {
        const Decimal b = m.partner < 0 ? Decimal() : last[size_t(m.partner)];
        if (m.storedNull || m.stored != b)
            balances.push_back({m.id, b});
    }
    if (!balances.empty()) {
        db::NumericColumnsUpdate writer(db::currentConnection(), table, {prefix + QStringLiteral("_lwje")});
        for (const ChangedBalance &m : balances)
            writer.add(m.id, &m.balance);
        writer.flush();
    }
    if (progress)
        progress(total, total);
    return total;
}
