#include "screenconfig.h"

#include "runtime.h"

QString lineDialogWord(const DocumentScreenConfig &c, LineDialogMode mode)
{
    switch (mode) {
    case LineDialogMode::EntryEdit:
        return c.modeEntryEdit;
    case LineDialogMode::EntryNew:
        return c.modeEntryNew;
    case LineDialogMode::PickerAdd:
        return c.modePickerAdd;
    case LineDialogMode::PickerEdit:
        return c.modePickerEdit;
    case LineDialogMode::PendingEdit:
        return c.modePendingEdit;
    }
    return {};
}

GridColumn docMoneyColumn(const QString &field, const QString &caption, GridColumnType type, GridSummary summary)
{
    GridColumn c = typedColumn(field, caption, type, 80, summary);
    c.visible = false;
    return c;
}

GridColumn docQtyColumn(const QString &field, const QString &caption, GridSummary summary)
{
    return typedColumn(field, caption, GridColumnType::Quantity, 70, summary);
}

GridColumn docCountedColumn(const QString &field, const QString &caption, int width)
{
    return typedColumn(field, caption, GridColumnType::Text, width, GridSummary::Count);
}

GridColumn docDateColumn(const QString &field, const QString &caption)
{
    return typedColumn(field, caption, GridColumnType::Date, 90);
}

bool moneyRight(const DocumentKind &k)
{
    return k.family == KindFamily::Sales ? runtime().salePriceRight : runtime().costPriceRight;
}

void setMoneyRight(const DocumentKind &k, bool shown)
{
    (k.family == KindFamily::Sales ? runtime().salePriceRight : runtime().costPriceRight) = shown;
}
