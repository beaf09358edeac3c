#pragma once
// TF_ModiDate ("修改开单日期"): the date change of a pending transfer (DB),
// stocktaking (PD), loss (BS) or overflow (BY). It shows the number and the
// date only; a new date shows, on leaving the field, the next number of
// that date over the kind's line and header tables. A future date declined
// puts today in the field. Saving moves header and lines to the date and
// its number in one transaction (editPendingHeader), warehouse, handler and
// note as stored.
//
// How a screen uses it: its DocumentScreen::openHeaderEditor override is
//     return keptdialogs::openHeaderEditor<TF_ModiDate>(this, number);
// which creates the dialog on first use, keeps it, and returns the
// document's number after a save (empty when the operator left or the save
// was refused); the screen then reopens its pending list on that number.
// A kind with rules of its own for a new date says them in its KindRules:
// checkHeaderEdit (refusals and questions, asked before and checked again
// inside the transaction) and afterHeaderEdit (values captured for the old
// date, written inside the transaction).

#include "headereditor.h"

// No Q_OBJECT: the class adds no signal or slot to its frame's.
class TF_ModiDate : public HeaderEditor {
public:
    // mode: the opener's modiDateMode word, kept only to match the other
    // header editors' construction; rules: of DB, PD, BS or BY.
    TF_ModiDate(const QString &mode, const KindRules &rules, QWidget *parent = nullptr);
};
