#pragma once
// The search bar the receivable and payable screens share: the period
// (two dates and the preset menu), the partner's name with the panel of
// partners that typing opens, and "查询(F2)". A partner chosen in the
// panel filters the screen until the name field is emptied; typing alone
// does not change the choice.

#include <QFrame>
#include <QString>
#include <functional>

#include "partnertables.h"
#include "runtime.h"

class DataGrid;
class DatePresetButton;
class KeyedDialog;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

// The panel of partners, floating over the screen below the name field.
class PartnerPanel : public QFrame {
    Q_OBJECT
public:
    PartnerPanel(PartnerKind kind, QWidget *parent);
    void reload();
    // Shown, filtered by the text ("" shows every partner).
    void showFiltered(const QString &text, const QWidget *below);
    // "确定(F5)": the focused partner, when there is one.
    void confirm();

    DataGrid *grid;
    QPushButton *btnOk;
    QPushButton *btnExit;

signals:
    void chosen(const QString &code, const QString &name);

private:
    PartnerKind m_kind;
};

class PeriodBar : public QObject {
    Q_OBJECT
public:
    // The bar's widgets go into row; the panel floats over the screen.
    // The chosen partner's code is also kept in the runtime field given
    // (curKhSn, curGhsSn) for the screen's dialogs.
    PeriodBar(KeyedDialog *screen, QHBoxLayout *row, PartnerKind kind, QString Runtime::*chosenField);

    // This month up to today, no partner, the panel hidden and reloaded.
    void reset();
    QString from() const;  // "yyyy-MM-dd"
    QString to() const;
    // The partner's code when the name field is not empty, else "".
    QString partner() const;
    QString partnerName() const;
    // The screen's keys, wherever the focus is: while the panel shows,
    // F5 takes the focused partner and Esc hides the panel, nothing else
    // acts; otherwise F2 runs the search and Esc closes the screen.
    void bindKeys(KeyedDialog *screen, std::function<void()> search);

    QDateEdit *dateFrom;
    QDateEdit *dateTo;
    DatePresetButton *presets;
    QLineEdit *tName;
    QToolButton *btnSele;
    QPushButton *btnSearch;
    PartnerPanel *panel;

signals:
    void searchRequested();

private:
    QString Runtime::*m_field;
};
