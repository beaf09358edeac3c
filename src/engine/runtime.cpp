/*
 * Resetting assigns over the one static record, so references stay valid.
 */
#include "runtime.h"

Runtime &runtime()
{
    static Runtime r;
    return r;
}

void resetRuntime() { runtime() = Runtime(); }
