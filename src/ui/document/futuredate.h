#pragma once
// The question of a document date later than today, and the watch that
// asks it on a date field: on every change of the value (unless answered
// already); a No puts back the date the owner names (today on the entry
// tab, the document's own date in a header editor), also once more when
// the calendar closes or the field is left, and the answer is forgotten
// then. Leaving the field is a focus change of the user's: a question box
// or the calendar taking the focus is not.

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class QDateEdit;

// "您选择的日期：<date>，\r\n\r\n大于计算机的当前日期：<today>，\r\n\r\n确认继续吗？"
QString futureDateQuestion(const QDate &date, const QDate &today);

class FutureDateWatch : public QObject {
    Q_OBJECT
public:
    enum class Answer { None, Refused, Accepted };

    FutureDateWatch(QDateEdit *edit, std::function<QDate()> restoreDate);

    Answer answer() const { return m_answer; }
    // No question answered yet (the dialog's activation).
    void reset() { m_answer = Answer::None; }
signals:
    // The field was left, after a refused date was put back: the owner
    // renumbers for the date.
    void leftField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed(const QDate &date);
    void calendarClosed();
    void restore();

    QDateEdit *m_edit;
    std::function<QDate()> m_restoreDate;
    Answer m_answer = Answer::None;
};
