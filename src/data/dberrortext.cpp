#include "dberrortext.h"

#include <QRegularExpression>

#include "schema_decl.h"

QString widthCheckName(const QString &table, const QString &column)
{
    return QStringLiteral("len_%1_%2").arg(table, column);
}

QString describeDbError(const QSqlError &error, const QString &sql)
{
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
    return text.trimmed();
}
