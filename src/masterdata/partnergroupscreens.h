#pragma once
// The lists partners are grouped by: the supplier type editor
// TF_Ghsgl_Type and the region editor TF_Zone (both "基本资料设置", a list
// with an edit panel), the customer level list TF_Khgl_Type ("客户类型")
// with its rename dialog TF_Khgl_Type_Sele ("客户类型修改"). The partner
// dialogs open them with callerForm set to their word; created on first
// use and kept.

#include <optional>

#include "keyeddialog.h"
#include "partnergroups.h"

class DataGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Shows the regions whose code, name or pinyin code contains the typed
// text (as typed or in its stored forms); an empty text shows all.
void filterRegionGrid(DataGrid *grid, const QString &typed);

class PartnerGroupEditor : public KeyedDialog {
    Q_OBJECT
public:
    PartnerGroupEditor(PartnerGroup group, QWidget *parent = nullptr);
    void activate();
    // The name the supplier dialog named by callerForm takes after 退出
    // ("ghsgl_add", "ghsgl_modi": the type current in the list); nothing
    // after Esc, for regions and for other callers.
    std::optional<QString> handBack() const { return m_handBack; }

    QLineEdit *tKey = nullptr;  // regions only
    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExit;
    QGroupBox *panel;
    QLineEdit *tname;
    QCheckBox *chkDefault;
    QPushButton *btnPanelOk;
    QPushButton *btnPanelExit;

public slots:
    void addEntry();
    void modifyEntry();
    void deleteEntry();
    void savePanel();
    void closePanel();
    void exitEditor();

private:
    void reload();
    void filterRegions();
    PartnerGroup m_group;
    qint64 m_editedId = 0;  // 0: adding
    QString m_mode;         // "Add", "Modi", empty while browsing
    std::optional<QString> m_handBack;
};

class TF_Ghsgl_Type : public PartnerGroupEditor {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Type(QWidget *parent = nullptr) : PartnerGroupEditor(PartnerGroup::SupplierType, parent) {}
};

class TF_Zone : public PartnerGroupEditor {
    Q_OBJECT
public:
    explicit TF_Zone(QWidget *parent = nullptr) : PartnerGroupEditor(PartnerGroup::Region, parent) {}
};

class TF_Khgl_Type_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type_Sele(QWidget *parent = nullptr);
    void activate(const QString &levelSn, const QString &name);
    QLineEdit *tname;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    void save();

private:
    QString m_levelSn;
    QString m_loadedName;
};

class TF_Khgl_Type : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Type(QWidget *parent = nullptr);
    void activate();
    // The level chosen by 确定 or a double click: its code and name;
    // nothing when the list was left otherwise or the caller word is
    // neither "khgl_add" nor "khgl_modi".
    struct Choice {
        QString sn;
        QString name;
    };
    std::optional<Choice> choice() const { return m_choice; }
    // Whether a level was renamed while the list was open.
    bool renamed() const { return m_renamed; }

    DataGrid *grid;
    QPushButton *btnModify;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    void choose();
    void rename();

private:
    void reload();
    TF_Khgl_Type_Sele *m_sele = nullptr;
    std::optional<Choice> m_choice;
    bool m_renamed = false;
};
