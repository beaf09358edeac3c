/*
 * Builds and removes the account set a benchmark runs on, and prints the figures measured on it.
 * The constructor fixes the server settings, then the folders, then the database and the session.
 * Its choice of database is kept in one static name, which the printing functions read as their
 * prefix; it is "sqlite" until a --pg argument has been taken.
 */
#include "benchset.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>

#include "datamodule.h"
#include "params.h"
#include "programfolder.h"
#include "runtime.h"
#include "shippeddb.h"
#include "userfolder.h"

namespace {
QByteArray &databaseName()
{
    static QByteArray name = "sqlite";
    return name;
}
}  // namespace

BenchSet::BenchSet(QStringList &args)
{
    if (const qsizetype k = args.indexOf(QLatin1String("--pg")); k >= 0 && k + 1 < args.size()) {
        m_server = serverSettingsFromConnectionString(args.at(k + 1));
        // The process id keeps runs side by side on one server apart: process 4711 gets
        // "jxcbench_4711_" and the list database "jxcbench_4711_codeinfo".
        m_server->prefix = QStringLiteral("jxcbench_%1_").arg(QCoreApplication::applicationPid());
        m_server->listDatabase = m_server->prefix + QStringLiteral("codeinfo");
        args.remove(k, 2);
        databaseName() = "postgresql";
    }
    ProgramFolder::set(m_dir.path());
    UserFolder::set(m_dir.path());
    QDir().mkpath(ProgramFolder::file(QStringLiteral("data")));
    // Must precede buildAccountSet, which is handed no server settings.
    if (m_server)
        writeServerSettings(ProgramFolder::file(QStringLiteral("data/server.ini")), *m_server);
    buildAccountSet(QStringLiteral("jxc.db"), db::kMainConnection);
    runtime().curOperatorName = QStringLiteral("admin");
    runtime().curOperatorSn = QStringLiteral("100001");
    runtime().curRoleSn = QStringLiteral("100001");
    loadSystemParams();
}

namespace {
const QString kOtherSet = QStringLiteral("jxc_other.db");
}

void BenchSet::openOtherSet(const QString &connectionName)
{
    buildAccountSet(kOtherSet, connectionName);
    m_otherConnection = connectionName;
}

BenchSet::~BenchSet()
{
    // Connections close first: PostgreSQL refuses to drop a database that is still in use.
    db::closeConnection(db::kMainConnection);
    if (!m_otherConnection.isEmpty())
        db::closeConnection(m_otherConnection);
    if (m_server) {
        ServerAdmin(*m_server).drop(accountSetDatabase(*m_server, QStringLiteral("jxc.db")));
        if (!m_otherConnection.isEmpty())
            ServerAdmin(*m_server).drop(accountSetDatabase(*m_server, kOtherSet));
    }
}

void printFigure(const char *name, double value)
{
    std::printf("%s.%s: %.3f\n", databaseName().constData(), name, value);
    std::fflush(stdout);
}

void printAgainstFloor(const QString &name, double ms, double floorMs)
{
    printFigure(qPrintable(name + QStringLiteral("_ms")), ms);
    printFigure(qPrintable(name + QStringLiteral("_floor_ms")), floorMs);
    printFigure(qPrintable(name + QStringLiteral("_ratio")), ms / floorMs);
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    // An even count gives the upper middle value: 1, 2, 3, 4 gives 3.
    return values.at(values.size() / 2);
}
