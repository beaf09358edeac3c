/*
 * Runs one background thread that accepts clients on a loopback port, connects them to the
 * database server and copies bytes both ways. release() and the destructor set flags under m_lock,
 * then write a byte to the m_wake pipe so that the thread leaves poll and reads them. Relayed and
 * held sockets are locals of run(), so that thread alone handles them, without a lock. The
 * destructor has to join the thread before it closes the listener and the pipe, since both are
 * polled there.
 */
#include "holdingrelay.h"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {
// Passes what arrives on one side on to the other; false once either ends.
bool pass(int from, int to)
{
    char buffer[8192];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    // A write may take less than asked: of 8192 bytes read, 5000 may go first, and the next turn
    // sends the other 3192 from offset 5000.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k = ::write(to, buffer + sent, size_t(n - sent));
        if (k <= 0)
            return false;
        sent += k;
    }
    return true;
}
}  // namespace

HoldingRelay::HoldingRelay(const ServerSettings &server, int selfReleaseMs)
    : m_server(server), m_selfReleaseMs(selfReleaseMs)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so the system picks a free one and getsockname reads it
    // back. On a failure no thread starts and port() stays 0.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe(m_wake) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

HoldingRelay::~HoldingRelay()
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_ending = true;
    }
    wake();
    if (m_thread.joinable())
        m_thread.join();
    for (const int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool HoldingRelay::waitForHeld(int ms, int count)
{
    std::unique_lock<std::mutex> locker(m_lock);
    // m_held counts arrivals and does not fall on release, so connections held before this call
    // count too: with three arrived, a wait for two returns true at once.
    return m_heldArrived.wait_for(locker, std::chrono::milliseconds(ms), [this, count] { return m_held >= count; });
}

void HoldingRelay::release()
{
    {
        const std::lock_guard<std::mutex> locker(m_lock);
        m_releaseAsked = true;
    }
    wake();
}

void HoldingRelay::wake()
{
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
}

int HoldingRelay::connectToServer() const
{
    const QByteArray port = QByteArray::number(m_server.port);
    // A host that begins with a slash is the directory of PostgreSQL's Unix socket: /tmp with port
    // 5432 gives /tmp/.s.PGSQL.5432.
    if (m_server.host.startsWith(QLatin1Char('/'))) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = m_server.host.toLocal8Bit() + "/.s.PGSQL." + port;
        // An equal size is refused too, to keep room for the closing zero byte that address{}
        // supplies.
        if (size_t(path.size()) >= sizeof address.sun_path)
            return -1;
        std::copy(path.begin(), path.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray host = m_server.host.isEmpty() ? QByteArray("localhost") : m_server.host.toLocal8Bit();
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

void HoldingRelay::run()
{
    std::vector<std::pair<int, int>> relayed;  // {client, server}
    std::vector<int> held;
    bool released = false;
    bool firstTaken = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_selfReleaseMs);
    const auto relay = [&](int client) {
        const int server = connectToServer();
        if (server < 0)
            ::close(client);
        else
            relayed.emplace_back(client, server);
    };
    for (;;) {
        {
            const std::lock_guard<std::mutex> locker(m_lock);
            if (m_ending)
                break;
            if (!released && (m_releaseAsked || std::chrono::steady_clock::now() >= until)) {
                // A release asked for wins even when the deadline has passed as well.
                m_releasedByItself = !m_releaseAsked;
                released = true;
            }
        }
        if (released) {
            for (const int client : held)
                relay(client);
            // relay has taken over or closed these sockets; left in held, they would be connected
            // again on the next pass.
            held.clear();
        }
        // Held clients are left out, so what they send waits unread in the socket. Pair i sits at
        // 2 + 2i and 3 + 2i: the second pair is at 4 and 5.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        for (const auto &[client, server] : relayed) {
            fds.push_back({client, POLLIN, 0});
            fds.push_back({server, POLLIN, 0});
        }
        // The 100 ms limit brings the loop round to check the deadline when no descriptor stirs.
        if (::poll(fds.data(), nfds_t(fds.size()), 100) <= 0)
            continue;
        if (fds[0].revents) {
            char bytes[16];
            [[maybe_unused]] const ssize_t n = ::read(m_wake[0], bytes, sizeof bytes);
        }
        std::vector<std::pair<int, int>> open;
        for (size_t i = 0; i < relayed.size(); ++i) {
            const auto [client, server] = relayed[i];
            const short fromClient = fds[2 + 2 * i].revents;
            const short fromServer = fds[3 + 2 * i].revents;
            if ((fromClient && !pass(client, server)) || (fromServer && !pass(server, client))) {
                ::close(client);
                ::close(server);
            } else {
                open.emplace_back(client, server);
            }
        }
        relayed = std::move(open);
        // Accepting comes after the loop over the pairs: a pair added before it would have no
        // entry in fds, and its index would run past the end.
        if (fds[1].revents) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (!firstTaken || released) {
                firstTaken = true;  // the first connection: the one the test watches
                relay(client);
            } else {
                held.push_back(client);
                const std::lock_guard<std::mutex> locker(m_lock);
                ++m_held;
                m_heldArrived.notify_all();
            }
        }
    }
    for (const auto &[client, server] : relayed) {
        ::close(client);
        ::close(server);
    }
    for (const int client : held)
        ::close(client);
}
