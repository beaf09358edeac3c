#pragma once
// The small button beside a query tab's date range: its menu holds the
// eight presets; each sets both date pickers and asks for the search.

#include <QDate>
#include <QToolButton>
#include <functional>

#include "datepresets.h"

class QDateEdit;

class DatePresetButton : public QToolButton {
    Q_OBJECT
public:
    DatePresetButton(QDateEdit *from, QDateEdit *to, QWidget *parent = nullptr);

    // What a preset does from the menu: the range counted from today, then
    // presetChosen.
    void choose(DatePreset preset);
    // The day the presets count from; the machine's date by default.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

signals:
    void presetChosen();

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};
