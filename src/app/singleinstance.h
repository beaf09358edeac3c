#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// Only one copy of the program runs per user log-on: the first copy holds
// the lock file "qnpelmx.lock" in the user's runtime folder (its
// XDG_RUNTIME_DIR, or Qt's private fallback for the user) until it ends.
// Other users' copies hold locks of their own.
class SingleInstance {
public:
    SingleInstance();
    // False when another running copy of this user holds the lock.
    bool acquired() const { return m_acquired; }
    // The lock file.
    static QString lockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

// What a second start says before it ends.
inline const QString kAlreadyRunningText = QStringLiteral("程序已经在运行！");
