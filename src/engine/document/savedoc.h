#pragma once
// Saving the drafts of the entry tab as a pending document.
//
// The screen first asks saveRefusal (nothing is written), then its
// confirmation, then calls saveDocument. Approving on save is a second
// operation: approveDocument (approval.h) re-checks in its own transaction,
// and a refusal there leaves the saved document pending.

#include <QString>

#include "kindrules.h"

// The refusal of a save, in the order the entry tab checks: no draft line,
// no partner (partner kinds), no handler, no warehouse, no department
// (department kinds), a draft quantity the kind forbids, then the kind's
// own checks; empty when the save may
// go on. A partner name typed without choosing resolves to the one enabled
// partner of that name, written into values.partner; none or several are
// refused like an empty field.
QString saveRefusal(const DocumentKind &k, const KindRules &rules, const QString &number, HeaderValues &values);
// The same with the kind's questions (a stock shortage the parameters
// allow), which the screen asks before its confirmation; a No ends the save.
CheckResult saveCheck(const DocumentKind &k, const KindRules &rules, const QString &number, HeaderValues &values);

// Saves the operator's drafts of the number in one transaction: the final
// number (a fresh one when the number was made for another date, a header
// carries it or another operator's line sits under it, the operator's
// drafts moving there), the header row, the kind's afterHeaderInsert, the
// log line of a pending save. Returns the final number. Throws DbError, with
// nothing written, when there is no draft line, a line holds a quantity the
// kind forbids or a statement fails.
QString saveDocument(const DocumentKind &k, const KindRules &rules, const QString &number, const HeaderValues &values);
