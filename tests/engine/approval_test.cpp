// Approving a document of many lines, which reads, replays and writes the
// stock of all its lines together: it writes what approving its lines one
// by one writes, in a few round trips to the server whatever its length.

#include <QFile>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include "datamodule.h"
#include "enginefixture.h"
#include "pgdirect.h"
#include "outcomecheck.h"

class Approval : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse("100002", "分仓库");
        for (const char *g : {"A", "B", "C", "D"})
            addGoods(g, QStringLiteral("商品") + g);
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "2");
        openingStock("A", "100002", "6", "5");
        // A history after the back-dated documents' date, which they replay.
        purchase("CJ26031010001", "2026-03-10", {{"A", "10", "6"}, {"B", "4", "3"}});
        sale("XS26031210001", "2026-03-12", {{"A", "3", "9"}, {"B", "2", "4"}});
        EXPECT_TRUE(succeeded(approveDocument("CJ26031010001")));
        EXPECT_TRUE(succeeded(approveDocument("XS26031210001")));
        execSql(
            "insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) values ('A','100001',9,'','2026-03-12','admin')");
    }

    // A pending document of the kind of the prefix.
    void write(const QString &number, const char *date, const char *warehouse, const QList<DocLine> &lines)
    {
        if (number.startsWith("CJ"))
            purchase(number, date, lines, "", 1, "100001", warehouse);
        else if (number.startsWith("CT"))
            purchaseReturn(number, date, lines, "100001", warehouse);
        else if (number.startsWith("XS"))
            sale(number, date, lines, "100001", warehouse);
        else
            saleReturn(number, date, lines, "100001", warehouse);
    }
};

TEST_F(Approval, ManyLinesPostWhatTheirLinesPostOneByOne)
{
    const struct {
        const char *name;
        const char *prefix;
        const char *date;
        const char *warehouse;
        QList<DocLine> lines;
    } cases[] = {
        {"receipt after the history",
         "CJ",
         "2026-03-15",
         "100001",
         {{"A", "3", "5"}, {"C", "2", "7"}, {"A", "4", "6.5"}, {"B", "1", "2"}}},
        {"back-dated receipt",
         "CJ",
         "2026-02-01",
         "100001",
         {{"A", "3", "5"}, {"B", "2", "3"}, {"C", "2", "7"}, {"A", "1", "8"}}},
        {"sale onto negative stock",
         "XS",
         "2026-03-15",
         "100001",
         {{"A", "15", "10"}, {"B", "7", "3"}, {"C", "1", "9"}, {"A", "2", "11"}}},
        {"back-dated sale onto negative stock",
         "XS",
         "2026-02-01",
         "100001",
         {{"A", "12", "10"}, {"B", "6", "3"}, {"A", "1", "12"}}},
        {"sale in the second warehouse", "XS", "2026-03-15", "100002", {{"A", "4", "10"}, {"D", "1", "5"}, {"A", "3", "10"}}},
        {"back-dated purchase return", "CT", "2026-02-01", "100001", {{"A", "2", "6"}, {"B", "1", "3"}, {"A", "1", "6"}}},
        {"back-dated customer return", "XT", "2026-02-01", "100002", {{"A", "2", "9"}, {"C", "1", "8"}, {"A", "1", "9"}}},
    };
    for (const auto &c : cases)
        expectPostedAsLineByLine(
            {c.name, QLatin1String(c.prefix) + "260301", c.lines,
             [&](const QString &number, const QList<DocLine> &lines) { write(number, c.date, c.warehouse, lines); },
             [](const QString &number) { return approveDocument(number); }});
}

namespace {
// How many statements the program sends the server while it lives: the
// driver's own connection traced by libpq, which marks each simple query
// and each end of a statement with parameters.
class ServerStatements {
public:
    ServerStatements()
    {
        m_conn = db::pgConnection(db::currentConnection());
        m_file = std::fopen(qPrintable(m_dir.filePath("trace")), "w");
        PQtrace(m_conn, m_file);
        PQsetTraceFlags(m_conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~ServerStatements() { stop(); }
    int count()
    {
        stop();
        QFile f(m_dir.filePath("trace"));
        f.open(QIODevice::ReadOnly);
        int n = 0;
        for (const QByteArray &line : f.readAll().split('\n'))
            n += line.startsWith("F\t") && (line.contains("\tQuery\t") || line.contains("\tSync"));
        return n;
    }

private:
    void stop()
    {
        if (!m_file)
            return;
        PQuntrace(m_conn);
        std::fclose(m_file);
        m_file = nullptr;
    }
    QTemporaryDir m_dir;
    PGconn *m_conn = nullptr;
    FILE *m_file = nullptr;
};
}  // namespace

// On the server every statement is a round trip: a document of forty
// lines, back-dated over the history of its goods, costs a few more than a
// document of one.
TEST_F(Approval, ManyLinesTakeAsManyRoundTripsAsOne)
{
    if (!onServer())
        GTEST_SKIP() << "round trips are the server's";
    QList<DocLine> lines;
    for (int i = 0; i < 40; ++i) {
        const QString goods = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
        addGoods(goods, goods);
        openingStock(goods, "100001", "5", "3");
        lines.append({goods, "2", QString::number(4 + i % 3)});
    }
    const auto roundTrips = [&](const QString &number, const QList<DocLine> &docLines) {
        write(number, "2025-12-01", "100001", docLines);
        ServerStatements statements;
        EXPECT_TRUE(succeeded(approveDocument(number)));
        return statements.count();
    };
    // The first approval prepares the statements that the others reuse.
    roundTrips("CJ25120120001", {{"B", "1", "2"}});
    const int one = roundTrips("CJ25120120002", {{"A", "2", "5"}});
    const int many = roundTrips("CJ25120120003", lines);
    EXPECT_LE(many, one + 5) << one;
}
