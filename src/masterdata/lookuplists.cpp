/*
 * Runs the unit, colour and shelf lists and passes a chosen name back to the dialog that opened
 * them. A dialog registers a handler under its callerForm word, and handLookupBack() finds it
 * through runtime().callerForm, so that word must be set before a list opens. Confirming and
 * deleting hand a name back for each kind, adding only for colours. Screens and their add dialogs
 * are kept between uses, so activate() must run before each showing to drop what the last one
 * left.
 */
#include "lookuplists.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include "datagrid.h"
#include "messages.h"
#include "runtime.h"

namespace {

QHash<QString, LookupHandBack> &handBacks()
{
    // Built on the first call, so a handler can be registered at start-up whatever the order in
    // which static objects are created.
    static QHash<QString, LookupHandBack> h;
    return h;
}

LookupListSpec specOf(LookupKind kind)
{
    const LookupTableInfo &t = lookupTableInfo(kind);
    switch (kind) {
    case LookupKind::Unit:
        return {QStringLiteral("单位管理"), t.table, t.codeColumn, t.nameColumn, t.order, QStringLiteral("编号"),
                QStringLiteral("单位名称")};
    case LookupKind::Colour:
        return {QStringLiteral("颜色管理"), t.table, t.codeColumn, t.nameColumn, t.order, QStringLiteral("编号"),
                QStringLiteral("颜色名称")};
    case LookupKind::Shelf:
        break;
    }
    return {QStringLiteral("货架信息"), t.table, t.codeColumn, t.nameColumn, t.order, QStringLiteral("货架编号"),
            QStringLiteral("货架名称")};
}

struct AddDialogText {
    QString caption;
    QString label;
    int maxLength;
};

AddDialogText addTextOf(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Unit:
        return {QStringLiteral("增加单位"), QStringLiteral("单位名称："), 32};
    case LookupKind::Colour:
        return {QStringLiteral("颜色"), QStringLiteral("颜色名称："), 16};
    case LookupKind::Shelf:
        break;
    }
    return {QStringLiteral("增加货架信息"), QStringLiteral("货架名称："), 16};
}

}  // namespace

void setLookupHandBack(const QString &callerForm, LookupHandBack handBack)
{
    handBacks().insert(callerForm, std::move(handBack));
}

void handLookupBack(LookupKind kind, const QString &name)
{
    const auto it = handBacks().constFind(runtime().callerForm);
    if (it != handBacks().constEnd() && it.value())
        it.value()(kind, name);
}

// The texts are looked up from the parameter, because the base class is built before m_kind is
// set.
LookupAddDialog::LookupAddDialog(LookupKind kind, QWidget *parent)
    : LookupNameDialog(addTextOf(kind).caption, addTextOf(kind).label, addTextOf(kind).maxLength, parent), m_kind(kind)
{
}

void LookupAddDialog::activate()
{
    // Cleared at each opening, so that after a cancel addEntry() does not take the name of an
    // earlier save for a new one.
    m_stored.clear();
    if (m_kind != LookupKind::Shelf)
        tname->clear();
    tname->setFocus();
}

void LookupAddDialog::save()
{
    const LookupAddResult r = addLookupName(m_kind, tname->text());
    // A refused name leaves the dialog open with its text in place, ready to be corrected.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_stored = r.name;
    accept();
}

LookupListScreen::LookupListScreen(LookupKind kind, QWidget *parent)
    : LookupListDialog(specOf(kind), parent), m_kind(kind)
{
}

void LookupListScreen::activate()
{
    reload();
    grid->setFocus();
}

LookupAddDialog *LookupListScreen::addDialog()
{
    if (!m_add)
        m_add = new LookupAddDialog(m_kind, this);
    return m_add;
}

void LookupListScreen::addEntry()
{
    LookupAddDialog *d = addDialog();
    d->activate();
    d->exec();
    if (d->storedName().isEmpty())
        return;
    reload();
    // The newest colour goes straight back to the goods dialog; units and
    // shelves are handed back by "确定".
    if (m_kind == LookupKind::Colour)
        handLookupBack(m_kind, currentName());
}

void LookupListScreen::deleteEntry()
{
    if (isEmpty())
        return;
    // Read before the reload below, which may make another row current.
    const QString code = currentCode();
    if (const QString refusal = lookupDeleteRefusal(m_kind, code); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(lookupTableInfo(m_kind).deleteQuestion))
        return;
    deleteLookupEntry(m_kind, code);
    reload();
    // The deleted name may still be in the caller's list, so the row that is current after the
    // reload is handed back in its place.
    handLookupBack(m_kind, currentName());
}

void LookupListScreen::confirm()
{
    handLookupBack(m_kind, currentName());
    accept();
}

namespace {
QPointer<LookupListScreen> &keptScreen(LookupKind kind)
{
    // One slot per kind, indexed by the enum's number, which must stay within 0 to 2. A QPointer
    // turns null when the parent window deletes its screen, so the next call builds a new one.
    static QPointer<LookupListScreen> screens[3];
    return screens[int(kind)];
}
}  // namespace

LookupListScreen *lookupListScreen(LookupKind kind, QWidget *owner)
{
    QPointer<LookupListScreen> &s = keptScreen(kind);
    if (!s) {
        // The owner counts only when the screen is created; later callers get it under its first
        // parent.
        QWidget *parent = owner ? owner->window() : nullptr;
        switch (kind) {
        case LookupKind::Unit:
            s = new TF_Dwgl(parent);
            break;
        case LookupKind::Colour:
            s = new TF_Color(parent);
            break;
        case LookupKind::Shelf:
            s = new TF_HJxx(parent);
            break;
        }
    }
    return s;
}

void openLookupList(LookupKind kind, QWidget *owner)
{
    LookupListScreen *s = lookupListScreen(kind, owner);
    s->activate();
    s->exec();
}
