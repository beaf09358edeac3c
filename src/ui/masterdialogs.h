#pragma once
// The master data dialogs that the document frame opens in the middle of a
// document: a new goods item, a new or changed partner, the handler picker
// and the department list as a chooser. They belong to the master data
// screens, which sit above the frame; that subsystem sets them at start-up,
// as it registers its screens (screens.h). Until then each asks nothing:
// no code, nothing saved, the combo as it was.

#include <QString>
#include <functional>

struct DocumentKind;
class QComboBox;
class QWidget;

namespace masterdialogs {

struct Dialogs {
    // A goods item entered for the document: its code, or empty when the
    // dialog was left without saving.
    std::function<QString(QWidget *owner)> newGoods;
    // A partner of the kind's side (supplier or customer) added: its code,
    // or empty.
    std::function<QString(QWidget *owner, const DocumentKind &kind)> newPartner;
    // The partner of the code edited: true when it was saved.
    std::function<bool(QWidget *owner, const DocumentKind &kind, const QString &code)> modifyPartner;
    // The handler picker with callerForm set to the screen's word; "确定"
    // refills the screen's handler combo and selects the chosen employee.
    std::function<void(QWidget *owner, const QString &callerWord, QComboBox *handlerCombo)> chooseHandler;
    // The department list as a chooser with callerForm set to the screen's
    // word; the combo holds the chosen department after "确定", else none.
    std::function<void(QWidget *owner, const QString &callerWord, QComboBox *deptCombo)> chooseDepartment;
};

// Sets the dialogs (all at once; an empty member is a dialog not offered).
void set(Dialogs dialogs);

QString newGoods(QWidget *owner);
QString newPartner(QWidget *owner, const DocumentKind &kind);
bool modifyPartner(QWidget *owner, const DocumentKind &kind, const QString &code);
void chooseHandler(QWidget *owner, const QString &callerWord, QComboBox *handlerCombo);
void chooseDepartment(QWidget *owner, const QString &callerWord, QComboBox *deptCombo);

}  // namespace masterdialogs
