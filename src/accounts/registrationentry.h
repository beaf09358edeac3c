#pragma once
// The entry dialog of the registration lists (TF_Yskdj_Sele,
// TF_Ysksk_Sele, TF_Yfkdj_Sele, TF_Yfkfk_Sele): one registration, receipt
// or payment of one partner. lineDialogMode says "add" or "modi"; a saved
// new entry leaves its number there.

#include <QString>

#include "keyeddialog.h"
#include "registrations.h"

class CurrencyEdit;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the list hands the dialog: the partner, and the focused entry when
// modifying.
struct EntryContext {
    QString partner;  // code
    QString partnerName;
    qint64 id = 0;  // the entry modified
    QString number;
    QString date;
    Decimal amount;
    QString note;
};

class RegistrationEntryDialog : public KeyedDialog {
    Q_OBJECT
public:
    RegistrationEntryDialog(const RegistrationScreen &screen, QWidget *parent = nullptr);
    // The activation, by lineDialogMode.
    void activate(const EntryContext &context);
    // "确定(F5)".
    void save();

    QGroupBox *group;
    QLabel *labNumber;
    QDateEdit *dateCg;
    QLabel *labPartner;
    QLabel *labBalance;
    CurrencyEdit *tAmount;
    QLineEdit *tNote;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    void dateChanged();

    const RegistrationScreen &m_screen;
    EntryContext m_context;
    bool m_adding = true;
};
