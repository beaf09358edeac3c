#include "dberrortext.h"

#include <QRegularExpression>

#include "dialect.h"
#include "numberrange.h"
#include "schema_decl.h"

QString widthCheckName(const QString &table, const QString &column)
{
    return QStringLiteral("len_%1_%2").arg(table, column);
}

QString busyText() { return QStringLiteral("另一台工作站正在保存数据，本次操作没有执行。请稍等片刻后再试一次。"); }

QString connectionLostText(bool insideTransaction)
{
    if (insideTransaction)
        return QStringLiteral("与数据库服务器的连接中断了，本次操作没有完成，所做的修改已全部撤销。\r\n"
                              "请再试一次：程序会重新连接服务器。");
    return QStringLiteral("与数据库服务器的连接中断了，本次操作没有完成。\r\n请再试一次：程序会重新连接服务器。");
}

QString connectionLostAtCommitText()
{
    return QStringLiteral("保存时与数据库服务器的连接中断了，无法确定本次操作是否已经保存。\r\n"
                          "请重新查看相关单据或资料，确认后再决定是否重做。");
}

QString serverUnreachableText(const QString &host, int port)
{
    return QStringLiteral("无法连接数据库服务器 %1（端口 %2），它是在 data/server.ini 中设置的。\r\n\r\n"
                          "请确认服务器已开机、数据库服务已启动、本机与服务器之间的网络畅通；"
                          "服务器的地址或端口改变了时，请改正 data/server.ini 中的 host 和 port。")
        .arg(host)
        .arg(port);
}

QString serverNotReadyText(const QString &host, int port)
{
    return QStringLiteral("数据库服务器 %1（端口 %2）正在启动或关闭，暂时不接受连接。\r\n\r\n请稍等片刻后再试一次。")
        .arg(host)
        .arg(port);
}

QString serverRefusedText(const QString &host, int port, const QString &database, const QString &why)
{
    return QStringLiteral("数据库服务器 %1（端口 %2）拒绝打开数据库“%3”：%4\r\n\r\n"
                          "请检查 data/server.ini 中的 user、password 和 database 设置，"
                          "并确认该数据库已在服务器上建立。")
        .arg(host)
        .arg(port)
        .arg(database, why);
}

QString dbFailureText(const QString &databaseText)
{
    // The database's own words are English (or whatever its installation
    // speaks): the user reads first what happened in ours.
    const QString text = databaseText.trimmed();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x2e80)
        return text;
    return QStringLiteral("数据库报告了错误，本次操作没有完成。\r\n数据库的说明：%1").arg(text);
}

QString describeDbError(const QSqlError &error, const QString &sql)
{
    // A lock not granted in time: the server's lock_not_available, SQLite's
    // "database is locked" (busy) after its busy timeout.
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String("55P03") || code == QLatin1String("5"))
        return busyText();
    // A number beyond the server's numeric(28,6), or a sum of SQLite's
    // whole numbers beyond 64 bits.
    if (code == QLatin1String("22003"))
        return db::numberRangeRefusal(QString(), Decimal::largest(), db::Dialect::Postgres);
    if (error.databaseText().contains(QLatin1String("integer overflow")))
        return db::numberRangeRefusal(QString(), Decimal::largest(), db::Dialect::Sqlite);
    // The database's own words; Qt's driver text ("Unable to fetch row")
    // adds nothing the user can act on.
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The server's report: "ERROR:  the message", lines of context and the
    // error code in brackets; the message alone is what the user reads.
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s+"));
    if (severity.match(text).hasMatch()) {
        text.remove(severity);
        text = text.section(QLatin1Char('\n'), 0, 0);
        static const QRegularExpression code(QStringLiteral("\\([0-9A-Z]{5}\\)$"));
        text.remove(code);
    }
    static const QRegularExpression check(QStringLiteral("\\blen_(jxc_[A-Za-z0-9_]+)"));
    const auto m = check.match(text);
    if (m.hasMatch()) {
        // Table and column names both hold underscores: find the longest
        // declared table name that the check's name starts with.
        const QString rest = m.captured(1);
        for (int cut = rest.size() - 1; cut > 0; --cut) {
            if (rest.at(cut) != '_')
                continue;
            const schema::Table *t = schema::findTable(rest.left(cut));
            if (!t)
                continue;
            const QString column = rest.mid(cut + 1);
            for (const schema::Column &c : t->columns) {
                if (column == QLatin1String(c.name))
                    return QStringLiteral("“%1”的内容超过了%2个字符，不能保存！").arg(column).arg(c.width);
            }
        }
    }
    Q_UNUSED(sql);
    return dbFailureText(text);
}
