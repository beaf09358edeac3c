#pragma once
// A settlement folds everything dated on or before its date into the
// carry-forward rows; a document dated there would vanish into them. Saving,
// approving, cancelling and re-dating documents into a settled period are
// refused with these texts, and so are the registrations of receivables and
// payables and the opening stock booked without a document.

#include <QString>

// The date the latest settlement settled up to ("yyyy-MM-dd", nj_year),
// empty when there was none.
QString lastSettlementDate();
// The same as a column of a select, for a read that takes it with other
// values in one statement.
QString lastSettlementColumn();

enum class SettledAction { Save, Approve, Cancel, Redate, OpeningStock };

// The refusal of the action on a document dated date (its first ten
// characters count), or "" when the date lies after the last settlement.
QString settledPeriodRefusal(const QString &date, SettledAction action);
// The same where the last settlement was read already (as
// lastSettlementColumn gives it).
QString settledPeriodRefusal(const QString &date, const QString &settledRead, SettledAction action);
