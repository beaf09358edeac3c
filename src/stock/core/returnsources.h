#pragma once
// The department return's source lines: the lines of approved requisitions
// a return gives back. The return's picker lists them, its line dialog
// shows one with what is left of it, several go into the basket with their
// whole rest, and a requisition's whole rest is copied into a return at
// once. A source line is on a return at most once: copies leave out the
// source lines the return holds already and name them. Every write is one
// transaction.

#include <QList>
#include <QString>
#include <optional>

#include "basket.h"
#include "decimal.h"
#include "kindrules.h"

inline const QString kReturnQtyNotPositiveText = QStringLiteral("数量不能为0，重新输入！");
inline const QString kReturnQtyAboveRestText = QStringLiteral("退回数量不能大于剩余数量！");
inline const QString kReturnSourceGoneText = QStringLiteral("该商品的领用明细已不存在，不能退回！");
inline const QString kReturnSkippedNotice = QStringLiteral(
    "下列领用明细已在当前退回单中，不能重复退回，没有添加：\r\n\r\n%1");

// One requisition line as a return sees it.
struct ReturnSource {
    qint64 id = 0;
    QString requisition;  // gl_djh of the requisition
    QString goods;
    Decimal taken;          // ly_sl
    Decimal returned;       // ly_hhsl, by approved returns
    Decimal consumed;       // ly_qxsl, declared consumed
    Decimal price;          // ly_dj
    bool approved = false;  // the requisition is approved
    // What may still be returned.
    Decimal rest() const { return taken - returned - consumed; }
};

// The requisition line of the id; none when there is no such line.
std::optional<ReturnSource> returnSource(qint64 id);
// The source line of a return line (its id2), or of one of the operator's
// basket rows (its ghs_sn); 0 when it names none.
qint64 returnLineSource(qint64 lineId);
qint64 basketRowSource(qint64 rowId, const QString &operatorName);

// A quantity to return of the source line: above 0, of a line of an
// approved requisition, not above its rest. The refusal, empty when it
// may be returned.
QString checkReturnQty(qint64 source, const Decimal &qty);

// How a source line left out of a copy is named: an SQL expression over
// the goods code and the requisition number columns given.
QString returnSourceName(const QString &goodsColumn, const QString &numberColumn);

// Several source lines into the operator's basket, each with its whole
// rest at its price, the source kept with the row. Lines no longer
// returnable are passed over. Returns how many rows were added.
int stageReturnSources(const KindRules &rules, const QList<qint64> &sources, const QString &operatorName);

// The picker's "整单退回": the rest of every returnable line of the approved
// requisition into the return (the entry tab's draft under the claimed
// number, or the pending return t.number), leaving out and naming the
// source lines the return holds already; the basket is not touched.
Basket::Copy returnWholeRequisition(const KindRules &rules, const QString &requisition, const DocTarget &t,
                                    bool pending, const QString &operatorName);

// "整单退回" of "待退回单据查询": the operator's draft lines under the
// return's number are replaced by the returnable rest of every line of the
// approved requisition (quantity ly_sl - ly_hhsl - ly_qxsl, its price, its
// source line), in one transaction. Returns the number the lines went under
// (a number another operator holds is replaced), empty when nothing was
// returnable.
QString copyRequisitionRest(const QString &requisition, const QString &shownNumber, const QString &date,
                            const QString &operatorName);
