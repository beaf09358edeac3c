#pragma once
// The pending tab: the kind's saved but unapproved documents and their
// lines; approve all, approve one (the kind's approval dialog or the
// approval runner), view, print, export, delete a document, add, edit and
// delete its lines, and the header editor.

#include <QWidget>

class DocumentScreen;

class PendingTab : public QWidget {
    Q_OBJECT
public:
    explicit PendingTab(DocumentScreen *screen);

    // Entering the tab: key and partner fields cleared, list searched.
    void enter();
    // "查询(F2)".
    void search();
    // The selected pending document; empty when the list is empty.
    QString selectedNumber() const;
    // Rights of the reset: approve all, approve one, delete document.
    void applyRights();

private:
    DocumentScreen *m_screen;
};
