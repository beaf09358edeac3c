#pragma once
// The add and modify dialogs of suppliers (TF_Ghsgl_Add "添加供货商",
// TF_Ghsgl_Modi "修改供货商") and customers (TF_Khgl_Add "增加客户",
// TF_Khgl_Modi "修改客户"): one layout, with a region panel that the region
// button shows. Created on first use and kept (partnercommands.h); the
// opener calls activate() before exec().

#include "keyeddialog.h"
#include "partnerops.h"

class CurrencyEdit;
class DataGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class PartnerEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    PartnerEditDialog(PartnerKind kind, bool adding, QWidget *parent = nullptr);

    PartnerKind kind() const { return m_kind; }
    bool adding() const { return m_adding; }
    // The code of the partner saved last (the new one after an add).
    QString savedCode() const { return m_savedCode; }

    QLineEdit *tname;
    QComboBox *comType;
    QPushButton *btnType;
    QLineEdit *tZone;
    QPushButton *btnZone;
    QLineEdit *tlxr;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QPlainTextEdit *tnote;
    QLabel *lblOpening;
    CurrencyEdit *tOpening;
    QLabel *lblOpeningNote;
    QCheckBox *chkDefault;
    QCheckBox *chkForbid;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The region panel.
    QGroupBox *zonePanel;
    DataGrid *zoneGrid;
    QPushButton *btnZoneAdd;
    QPushButton *btnZoneOk;
    QPushButton *btnZoneExit;

public slots:
    void save();
    void showZonePanel();
    void pickZone();
    void hideZonePanel();
    void openZoneEditor();
    void openTypeList();

protected:
    // The type or level list, refilled; nothing selected.
    void fillTypes();
    // Selects the supplier type by name / the customer level by code; a
    // name or level that is no longer in the list is added to it, so that
    // saving keeps it.
    void selectType(const QString &group, const QString &groupName);
    void clearFields();
    void reloadZones();
    PartnerInput input() const;
    // The word of callerForm while this dialog opens a list.
    QString callerWord() const;

    PartnerKind m_kind;
    bool m_adding;
    QString m_code;  // the partner being modified
    qint64 m_id = 0;
    Decimal m_loadedOpening;
    QString m_savedCode;
};

class TF_Ghsgl_Add : public PartnerEditDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(QWidget *parent = nullptr) : PartnerEditDialog(PartnerKind::Supplier, true, parent) {}
    void activate();
};

class TF_Khgl_Add : public PartnerEditDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(QWidget *parent = nullptr) : PartnerEditDialog(PartnerKind::Customer, true, parent) {}
    void activate();
};

// The modify dialogs load the partner of a code; false when there is none.
class PartnerModifyDialog : public PartnerEditDialog {
    Q_OBJECT
public:
    PartnerModifyDialog(PartnerKind kind, QWidget *parent) : PartnerEditDialog(kind, false, parent) {}
    bool activate(const QString &code);
};

class TF_Ghsgl_Modi : public PartnerModifyDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(QWidget *parent = nullptr) : PartnerModifyDialog(PartnerKind::Supplier, parent) {}
};

class TF_Khgl_Modi : public PartnerModifyDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(QWidget *parent = nullptr) : PartnerModifyDialog(PartnerKind::Customer, parent) {}
};
