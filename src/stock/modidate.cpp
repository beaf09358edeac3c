/*
 * Sets up the shared HeaderEditor to edit the date alone, with today replacing a declined date.
 */
#include "modidate.h"

namespace {
HeaderEditorConfig dateOnlyConfig()
{
    HeaderEditorConfig c;
    c.dateOnly = true;
    c.declinedDateIsToday = true;
    return c;
}
}  // namespace

TF_ModiDate::TF_ModiDate(const QString &, const KindRules &rules, QWidget *parent)
    : HeaderEditor(rules, dateOnlyConfig(), parent)
{
    setObjectName(QStringLiteral("TF_ModiDate"));
}
