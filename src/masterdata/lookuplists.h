#pragma once
// The unit, colour and shelf list screens (TF_Dwgl, TF_Color, TF_HJxx) and
// their add dialogs, opened from the goods add and modify dialogs. "确定"
// hands the chosen name back to the dialog named by callerForm
// ("spxxgl_add", "spxxgl_modi"), which refills its list and selects it.

#include <QString>
#include <functional>

#include "lookuplist.h"
#include "lookupops.h"

// What a dialog does with a name handed back; registered under its
// callerForm word. Other callerForm words hand nothing back.
using LookupHandBack = std::function<void(LookupKind kind, const QString &name)>;
void setLookupHandBack(const QString &callerForm, LookupHandBack handBack);
void handLookupBack(LookupKind kind, const QString &name);

class LookupAddDialog : public LookupNameDialog {
    Q_OBJECT
public:
    LookupAddDialog(LookupKind kind, QWidget *parent = nullptr);
    // The colour and unit dialogs start empty, the shelf dialog keeps the
    // last text.
    void activate();
    // The name stored by the last save (empty when none).
    QString storedName() const { return m_stored; }

protected:
    void save() override;

private:
    LookupKind m_kind;
    QString m_stored;
};

class LookupListScreen : public LookupListDialog {
    Q_OBJECT
public:
    LookupListScreen(LookupKind kind, QWidget *parent = nullptr);
    LookupKind kind() const { return m_kind; }
    void activate();
    LookupAddDialog *addDialog();

protected:
    void addEntry() override;
    void deleteEntry() override;
    void confirm() override;

private:
    LookupKind m_kind;
    LookupAddDialog *m_add = nullptr;
};

class TF_Dwgl : public LookupListScreen {
    Q_OBJECT
public:
    explicit TF_Dwgl(QWidget *parent = nullptr) : LookupListScreen(LookupKind::Unit, parent) {}
};
class TF_Color : public LookupListScreen {
    Q_OBJECT
public:
    explicit TF_Color(QWidget *parent = nullptr) : LookupListScreen(LookupKind::Colour, parent) {}
};
class TF_HJxx : public LookupListScreen {
    Q_OBJECT
public:
    explicit TF_HJxx(QWidget *parent = nullptr) : LookupListScreen(LookupKind::Shelf, parent) {}
};

// The kept list screen of a kind, created on first use.
LookupListScreen *lookupListScreen(LookupKind kind, QWidget *owner);
// Activates and shows it.
void openLookupList(LookupKind kind, QWidget *owner);
