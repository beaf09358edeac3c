#pragma once
// How a kind's screen opens its own picker, line dialog and approval
// dialog: the picker and the line dialog are created on first use as
// children of the screen and kept, the approval dialog is made for each
// approval; docContext tells them (and the dialogs they open) whether they
// serve the entry tab or the pending tab.

#include "documentscreen.h"
#include "runtime.h"

namespace keptdialogs {

inline QString contextWord(const DocumentScreen &screen, bool pending)
{
    return pending ? screen.config().pending.word : kindText(screen.kind().words.screen);
}

template <class LineDialogT>
LineDialogT *lineDialog(DocumentScreen *screen)
{
    auto *d = screen->findChild<LineDialogT *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new LineDialogT(screen->rules(), screen->config(), screen);
    return d;
}

template <class PickerT, class LineDialogT>
QString openPicker(DocumentScreen *screen, const DocTarget &target, bool pending)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*screen, pending));
    auto *picker = screen->findChild<PickerT *>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker)
        picker = new PickerT(screen->rules(), screen->config(), lineDialog<LineDialogT>(screen), screen);
    return picker->run(target, pending);
}

template <class LineDialogT>
bool openLineDialog(DocumentScreen *screen, LineDialogMode mode, const DocTarget &target, const QString &goods,
                    qint64 lineId)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*screen, mode == LineDialogMode::PendingEdit));
    return lineDialog<LineDialogT>(screen)->open(mode, target, goods, lineId);
}

// The header editor of a pending document, kept, with modiDateMode the
// screen's word while it is open. Returns the number after the save (a new
// date gives a new one), empty when nothing was saved.
template <class HeaderEditorT>
QString openHeaderEditor(DocumentScreen *screen, const QString &number)
{
    const ExchangeValue mode(&Runtime::modiDateMode, screen->config().pending.modiDateMode);
    auto *editor = screen->findChild<HeaderEditorT *>(QString(), Qt::FindDirectChildrenOnly);
    if (!editor)
        editor = new HeaderEditorT(runtime().modiDateMode, screen->rules(), screen);
    if (!editor->load(number))
        return QString();
    editor->exec();
    return editor->savedNumber();
}

template <class ApprovalDialogT>
void openApprovalDialog(DocumentScreen *screen, const QString &number)
{
    ApprovalDialogT dialog(screen->rules(), screen);
    if (dialog.load(number))
        dialog.exec();
}

}  // namespace keptdialogs
