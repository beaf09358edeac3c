/*
 * Holds one set of callbacks and forwards each dialog request to its member. An empty
 * std::function would throw when called, so each forwarder tests its member first and otherwise
 * returns an empty code or false, or does nothing.
 */
#include "masterdialogs.h"

#include <utility>

namespace masterdialogs {
namespace {
Dialogs &current()
{
    // Created on the first call, so set() works even during static initialization.
    static Dialogs d;
    return d;
}
}  // namespace

void set(Dialogs dialogs) { current() = std::move(dialogs); }

QString newGoods(QWidget *owner) { return current().newGoods ? current().newGoods(owner) : QString(); }

QString newPartner(QWidget *owner, const DocumentKind &kind)
{
    return current().newPartner ? current().newPartner(owner, kind) : QString();
}

bool modifyPartner(QWidget *owner, const DocumentKind &kind, const QString &code)
{
    return current().modifyPartner && current().modifyPartner(owner, kind, code);
}

void chooseHandler(QWidget *owner, const QString &callerWord, QComboBox *handlerCombo)
{
    if (current().chooseHandler)
        current().chooseHandler(owner, callerWord, handlerCombo);
}

void chooseDepartment(QWidget *owner, const QString &callerWord, QComboBox *deptCombo)
{
    if (current().chooseDepartment)
        current().chooseDepartment(owner, callerWord, deptCombo);
}

}  // namespace masterdialogs
