#pragma once
// The account set a benchmark runs on: a fresh one in a temporary program
// folder, on SQLite or, with --pg "<libpq connection string>", on that
// PostgreSQL server under a name of its own, dropped again at the end.
// Figures are printed as "<database>.<name>: <value>" with the database
// "sqlite" or "postgresql".

#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "server.h"

class BenchSet {
public:
    // Takes --pg and its value out of args; builds the set and logs in the
    // administrator with the parameters loaded.
    explicit BenchSet(QStringList &args);
    ~BenchSet();
    BenchSet(const BenchSet &) = delete;
    BenchSet &operator=(const BenchSet &) = delete;

    bool onServer() const { return m_server.has_value(); }
    // Another account set beside this one (on the same server), open on
    // the connection given; dropped with this one.
    void openOtherSet(const QString &connectionName);

private:
    QString m_otherConnection;
    QTemporaryDir m_dir;
    std::optional<ServerSettings> m_server;
};

// Prints one figure under the database the set is on.
void printFigure(const char *name, double value);
// Prints a time beside its floor: "<name>_ms", "<name>_floor_ms" and their
// "<name>_ratio".
void printAgainstFloor(const QString &name, double ms, double floorMs);

// The median of the measured times.
double median(QList<double> values);
