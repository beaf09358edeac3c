#pragma once
// How far a long piece of work (an import, a ledger tool) has got: steps
// done of the steps to do. The callback returns false to stop the work:
// everything it wrote is then undone.

#include <functional>

using WorkProgress = std::function<bool(int done, int total)>;
