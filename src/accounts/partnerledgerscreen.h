#pragma once
// The partner ledgers, one screen built from a parameter set
// (partnerledgerquery.h): TF_Yskgl "应收款管理" (customers) and TF_Yfkgl
// "应付款管理" (suppliers). The detail or the summary of a period, of all
// partners or one; the recalculation dialog (TF_Yskgl_Js, TF_Yfkgl_Js);
// print and export of the table shown.

#include <memory>

#include "keyeddialog.h"
#include "partnerledgerquery.h"

class DataGrid;
class PeriodBar;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace report {
class Report;
}

class PartnerLedgerScreen;

// The recalculation dialog: of the partner chosen on the screen, or of
// every partner, from the screen's start date.
class RecalcDialog : public KeyedDialog {
    Q_OBJECT
public:
    RecalcDialog(const LedgerSide &side, PartnerLedgerScreen *screen);
    // Reads the screen's partner and start date.
    void activate();
    // "确定(F5)": the question, then the recalculation; lineDialogMode
    // "1" once it is done.
    void confirm();

    QLabel *labPartner;
    QLabel *labStart;
    QPushButton *btnSave;
    QPushButton *btnExit;

private:
    const LedgerSide &m_side;
    PartnerLedgerScreen *m_screen;
};

class PartnerLedgerScreen : public KeyedDialog {
    Q_OBJECT
public:
    PartnerLedgerScreen(const LedgerSide &side, QWidget *parent = nullptr);
    const LedgerSide &side() const { return m_side; }

    // The detail of this month for all partners.
    void activate();
    void search();
    bool summaryShown() const;
    // "明细表" / "汇总表".
    void showSummary(bool summary);
    void recalculate();
    std::unique_ptr<report::Report> listReport() const;
    RecalcDialog *recalcDialog();

    PeriodBar *bar;
    QRadioButton *rDetail;
    QRadioButton *rSummary;
    QCheckBox *chkAll;
    QStackedWidget *tables;
    DataGrid *detail;
    DataGrid *summary;
    QPushButton *btnRecalc;
    QPushButton *btnPrint;
    QPushButton *btnExport;
    QPushButton *btnExit;

private:
    const LedgerSide &m_side;
    RecalcDialog *m_recalc = nullptr;
};

// Registers both ledgers under their class names.
void registerPartnerLedgers();
