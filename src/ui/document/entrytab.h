#pragma once
// The entry tab: header fields, the operator's draft lines under the shown
// number, the barcode panel, save (with approve on save and print on save),
// prints of the entered document and the close question.

#include <QWidget>

#include "kindrules.h"

class DocumentScreen;
class PartnerField;

class EntryTab : public QWidget {
    Q_OBJECT
public:
    explicit EntryTab(DocumentScreen *screen);

    // The reset (fresh number, drafts, combos, defaults).
    void reset();
    // The shown number and the document the pickers and dialogs add to.
    QString shownNumber() const;
    DocTarget target() const;
    // Shows a number (after a claim) and reloads the operator's lines.
    void showNumber(const QString &number);
    // Reloads the draft grid, the buttons and the footer totals.
    void reloadLines();
    bool hasLines() const;
    // "保存(F5)". True when the document was saved.
    bool save();
    // The close question; false when the screen stays open.
    bool confirmClose();
    PartnerField *partnerField() const;

private:
    DocumentScreen *m_screen;
};
