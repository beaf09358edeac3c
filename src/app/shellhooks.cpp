/*
 * Keeps one function-local static per hook and returns it by reference, so assigning and calling
 * reach the same object.
 */
#include "shellhooks.h"

namespace shell {

std::function<void(const QString &)> &applySkin()
{
    static std::function<void(const QString &)> f;
    return f;
}

std::function<void()> &applyOperatorSkin()
{
    static std::function<void()> f;
    return f;
}

std::function<Outcome()> &backupDatabase()
{
    static std::function<Outcome()> f;
    return f;
}

}  // namespace shell
