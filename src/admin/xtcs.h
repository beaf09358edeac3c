#pragma once
// The settings dialog TF_Xtcs: the company data and the system parameters
// of the logged-in account set.

#include <QMap>

#include "keyeddialog.h"
#include "settingsops.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TF_Xtcs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget *parent = nullptr);
    // Shows the company tab and fills both tabs from the database.
    void activate();
    void save();
    void restoreDefaults();

    QTabWidget *tabs;
    QLineEdit *tname;
    QLineEdit *tjc;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QSpinBox *tCbjs;
    QSpinBox *tXsws;
    QCheckBox *chkCgyh;
    QRadioButton *chkSpbh;
    QRadioButton *chkPyjm;
    QComboBox *comDjrq;
    QComboBox *comDysx;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnDefault;

    // The control of a parameter, by column (check boxes, radio buttons,
    // number fields and lists).
    QWidget *control(const QString &column) const { return m_controls.value(column); }

private:
    void fill();
    SettingValues values() const;
    QMap<QString, QWidget *> m_controls;
    QButtonGroup *m_coding;
};
