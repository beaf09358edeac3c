#pragma once
// The header of a pending document as its dialogs show it, and the header
// editor's write: a new date, warehouse, partner (or department), handler
// and, where the family has it, note. A new date gives the document the
// next number of that date; header and every line (also lines that other
// operators added on the pending tab) move to it in one transaction.

#include <QString>
#include <QStringList>
#include <optional>

#include "decimal.h"
#include "kindrules.h"
#include "outcome.h"

// A document's header as the approval dialog and the header editor show
// it. Amounts are as the document means them (a return's stored negative
// totals read positive).
struct DocumentHeader {
    bool found = false;
    bool pending = false;
    QString number;
    QString date;  // "yyyy-MM-dd"
    QString warehouse;
    QString partner;  // partner or department key
    QString partnerName;
    QString handler;
    QString handlerName;
    QString warehouseName;
    QString operatorName;
    QString note;
    Decimal due;
    Decimal paid;
    int settlementMode = 1;
};
DocumentHeader readDocumentHeader(const DocumentKind &k, const QString &number);

// What the header editor saves.
struct HeaderEdit {
    QString number;     // the document as it was when the editor opened
    QString date;       // "yyyy-MM-dd"
    QString warehouse;  // keys; empty: nothing chosen
    QString partner;    // partner or department
    QString handler;
    std::optional<QString> note;  // families that edit the note: as typed
};

// The kind's checks of a header edit. A refusal stops the save; the
// questions are asked in order and a No stops it. closesEditor: after such
// a stop the editor closes instead of staying open for another choice.
struct HeaderEditCheck : CheckResult {
    bool closesEditor = false;
};

// The check of a kind that takes stock out of the chosen warehouse (CT, LY,
// ST): every goods item of the document must have a stock row there
// ("当前仓库中不存在商品：“…”，不能更换仓库！", the editor stays open), and
// the stock must cover the document (checkNegativeStock: a question with
// cs_kc on, else a refusal). stockClosesEditor: a stock refusal or a No
// closes the editor.
HeaderEditCheck warehouseStockCheck(const DocumentKind &k, const QString &number, const QString &warehouse,
                                    bool stockClosesEditor);
// Only the first half: every goods item must have a stock row in the
// chosen warehouse (a customer return, which adds stock, tests no more).
HeaderEditCheck warehouseRowsCheck(const DocumentKind &k, const QString &number, const QString &warehouse);

// The number the editor shows for a date: the document's own for its own
// date, otherwise the larger of the next numbers of that date over the
// line and the header table. A proposal: the save takes it again.
QString headerEditNumber(const DocumentKind &k, const QString &number, const QString &ownDate, const QString &date);

// The refusal of an edit without a selection (a handler since disabled, a
// warehouse outside the operator's binding), or empty.
QString headerEditRefusal(const DocumentKind &k, const HeaderEdit &e);

struct HeaderEditResult {
    QString number;  // the document's number afterwards; empty when refused
    Outcome outcome;
};

// The edit in one transaction: refused without a selection, when the
// document is no longer pending, or by the kind's check (its refusal; the
// questions are the caller's to ask before). A new date takes the next
// number of that date over lines and headers; header and all lines move.
HeaderEditResult editPendingHeader(const DocumentKind &k, const KindRules &rules, const HeaderEdit &e);
