#pragma once
// Operations on a pending document from the pending tab. Each is one
// transaction guarded by the pending status: a document approved meanwhile
// (by another workstation) is left alone and the refusal says so.

#include <QString>

#include "kindrules.h"

// Deletes the pending document, its header and all its lines, and logs it
// ("删除" + document name + "：" + number). Returns an empty text or the
// refusal; nothing is written then.
QString deletePendingDocument(const DocumentKind &k, const QString &number, const QString &operatorName);

struct LineDeletion {
    QString refusal;
    bool documentRemoved = false;  // it was the last line: the header went too
};
// Deletes one line of a pending document. The header follows: its totals
// (rules.refreshPendingTotals), or, when no line is left, it is deleted.
LineDeletion deletePendingLine(const DocumentKind &k, const KindRules &rules, qint64 lineId);
