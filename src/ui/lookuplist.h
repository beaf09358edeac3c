#pragma once
// The small list screens of names that other dialogs offer in their
// drop-down lists (units, colours, shelves, supplier types, regions, ...):
// a read-only grid of code and name with the buttons "增加", "删除", "确定"
// and "退出" (a double click is "确定"), and the one-field dialog that adds
// a name ("保存(F5)", "退出(Esc)"). The screens derive from these and
// supply what the buttons do.

#include <QString>

#include "keyeddialog.h"

class DataGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

struct LookupListSpec {
    QString caption;  // window title
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString order;  // "id desc", "id"
    QString codeCaption;
    QString nameCaption;
};

class LookupListDialog : public KeyedDialog {
    Q_OBJECT
public:
    LookupListDialog(const LookupListSpec &spec, QWidget *parent = nullptr);

    const LookupListSpec &spec() const { return m_spec; }
    // Reads the list again; the first row becomes the current one.
    void reload();
    QString currentCode() const;
    QString currentName() const;
    bool isEmpty() const;

    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnDelete;
    QPushButton *btnOk;
    QPushButton *btnExit;

protected:
    virtual void addEntry() = 0;
    virtual void deleteEntry() = 0;
    virtual void confirm() = 0;

    // The row of buttons, for a screen that offers more of them.
    QHBoxLayout *buttonRow;

private:
    LookupListSpec m_spec;
};

class LookupNameDialog : public KeyedDialog {
    Q_OBJECT
public:
    // label: "颜色名称：", maxLength: the characters the name may have.
    LookupNameDialog(const QString &caption, const QString &label, int maxLength, QWidget *parent = nullptr);

    QLineEdit *tname;
    QPushButton *btnSave;
    QPushButton *btnExit;

protected:
    virtual void save() = 0;
};
