#include "leftoverthreads.h"

#include <QDeadlineTimer>
#include <mutex>
#include <vector>

namespace db {
namespace {
std::mutex g_lock;
// Never destroyed: at the program's end a thread may still run, and
// deleting it then would abort the program.
std::vector<std::unique_ptr<QThread>> &leftovers()
{
    static auto *threads = new std::vector<std::unique_ptr<QThread>>;
    return *threads;
}

void dropEnded()
{
    std::erase_if(leftovers(), [](const std::unique_ptr<QThread> &t) { return t->isFinished(); });
}
}  // namespace

void leaveRunning(std::unique_ptr<QThread> thread)
{
    const std::lock_guard lock(g_lock);
    dropEnded();
    if (thread && !thread->isFinished())
        leftovers().push_back(std::move(thread));
}

bool finishLeftoverThreads(int ms)
{
    const std::lock_guard lock(g_lock);
    const QDeadlineTimer deadline(ms);
    for (const std::unique_ptr<QThread> &t : leftovers())
        t->wait(deadline);
    dropEnded();
    return leftovers().empty();
}

}  // namespace db
