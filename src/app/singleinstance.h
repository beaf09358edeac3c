#pragma once
#include <QLockFile>
#include <memory>

// Only one copy of the program runs per user: the first copy holds the lock
// file "qnpelmx" in the temporary folder until it ends.
class SingleInstance {
public:
    SingleInstance();
    // False when another running copy holds the lock.
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
