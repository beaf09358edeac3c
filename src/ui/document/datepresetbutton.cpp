/*
 * Offers preset date ranges in a drop-down menu and writes the chosen one into two date edits.
 */
#include "datepresetbutton.h"

#include <QDateEdit>
#include <QMenu>

DatePresetButton::DatePresetButton(QDateEdit *from, QDateEdit *to, QWidget *parent)
    : QToolButton(parent), m_from(from), m_to(to)
{
    setArrowType(Qt::DownArrow);
    setToolTip(QStringLiteral("常用日期"));
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    for (const DatePresetItem &item : datePresets()) {
        const DatePreset preset = item.preset;
        menu->addAction(item.caption, this, [this, preset] { choose(preset); });
        if (item.endsGroup)
            menu->addSeparator();
    }
    setMenu(menu);
}

void DatePresetButton::choose(DatePreset preset)
{
    // Today is asked for at each choice, not when the menu is built.
    const DateRange range = datePresetRange(preset, m_today());
    m_from->setDate(range.from);
    m_to->setDate(range.to);
    // Emitted after both edits are set, so a listener reads the complete range.
    emit presetChosen();
}
