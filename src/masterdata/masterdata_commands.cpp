/*
 * Keeps one goods screen and two goods dialogs for reuse, and runs the add dialog for a purchase
 * screen. Each is held in a static QPointer, which turns null when the parent window deletes the
 * object, so the next call creates it anew.
 */
#include "masterdata_commands.h"

#include <QPointer>

#include "runtime.h"
#include "spxxgl.h"
#include "spxxgl_add.h"

namespace {
QWidget *ownerWindow(QWidget *owner) { return owner ? owner->window() : nullptr; }
}  // namespace

TF_Spxxgl *goodsScreen(QWidget *owner)
{
    static QPointer<TF_Spxxgl> screen;
    if (!screen)
        screen = new TF_Spxxgl(ownerWindow(owner));
    return screen;
}

TF_Spxxgl_Add *goodsAddDialog(QWidget *owner)
{
    static QPointer<TF_Spxxgl_Add> dialog;
    if (!dialog)
        dialog = new TF_Spxxgl_Add(ownerWindow(owner));
    return dialog;
}

TF_Spxxgl_Modi *goodsModifyDialog(QWidget *owner)
{
    static QPointer<TF_Spxxgl_Modi> dialog;
    if (!dialog)
        dialog = new TF_Spxxgl_Modi(ownerWindow(owner));
    return dialog;
}

QString addGoodsForPurchase(QWidget *owner)
{
    // The purchase screen's own values come back on every way out.
    ExchangeValue context(&Runtime::docContext, QStringLiteral("cgjh"));
    ExchangeValue handshake(&Runtime::subDialogMode, QStringLiteral("cgjh"));
    const Runtime &rt = runtime();
    TF_Spxxgl_Add *d = goodsAddDialog(owner);
    // subDialogMode also carries the result: if an accepted dialog leaves "00012" there, that code
    // is returned, while a remaining "cgjh" means no code. The text is copied before the exchanges
    // put the old values back.
    if (d->activate() && d->exec() == QDialog::Accepted && rt.subDialogMode != QLatin1String("cgjh"))
        return rt.subDialogMode;
    return {};
}
