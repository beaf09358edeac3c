#include "screenconfig.h"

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
