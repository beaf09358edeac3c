#pragma once
// The header editor of a pending document ("修改开单日期"): date, warehouse,
// partner (supplier, customer or department), handler and, where the family
// has it, the note. A new date shows the number it will give on leaving the
// field; saving moves header and lines in one transaction
// (editPendingHeader) after the kind's checks (KindRules::checkHeaderEdit).
// The four families differ only in this configuration and that hook; a
// kind's editor (TF_ModiDateJh) is this frame with its words. Created on
// first use and kept; load() before every exec().

#include <QDate>

#include "headeredit.h"
#include "keyeddialog.h"
#include "kindrules.h"

class FutureDateWatch;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

struct HeaderEditorConfig {
    QString caption = QStringLiteral("修改开单日期");
    QString warehouseLabel = QStringLiteral("进货仓库：");
    QString partnerLabel = QStringLiteral("供货商名称：");
    QString handlerLabel = QStringLiteral("经办人：");
    // The partner combo: table, shown and key column, condition ("where ...").
    QString partnerTable = QStringLiteral("jxc_ghsxx");
    QString partnerDisplay = QStringLiteral("ghs_name");
    QString partnerKey = QStringLiteral("ghs_sn");
    QString partnerCondition = QStringLiteral("where ghs_forbid=0");
    QString handlerCondition = QStringLiteral("where u_jy=0 and  u_cg<>0");
    // Combos whose stored value is no longer listed fall back to their
    // first item (warehouse and partner of the purchase documents); the
    // handler never does: saving without one is refused.
    bool warehouseFallsBack = true;
    bool partnerFallsBack = true;
    // A partner no longer listed (a customer since forbidden) stays the
    // document's: it is offered as it is, chosen, besides the listed ones.
    bool keepsUnlistedPartner = false;
    QString noteLabel;  // empty: the family edits no note
    // Only the number and the date are shown and changed: warehouse,
    // partner, handler and note keep their stored values (the date change
    // of transfers, stocktakings, losses and overflows).
    bool dateOnly = false;
    // A declined future date puts today in the field instead of the
    // document's own date.
    bool declinedDateIsToday = false;
};

class HeaderEditor : public KeyedDialog {
    Q_OBJECT
public:
    HeaderEditor(const KindRules &rules, HeaderEditorConfig config, QWidget *parent = nullptr);

    // The activation: fills the editor from the pending document. False
    // (with the reason shown) when it is no longer pending.
    bool load(const QString &number);
    // After exec(): the document's number when saved (a new date gives a
    // new one), empty when not saved.
    QString savedNumber() const { return m_saved; }

    QLabel *lblNumber;
    QDateEdit *dateCg;
    QComboBox *comCk;
    QComboBox *comPartner;
    QComboBox *comHandler;
    QLineEdit *tNote = nullptr;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    // "保存(F5)".
    void save();

private:
    // Leaving the date field (a refused date is already put back): the
    // label shows the number the date gives.
    void dateLeft();
    QString dateText() const;

    const KindRules &m_rules;
    HeaderEditorConfig m_config;
    FutureDateWatch *m_future;
    QString m_startNumber;
    QString m_startDate;
    QString m_saved;
    DocumentHeader m_stored;  // the header as loaded, for dateOnly
};
