#pragma once
// A PostgreSQL cluster of a test's own (scripts/pg-test-server.sh), for the
// tests that stop or restart a server: the test server that the other test
// programs share keeps running. Started in the constructor, removed in the
// destructor.

#include <QString>

#include "server.h"

class OwnServer {
public:
    OwnServer();
    ~OwnServer();
    OwnServer(const OwnServer &) = delete;
    OwnServer &operator=(const OwnServer &) = delete;

    const ServerSettings &settings() const { return m_settings; }
    // Stopped and started again, as an administrator restarts it: every
    // open connection to it is ended.
    void restart();
    void halt();

private:
    QString run(const QString &command);

    QString m_dir;
    ServerSettings m_settings;
};
