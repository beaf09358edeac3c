#pragma once
// The department requisition (LY) and the department return (LT): two kinds
// in the tables jxc_bmlyd / jxc_bmlysp, told apart by ly_flag. A
// requisition issues goods from a warehouse to a department; a return gives
// them back against the requisition's lines (id2 names the source line,
// gl_djh2 its document). Approval posts through postStockDocument.

#include "kindrules.h"

// What the stock kinds refuse before an approval: a line whose goods item,
// or a header whose warehouse, department (kinds with one) or handler row
// is gone (the ledger rows could not be written for it). Empty when
// everything is there.
QString missingRowsRefusal(const DocumentKind &k, const QString &number);

class BmlyRules : public KindRules {
public:
    BmlyRules();

    // Pending, no stocktaking lock, every row present, then the stock of
    // the warehouse: a question with cs_kc on, else a refusal.
    CheckResult checkApproval(const QString &number) const override;
    // The lines become their own source (id2 = id) with no quantity
    // returned or consumed; one 'ly' ledger row per line, the department
    // as partner; stock out of the warehouse.
    void post(const QString &number, const Actor &actor) const override;
    // The cost of the goods item in the warehouse at the document date.
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // More than the warehouse holds: refused with cs_kc off, else asked.
    CheckResult checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    CheckResult checkScanShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const override;
    BasketCopy basketCopy() const override;
    // The header's ly_zje: the lines' total (a return's negated).
    void afterHeaderInsert(const QString &number, const HeaderValues &) const override { refreshPendingTotals(number); }
    void refreshPendingTotals(const QString &number) const override;
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
    // The goods must be in the chosen warehouse and its stock cover them.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
};

class BmthRules : public KindRules {
public:
    BmthRules();

    // Pending, no stocktaking lock, every row present; every line's source
    // requisition line still there and approved, and no source line asked
    // for more than it has left (ly_sl - ly_hhsl - ly_qxsl), summed over
    // the return's lines of that source line.
    CheckResult checkApproval(const QString &number) const override;
    // One 'lt' ledger row per line with the quantity and amount negated;
    // stock back into the warehouse; the source lines' ly_hhsl grows.
    void post(const QString &number, const Actor &actor) const override;
    // The returnable lines of approved requisitions of the target's
    // warehouse and department (ly_sl > ly_hhsl + ly_qxsl), by number and
    // goods code; the line's id as src_id, its rest as rest_sl.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    // The source line travels in the basket: ghs_sn its id, t_zp its number.
    // A source line the return holds already, or an earlier basket row,
    // is left out and named.
    BasketCopy basketCopy() const override;
    // The header's ly_zje: the lines' total (a return's negated).
    void afterHeaderInsert(const QString &number, const HeaderValues &) const override { refreshPendingTotals(number); }
    void refreshPendingTotals(const QString &number) const override;
    QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const override;
};

// "取消退回": the rest of every returnable line of an approved requisition is
// declared consumed (ly_qxsl := ly_sl - ly_hhsl, never below 0), in one
// transaction with its log line "取消退回部门领用单：<number>". False when
// the requisition is not approved or has nothing to return.
bool declareRestConsumed(const QString &requisition, const QString &operatorName);

// The filter of the requisition's line query and of the returnable
// requisitions: date range (the end day whole), key, department ("-1" or
// empty: all) and the warehouse binding (docqueries.h).
struct RequisitionFilter {
    QString from;  // "yyyy-MM-dd"
    QString to;
    QString key;
    QString department;
    QString boundOperatorSn;
};

// "综合查询": the lines of approved requisitions in the range whose number,
// note, goods code, initials or name holds the key, newest first.
SqlStatement requisitionLineQuery(const RequisitionFilter &f);
// "待退回单据查询": approved requisitions with at least one returnable line;
// zsl and hhsl sum the returnable lines, dtsl is their difference.
SqlStatement returnableRequisitions(const RequisitionFilter &f);
// The returnable lines of one requisition.
SqlStatement returnableLines(const QString &requisition);
