#pragma once
// Every notice and question of the program goes through here, so that tests
// can answer the questions from a script and read every text that was shown.

#include <QList>
#include <QString>

namespace messages {

inline const QString kNoticeTitle = QStringLiteral("系统提示");
inline const QString kQuestionTitle = QStringLiteral("信息提醒");

enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Yes, No, Cancel };

void notice(const QString &text, const QString &title = kNoticeTitle, Icon icon = Icon::Information);
void warning(const QString &text, const QString &title = kNoticeTitle);
// Something the user asked for did not happen (a file not written, a backup
// that failed): shown with the error icon.
void error(const QString &text, const QString &title = kNoticeTitle);
// A Yes/No question (Yes/No/Cancel with withCancel).
Answer question(const QString &text, const QString &title = kQuestionTitle, bool withCancel = false);
inline bool ask(const QString &text, const QString &title = kQuestionTitle)
{
    return question(text, title) == Answer::Yes;
}

struct Shown {
    QString title;
    QString text;
    bool isQuestion = false;
    Answer answer = Answer::Ok;
    Icon icon = Icon::Question;
};

// While a Script lives, nothing is shown on screen: notices are recorded and
// questions take the scripted answers in order (No when the script has run
// out, recorded as unanswered).
class Script {
public:
    Script();
    ~Script();
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    Script &answer(Answer a);
    const QList<Shown> &shown() const;
    QStringList texts() const;
    QString lastText() const;
    int unanswered() const;
    void clear();
};

}  // namespace messages
