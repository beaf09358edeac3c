/*
 * Builds the notice text; for 25 rows it lists twenty, and the closing line gives the total 25,
 * not the five left out.
 */
#include "rowsnote.h"

QString namedRowsNote(const QString &caption, const QStringList &rows)
{
    if (rows.isEmpty())
        return QString();
    constexpr int kShown = 20;
    QString text = QStringLiteral("\r\n\r\n") + caption.arg(rows.size());
    for (const QString &row : rows.mid(0, kShown))
        text += QStringLiteral("\r\n") + row;
    if (rows.size() > kShown)
        text += QStringLiteral("\r\n……等%1条").arg(rows.size());
    return text;
}
