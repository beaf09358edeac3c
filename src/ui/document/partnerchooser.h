#pragma once
// The partner chooser of the pending and query tabs: a panel over the tab,
// hidden until used, listing the partners that are not disabled. Typing in
// a tab's partner edit shows it filtered by the text; the button beside the
// edit shows it unfiltered. "确定(F5)" or a double click hands back the
// focused partner's name, the two check boxes their words ("全部供货商",
// "当前供货商"), which the query statements read as no partner at all.

#include <QFrame>
#include <functional>

#include "documentkind.h"
#include "partnertables.h"

class DataGrid;
class DocumentScreen;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class PartnerChooser : public QFrame {
    Q_OBJECT
public:
    // The partners of a kind with a partner (suppliers, customers).
    PartnerChooser(const DocumentKind &kind, QWidget *parent = nullptr);

    // The partner part of a tab's search bar: the label, the edit (named
    // editName, key filter on) and the button beside it, with a chooser over
    // the tab wired to them; a choice writes the edit and calls search. The
    // screen routes F5 and Esc to the chooser while it shows. An empty label
    // reads the partner's noun + "名称：".
    static PartnerChooser *addToBar(DocumentScreen *screen, QWidget *tab, QHBoxLayout *bar, const QString &editName,
                                    std::function<void()> search, const QString &label = QString());
    // The edit of addToBar; null otherwise.
    QLineEdit *edit() const { return m_edit; }

    // Reads the partners again (when the tab is entered).
    void reload();
    // A tab's partner edit changed: boxes unchecked, shown, filtered by the
    // text (the two words count as no text).
    void showFiltered(const QString &typed);
    // The button beside the edit: boxes unchecked, no filter, shown.
    void showAll();
    // Placed below the widget (the partner edit), within the parent.
    void placeBelow(const QWidget *anchor);
    // "确定(F5)": the focused partner's name, when there is one.
    void confirm();

    // "全部供货商" / "当前供货商" (customers: "全部客户" / "当前客户").
    QString allWord() const;
    QString currentWord() const;

    DataGrid *grid;
    QCheckBox *chkAll;
    QCheckBox *chkCurrent;
    QPushButton *btnOk;
    QPushButton *btnExit;

signals:
    // The text for the partner edit; the chooser has hidden itself and the
    // tab searches.
    void chosen(const QString &text);

private:
    void uncheck();
    void choose(const QString &text);

    const DocumentKind &m_kind;
    PartnerKind m_partnerKind;
    QLineEdit *m_edit = nullptr;
};

// The partner list (suppliers, customers) of a kind's partner.
PartnerKind partnerKindOf(const DocumentKind &kind);
