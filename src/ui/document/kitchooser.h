#pragma once
// The kit chooser TF_Spxs_Clsele ("商品套料选择"): one composite goods item
// and the number of sets to issue, with the product's components, their
// quantities per set and their stock. The requisition screen and the sales
// screen open it ("材料套料领用(F3)", "材料套料出库(F3)") and turn the answer
// into their lines (kitlines.h). One instance for the run, shared by both;
// lineDialogMode says who opened it ("bmly" shows the cost price, any other
// the preset sale price).

#include <QString>
#include <optional>

#include "decimal.h"
#include "keyeddialog.h"
#include "kitlines.h"

class CurrencyEdit;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Spxs_Clsele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Clsele(QWidget *parent = nullptr);

    // Every showing: labels emptied, one set, the price column of the
    // caller's mode, the products reloaded with the first one chosen. The
    // search key and its filter of the last use stay.
    void activate();

    QLabel *gsn;        // the chosen product's code
    QLabel *gname;      // and name
    CurrencyEdit *tsl;  // sets
    QLineEdit *tkey;
    DataGrid *gridGoods;
    DataGrid *gridPlxx;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    // The focused product into the labels, its components below.
    void setPlxx();
    // Checks the product's stock and the sets; sets dialogResult "ok" and
    // closes, or shows the refusal and stays.
    void confirm();
    void filterGoods();
};

// The chooser of the run, created on first use.
TF_Spxs_Clsele *kitChooser(QWidget *owner);

struct KitChoice {
    QString product;
    QString name;
    Decimal sets;
};

// As a caller opens the chooser: dialogResult emptied, lineDialogMode set
// to the mode while it is shown; the choice when it was confirmed.
std::optional<KitChoice> chooseKit(QWidget *owner, const QString &mode);

// The kit command of a document screen: the chooser in the kind's screen
// word, the components' stock question, then the kit's lines in place of
// the operator's drafts under the shown number. Nothing when the chooser
// was cancelled or the question answered No.
std::optional<KitLines> runKitCommand(QWidget *owner, const DocumentKind &kind, const QString &operatorName,
                                      const DocTarget &target);
