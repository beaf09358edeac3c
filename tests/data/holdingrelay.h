#pragma once
// A port on this machine that passes connections on to a database server:
// the first one at once, each later one only once released. A request sent
// on a later connection (a cancel request) is taken in and left without an
// answer until then, as by a server that does not answer. So that a fault
// hangs no test run, the relay releases by itself after a while, and tells
// that it did.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "server.h"

class HoldingRelay {
public:
    explicit HoldingRelay(const ServerSettings &server, int selfReleaseMs = 20000);
    ~HoldingRelay();
    HoldingRelay(const HoldingRelay &) = delete;
    HoldingRelay &operator=(const HoldingRelay &) = delete;

    int port() const { return m_port; }
    // Whether that many held connections arrived within the time.
    bool waitForHeld(int ms, int count = 1);
    void release();
    bool releasedByItself() const { return m_releasedByItself.load(); }

private:
    void run();
    int connectToServer() const;
    void wake();

    ServerSettings m_server;
    int m_selfReleaseMs;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_heldArrived;
    int m_held = 0;
    bool m_releaseAsked = false;
    bool m_ending = false;
    std::atomic<bool> m_releasedByItself{false};
};
