#pragma once
// Operations on a pending document from the pending tab. Each is one
// transaction guarded by the pending status: a document approved meanwhile
// (by another workstation) is left alone and the refusal says so.

#include <QString>

#include "kindrules.h"
#include "outcome.h"

// The refusal of a change to a document that is no longer pending.
Outcome notPending(const QString &number);

// Deletes the pending document, its header and all its lines, and logs it
// ("删除" + document name + "：" + number). Refused, nothing written, when
// it is no longer pending.
Outcome deletePendingDocument(const DocumentKind &k, const QString &number, const QString &operatorName);

struct LineDeletion {
    Outcome outcome;
    bool documentRemoved = false;  // it was the last line: the header went too
};
// Deletes one line of a pending document. The header follows: its totals
// (rules.refreshPendingTotals), or, when no line is left, it is deleted.
LineDeletion deletePendingLine(const DocumentKind &k, const KindRules &rules, qint64 lineId);
