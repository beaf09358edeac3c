// The purchase receipt screen's picker and line dialog: created on first
// use as children of the screen and kept; docContext tells them (and the
// dialogs they open) whether they serve the entry tab or the pending tab.

#include "cgjh.h"
#include "cgjh_add.h"
#include "cgjh_sele.h"
#include "runtime.h"

namespace {
QString contextWord(const TF_Cgjh &screen, bool pending)
{
    return pending ? screen.config().pendingWord : kindText(screen.kind().screenWord);
}

TF_Cgjh_Sele *lineDialogOf(TF_Cgjh *screen)
{
    auto *d = screen->findChild<TF_Cgjh_Sele *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TF_Cgjh_Sele(screen->rules(), screen->config(), screen);
    return d;
}
}  // namespace

QString TF_Cgjh::openPicker(const DocTarget &target, bool pending)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*this, pending));
    auto *picker = findChild<TF_Cgjh_Add *>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker)
        picker = new TF_Cgjh_Add(rules(), config(), lineDialogOf(this), this);
    return picker->run(target, pending);
}

bool TF_Cgjh::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*this, mode == LineDialogMode::PendingEdit));
    // The entry tab claims the number of a new draft line before; the
    // dialog's own claim then keeps it.
    return lineDialogOf(this)->open(mode, target, goods, lineId);
}
