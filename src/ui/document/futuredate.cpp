/*
 * Turns a date edit's change signal and two event filters into one small state, m_answer.
 * changed() asks and records the reply; calendarClosed() and the focus-out branch of eventFilter()
 * end the round by setting it back to None. While a reply is held, further changes pass unasked,
 * which is what lets restore() set the date from inside the change handler.
 */
#include "futuredate.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>

#include "messages.h"

namespace {
// Year-first text sorts like the calendar, so changed() can compare strings: "2024-12-31" comes
// before "2025-01-01". An invalid date gives empty text, which sorts first and raises no question.
QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Calls back when the calendar drop-down hides.
class HideWatch : public QObject {
public:
    HideWatch(QObject *parent, std::function<void()> onHide) : QObject(parent), m_onHide(std::move(onHide)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};
}  // namespace

QString futureDateQuestion(const QDate &date, const QDate &today)
{
    const QString blank = QStringLiteral("\r\n\r\n");
    return QStringLiteral("您选择的日期：") + dayText(date) + QStringLiteral("，") + blank +
           QStringLiteral("大于计算机的当前日期：") + dayText(today) + QStringLiteral("，") + blank +
           QStringLiteral("确认继续吗？");
}

FutureDateWatch::FutureDateWatch(QDateEdit *edit, std::function<QDate()> restoreDate)
    : QObject(edit), m_edit(edit), m_restoreDate(std::move(restoreDate))
{
    connect(edit, &QDateEdit::dateChanged, this, &FutureDateWatch::changed);
    edit->installEventFilter(this);
    // calendarWidget() is null while the edit has no calendar popup, so the popup must be switched
    // on before the watch is built.
    if (QCalendarWidget *calendar = edit->calendarWidget())
        calendar->installEventFilter(new HideWatch(this, [this] { calendarClosed(); }));
}

void FutureDateWatch::changed(const QDate &date)
{
    if (m_answer != Answer::None)
        return;
    const QDate today = QDate::currentDate();
    if (dayText(date) <= dayText(today))
        return;
    if (messages::ask(futureDateQuestion(date, today))) {
        m_answer = Answer::Accepted;
    } else {
        m_answer = Answer::Refused;
        restore();
    }
}

void FutureDateWatch::calendarClosed()
{
    // The date goes back while the answer is still Refused; with None set first, the restored date
    // could itself raise the question.
    if (m_answer == Answer::Refused)
        restore();
    m_answer = Answer::None;
}

bool FutureDateWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (m_answer == Answer::Refused)
                restore();
            m_answer = Answer::None;
            emit leftField();
        }
    }
    return QObject::eventFilter(watched, event);
}

// The change this makes asks nothing: the answer is "refused" meanwhile.
void FutureDateWatch::restore() { m_edit->setDate(m_restoreDate()); }
