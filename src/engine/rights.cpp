/*
 * Answers permission questions from the right strings that jxc_role holds per module, one
 * character per position, and turns price rights into select-list text that withholds figures. The
 * role lookups query the database at each call, while the one-argument rightHeld uses the flags
 * kept in the runtime record, so the two can differ. An unknown module or a position outside the
 * string counts as denied.
 */
#include "rights.h"

#include <QDateTime>
#include <QStringList>

#include "datamodule.h"
#include "runtime.h"

namespace {
const QStringList kModules = {"cggl", "xsgl", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
constexpr int kLogNoteWidth = 200;

// With "101", position 2 reads index 1, a '0', and is denied; position 4 lies past the end and is
// denied too.
bool granted(const QString &rights, int position)
{
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}
}  // namespace

bool hasRight(const QString &module, int position) { return roleHasRight(runtime().curRoleSn, module, position); }

bool roleHasRight(const QString &roleSn, const QString &module, int position)
{
    // The module becomes a column name in the SQL text, which cannot be a bound parameter, so only
    // names from the fixed list may reach the statement.
    if (!kModules.contains(module))
        return false;
    const QString rights = getSqlValue(QStringLiteral("select %1 from jxc_role where r_sn=?").arg(module), {roleSn});
    return granted(rights, position);
}

bool userHasRight(const QString &module, int position, const QString &operatorName)
{
    if (!kModules.contains(module))
        return false;
    const QString rights = getSqlValue(
        QStringLiteral("select a.%1 from jxc_role a,jxc_admin b where a.r_sn=b.r_sn and b.a_name=?").arg(module),
        {operatorName});
    return granted(rights, position);
}

bool rightHeld(ColumnRight right, bool costRight, bool saleRight)
{
    switch (right) {
    case ColumnRight::Cost:
        return costRight;
    case ColumnRight::Sale:
        return saleRight;
    case ColumnRight::CostAndSale:
        return costRight && saleRight;
    case ColumnRight::None:
        break;
    }
    return true;
}

bool rightHeld(ColumnRight right) { return rightHeld(right, runtime().costPriceRight, runtime().salePriceRight); }

ColumnRight columnRight(const ColumnRights &rights, const QString &column)
{
    for (const auto &[field, right] : rights)
        if (field == column)
            return right;
    // An unlisted column needs no right and is therefore shown: a new price column stays visible
    // to everyone until its list names it.
    return ColumnRight::None;
}

QString figureColumn(bool shown, const QString &expression, const QString &alias)
{
    return (shown ? expression : QStringLiteral("cast(null as numeric)")) + QStringLiteral(" as ") + alias;
}

QString figureColumn(const ColumnRights &rights, bool costRight, bool saleRight, const QString &expression,
                     const QString &alias)
{
    return figureColumn(rightHeld(columnRight(rights, alias), costRight, saleRight), expression, alias);
}

PriceRights rolePriceRights()
{
    return {hasRight(QStringLiteral("qtcz"), 13), hasRight(QStringLiteral("qtcz"), 15)};
}

void writeLog(const QString &text) { writeLogAs(runtime().curOperatorName, text); }

void writeLogAs(const QString &operatorName, const QString &text)
{
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
            {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), operatorName.left(32),
             text.left(kLogNoteWidth)});
}
