#include "errorhandler.h"

#include "dberror.h"
#include "messages.h"
#include "operatorsession.h"

ErrorVerdict judgeException(const std::exception &e)
{
    // The server's problem and what to do about it, kept as written: it
    // names the host, which may be a folder whose case counts.
    if (const auto *server = dynamic_cast<const StartupServerError *>(&e))
        return {messages::kNoticeTitle, server->message() + QStringLiteral("\r\n\r\n系统将退出！"), true};
    // Another program of the operator holds the session now: nothing more
    // may be written from here.
    if (const auto *taken = dynamic_cast<const SessionTakenError *>(&e))
        return {messages::kNoticeTitle, taken->message(), true};
    if (dynamic_cast<const StartupDatabaseError *>(&e))
        return {messages::kNoticeTitle, QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"), true};
    QString text;
    if (const auto *d = dynamic_cast<const DbError *>(&e))
        text = d->message();
    else
        text = QString::fromUtf8(e.what());
    return {messages::kNoticeTitle, text.toLower(), false};
}

ErrorVerdict judgeUnknownException() { return {messages::kNoticeTitle, QStringLiteral("unknown error"), false}; }

bool ApplicationEvents1Exception(const std::exception &e)
{
    const ErrorVerdict v = judgeException(e);
    messages::notice(v.text, v.title, messages::Icon::None);
    return v.fatal;
}
