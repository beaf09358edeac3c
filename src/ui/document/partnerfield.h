#pragma once
// The partner of the entry tab: what the save stores as partner, and the
// panel some kinds choose it from. The base class is the field of a kind
// without partner; the supplier field is the purchase kinds' edit with
// its inline supplier panel.

#include <QWidget>

#include "kindrules.h"

class DataGrid;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

class PartnerField : public QWidget {
    Q_OBJECT
public:
    explicit PartnerField(QWidget *parent = nullptr);

    // The reset: the kind's default partner, the panel hidden.
    virtual void reset() {}
    // The partner a save stores (key and the text shown) into the values.
    virtual void fill(HeaderValues &) const {}
    // Takes a partner as if chosen (a document copied from another one).
    virtual void choose(const QString &, const QString &) {}

    // The panel's keys while it is shown: F5 confirms, F8 adds, F9
    // modifies, Esc hides it.
    virtual bool panelVisible() const { return false; }
    virtual void confirmPanel() {}
    virtual void addInPanel() {}
    virtual void modifyInPanel() {}
    virtual void hidePanel() {}
};

// The supplier (or customer) edit with its button and the panel of the
// kind's partners: typing in the edit shows the panel filtered by the text,
// the button shows it whole; "确定(F5)" or a double-click takes the focused
// partner. Only a chosen partner is remembered as chosen (curGhsSn or
// curKhSn): a name typed without choosing is resolved by the save (an
// enabled partner of exactly that name) or refused.
class SupplierField : public PartnerField {
    Q_OBJECT
public:
    // The partners of the kind's partner table (suppliers or customers);
    // the panel floats over panelHost (the entry tab), below the edit.
    SupplierField(const DocumentKind &kind, QWidget *panelHost, QWidget *parent = nullptr);

    void reset() override;
    void fill(HeaderValues &values) const override;
    void choose(const QString &key, const QString &name) override;
    bool panelVisible() const override;
    void confirmPanel() override;
    void addInPanel() override;
    void modifyInPanel() override;
    void hidePanel() override;

    QString text() const;
    // The partner last chosen (or the default one of the reset).
    QString chosen() const { return m_chosen; }
    // Shows the panel filtered by the key ("" shows every supplier).
    void showPanel(const QString &key);
    // The panel's grid, filtered by the key on name, pinyin code, code,
    // telephone and address.
    void filter(const QString &key);

    QLineEdit *edit;
    QToolButton *btnPanel;
    QFrame *panel;
    QLineEdit *tkey;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnOk;
    QPushButton *btnExit;
    DataGrid *grid;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload(const QString &locateCode = QString());
    void placePanel();
    // A column of the partner table by its suffix ("sn", "name", ...).
    QString column(const char *suffix) const;
    // The chosen partner as the shared current supplier or customer.
    void remember();

    const DocumentKind &m_kind;
    QWidget *m_host;
    QString m_chosen;
    QString m_prefix;
    bool m_customer = false;
};

// The department combo of the production and requisition kinds: every
// department, then "添加新部门..." which opens the department list (with
// callerForm the kind's word); the list leaves the new department chosen.
class DepartmentField : public PartnerField {
    Q_OBJECT
public:
    DepartmentField(const DocumentKind &kind, QWidget *parent = nullptr);

    // Refilled, the first department chosen.
    void reset() override;
    void fill(HeaderValues &values) const override;

    QComboBox *combo;

private:
    void chosen(int index);
    const DocumentKind &m_kind;
};

// The receiving warehouse of a transfer: the warehouses the operator may
// use, the second of them chosen at the reset (the first is the issuing
// warehouse's default).
class SecondWarehouseField : public PartnerField {
    Q_OBJECT
public:
    explicit SecondWarehouseField(QWidget *parent = nullptr);

    void reset() override;
    void fill(HeaderValues &values) const override;

    QComboBox *combo;
};
