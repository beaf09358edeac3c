#include "displayformats.h"

#include <QStringList>

namespace {

bool supported(int decimals) { return decimals >= 0 && decimals <= 6; }

// A full stop and the decimals' zeros; nothing for no decimals.
QString zeros(int decimals)
{
    return decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
}

}  // namespace

std::optional<QString> amountDisplayFormat(int decimals, bool hashSign)
{
    if (!supported(decimals))
        return std::nullopt;
    const QString sign = hashSign ? QStringLiteral("#") : QStringLiteral("￥");
    const QString number = QStringLiteral(",0") + zeros(decimals);
    return sign + number + QStringLiteral(";-") + sign + number;
}

std::optional<QString> amountSummaryFormat(int decimals)
{
    if (!supported(decimals))
        return std::nullopt;
    return QStringLiteral("#,0") + zeros(decimals) + QStringLiteral(";-#,0") + zeros(decimals);
}

std::optional<QString> qtyDisplayFormat(int decimals)
{
    if (!supported(decimals))
        return std::nullopt;
    // Whole quantities drop the leading "0" too, so a zero quantity shows
    // as empty text.
    if (decimals == 0)
        return QStringLiteral("#;-#");
    return QStringLiteral("#0") + zeros(decimals) + QStringLiteral(";-#") + zeros(decimals);
}
