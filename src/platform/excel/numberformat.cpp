#include "numberformat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "excelreader.h"

namespace excel::detail {

Shown builtinFormat(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 || id == 58)
        return Shown::Date;
    if (id == 22)
        return Shown::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return Shown::Time;
    return Shown::Number;
}

namespace {

// A format whose sections are nothing but the quoted words TRUE and FALSE
// shows a truth value: LibreOffice gives the results of comparisons and
// logical functions that format instead of a boolean type.
bool isBooleanFormat(const QString &code)
{
    const QStringList sections = code.split(QLatin1Char(';'));
    if (sections.size() < 2 || sections.size() > 3)
        return false;
    auto literal = [](QString s) {
        s = s.trimmed();
        if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
            s = s.mid(1, s.size() - 2);
        return s.toUpper();
    };
    // Positive and negative numbers are true, zero (the last section) false.
    for (qsizetype i = 0; i + 1 < sections.size(); ++i)
        if (literal(sections[i]) != QLatin1String("TRUE"))
            return false;
    return literal(sections.last()) == QLatin1String("FALSE");
}

}  // namespace

// Whether a number format shows a date or a time: the letters of its first
// section, outside quoted literals, escapes and bracketed codes.
Shown customFormat(const QString &code)
{
    if (isBooleanFormat(code))
        return Shown::Boolean;
    QString lower = code.toLower();
    if (lower.contains(QLatin1String("general")))
        return Shown::Number;
    bool date = false, time = false, month = false;
    lower.replace(QLatin1String("am/pm"), QLatin1String("h")).replace(QLatin1String("a/p"), QLatin1String("h"));
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar ch = lower[i];
        if (ch == QLatin1Char(';'))
            break;
        if (ch == QLatin1Char('"')) {
            i = lower.indexOf(QLatin1Char('"'), i + 1);
            if (i < 0)
                break;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype end = lower.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            // Elapsed time: [h], [mm], [ss].
            const QString inner = lower.mid(i + 1, end - i - 1);
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size()) &&
                (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') || inner[0] == QLatin1Char('s')))
                time = true;
            i = end;
        } else if (ch == QLatin1Char('y') || ch == QLatin1Char('d')) {
            date = true;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('s')) {
            time = true;
        } else if (ch == QLatin1Char('m')) {
            month = true;
        }
    }
    if (month && !time)
        date = true;
    if (date && time)
        return Shown::DateTime;
    if (date)
        return Shown::Date;
    if (time)
        return Shown::Time;
    return Shown::Number;
}

// A date serial as the workbook stores it: days since the epoch of its date
// system, the fraction being the time of day.
QString numberCellText(double value, Shown shown, bool date1904)
{
    if (shown == Shown::Boolean && std::isfinite(value))
        return booleanText(value != 0);
    if (shown == Shown::Number || shown == Shown::Boolean || !std::isfinite(value) || value < 0 || value > 2958466)
        return numberText(value);
    // The 1900 system counts the non-existent 29 February 1900, so serials
    // from 61 on are one day ahead of a plain count from 31 December 1899.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : (value >= 61 ? QDate(1899, 12, 30) : QDate(1899, 12, 31));
    const qint64 seconds = std::llround(value * 86400.0);
    const QDateTime at(epoch.addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
    switch (shown) {
    case Shown::Date:
        return at.toString(QStringLiteral("yyyy-MM-dd"));
    case Shown::DateTime:
        return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Shown::Time:
        return at.toString(QStringLiteral("hh:mm:ss"));
    case Shown::Number:
    case Shown::Boolean:
        break;
    }
    return numberText(value);
}

}  // namespace excel::detail
