#pragma once
// The document screen: one window with the entry tab, the pending tab and
// the query tab (and a kind's extra tabs), configured by a kind-table entry,
// the kind's rules and its screen words. A kind's screen class (TF_Cgjh)
// derives from it and adds only what differs, through the virtuals below.
//
// The main window creates the screen on first use, keeps it, calls
// activate() before every showing and shows it modally; the save calls
// activate() again. Returning from the screen's own dialogs does not.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "keyeddialog.h"
#include "kindrules.h"
#include "screenconfig.h"

class EntryTab;
class PendingTab;
class QueryTab;
class PartnerField;
class QTabWidget;
class DataGrid;

// The display formats of the parameters on a document grid: amounts and
// prices, quantities, their footers.
void applyDocumentFormats(DataGrid *grid);

class DocumentScreen : public KeyedDialog {
    Q_OBJECT
public:
    DocumentScreen(const DocumentKind &kind, std::unique_ptr<KindRules> rules, DocumentScreenConfig config,
                   QWidget *owner = nullptr);
    ~DocumentScreen() override;

    // The reset of the entry tab (shown, fresh number, operator's drafts,
    // combos rebuilt); run when the screen is opened and after a save.
    void activate();

    // The kind the entry tab enters, its rules and its screen words.
    const DocumentKind &kind() const { return rules().kind(); }
    const KindRules &rules() const { return *m_served[m_current]->rules; }
    const DocumentScreenConfig &config() const { return m_served[m_current]->config; }

    // ---- a screen of several kinds (loss and overflow) ---------------
    // A further kind the screen serves, with its rules and its own words
    // and columns. The entry tab enters one kind at a time (switchKind);
    // the pending tab lists the documents of every kind and works on each
    // by its own kind (rulesOf); the query tab chooses the kind it lists.
    void addKind(std::unique_ptr<KindRules> rules, DocumentScreenConfig config);
    int kindCount() const { return int(m_served.size()); }
    int kindIndex() const { return m_current; }
    const KindRules &rulesAt(int index) const { return *m_served.at(index)->rules; }
    const DocumentScreenConfig &configAt(int index) const { return m_served.at(index)->config; }
    // The entry tab's kind becomes the one of the index: its words and
    // columns, and a fresh number with the operator's drafts under it.
    void switchKind(int index);
    // The rules of the kind a document number belongs to among the
    // screen's kinds; the entry tab's for any other number.
    const KindRules &rulesOf(const QString &number) const;
    QTabWidget *tabs() const { return m_tabs; }
    EntryTab *entryTab() const { return m_entry; }
    PendingTab *pendingTab() const { return m_pending; }
    QueryTab *queryTab() const { return m_query; }

    // What the screen leaves its opener when it has closed (the receipt
    // chosen for a whole-receipt return); empty when nothing.
    QString handBack() const { return m_handBack; }
    void setHandBack(const QString &number) { m_handBack = number; }

    // ---- the frame's dialogs; a kind overrides them for its own --------
    // The goods picker for the entry tab's draft (pending false) or for a
    // pending document. Returns the number the lines went under (the
    // entry tab's number may change by the claim), empty when nothing was
    // added.
    virtual QString openPicker(const DocTarget &target, bool pending) = 0;
    // The line dialog. lineId: the line or basket row edited, 0 for a new
    // one. True when it wrote.
    virtual bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) = 0;
    // The kind's approval dialog for one pending document ("单据审核").
    // False when the kind has none: the pending tab then approves through
    // the approval runner.
    virtual bool hasApprovalDialog() const { return false; }
    virtual void openApprovalDialog(const QString &) {}
    // The header editor of a pending document. Returns the number it has
    // afterwards (a new date gives a new number), empty when not saved.
    virtual QString openHeaderEditor(const QString &number) = 0;
    // The partner field of the entry tab (supplier or customer with its
    // panel, department combo, receiving warehouse, none).
    virtual PartnerField *makePartnerField(QWidget *parent);
    // The entry tab reloaded its lines: a kind's own footer follows them.
    virtual void entryLinesChanged() {}

    // A panel of a tab (the partner chooser of the pending and query tabs)
    // that takes the screen's keys while it is shown: F5 runs confirm, Esc
    // close. Panels are asked in the order they were added.
    void addKeyPanel(QWidget *panel, std::function<void()> confirm, std::function<void()> close);
    // Hides every key panel (a change of tab, the reset).
    void hideKeyPanels();

    // Esc, "退出" and the window's close: the question about unsaved
    // lines first.
    void reject() override;

protected:
    // Entry-tab commands of the kind (kit, import, new goods).
    virtual void addEntryCommands(EntryTab *) {}
    // Pending-tab commands of the kind (a sale's gift picker, through
    // PendingTab::addLinePicker).
    virtual void addPendingCommands(PendingTab *) {}
    // Query-tab commands of the kind (the advanced query; a cancel command
    // through QueryTab::addCancelCommand).
    virtual void addQueryCommands(QueryTab *) {}
    // Tabs after the query tab (line queries of requisitions).
    virtual void addExtraTabs(QTabWidget *) {}

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct KeyPanel {
        QWidget *panel;
        std::function<void()> confirm;
        std::function<void()> close;
    };
    // What the derived screen adds (partner field, commands, extra tabs);
    // made on the first activation, once the screen is whole.
    void ensureBuilt();
    void tabChanged(int index);
    void keyF2();
    void keyF5();
    void keyF9();
    void keyEsc();
    const KeyPanel *shownKeyPanel() const;

    struct ServedKind {
        std::unique_ptr<KindRules> rules;
        DocumentScreenConfig config;
    };
    // Held apart, so that the pickers and dialogs may keep references.
    std::vector<std::unique_ptr<ServedKind>> m_served;
    int m_current = 0;
    QTabWidget *m_tabs = nullptr;
    EntryTab *m_entry = nullptr;
    PendingTab *m_pending = nullptr;
    QueryTab *m_query = nullptr;
    QString m_handBack;
    QList<KeyPanel> m_keyPanels;
    bool m_built = false;
};
