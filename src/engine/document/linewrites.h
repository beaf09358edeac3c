#pragma once
// What a line dialog reads and writes: the values the operator typed, the
// goods item it shows, and the lines it creates or changes (a new draft line
// under the claimed number, the operator's own draft line, a line of a
// pending document with the header's totals). Each write is one
// transaction; a pending document approved meanwhile is left alone.

#include <QString>
#include <optional>

#include "decimal.h"
#include "numberrange.h"
#include "kindrules.h"
#include "outcome.h"

inline const QString kZeroQtyText = QStringLiteral("数量不能为0！");
inline const QString kQtyNotNumberText = QStringLiteral("数量必须是数字！");
inline const QString kPriceNotNumberText = QStringLiteral("单价必须是数字！");
inline const QString kAmountNotNumberText = QStringLiteral("金额必须是数字！");
inline const QString kLineGoneText = QStringLiteral("该商品已经不在当前单据中，请重新选择！");

// Quantity, unit price, amount and note of one line, and the kind's own
// columns its line dialog sets (a sale's discount rate), written with them:
// lineExtra into the line table, basketExtra into a basket row.
struct LineValues {
    Decimal qty;
    Decimal price;
    Decimal amount;
    QString note;
    QVariantMap lineExtra = {};
    QVariantMap basketExtra = {};
};

// The values typed in a line dialog, as they are stored: the price rounded
// to the amount decimals, the note trimmed, cut to 60 characters and made
// safe. A text that is no number (an emptied field too) gives the refusal
// of its field, as does a number or a quantity-times-price amount that the
// database would not keep exactly (numberrange.h); a quantity the kind
// forbids (entry.qtyRule: 0 or below for most kinds, pasted or typed) gives
// kZeroQtyText.
struct LineInput {
    LineValues values;
    QString refusal;
};
LineInput lineInput(const DocumentKind &k, const QString &qty, const QString &price, const QString &amount,
                    const QString &note);

// Quantity times price; rounded to cs_jews decimals when cs_zjews is on.
// The refusal says when the amount is beyond what the database keeps
// exactly (numberrange.h); lineAmount is its value alone, which no line
// writer takes when it is out of range (lineValuesRefusal).
db::FieldNumber checkedLineAmount(const Decimal &qty, const Decimal &price);
Decimal lineAmount(const Decimal &qty, const Decimal &price);

// The refusal of a line whose quantity, price or amount the database would
// not keep exactly, in the words the imports use ("金额超出了数据库能准确保存的
// 范围（…），不能保存！"); empty when they fit. Every writer of lines and
// basket rows checks it before it writes anything: refuseOutOfRange throws
// it as a DbError.
QString lineValuesRefusal(const LineValues &v);
void refuseOutOfRange(const LineValues &v);

// A stored line (or basket row) as the dialog starts from it.
struct LineRow {
    qint64 id = 0;
    QString number;  // empty for a basket row
    QString goods;
    QString operatorName;
    LineValues values;
};
std::optional<LineRow> readLine(const KindRules &rules, qint64 id);

// The goods item the dialog shows.
struct GoodsCard {
    QString code;
    QString name;
    QString spec;
    QString unit;
    QString colour;
    QString note;
    QString maker;
    Decimal lastPrice;  // g_scjj
};
std::optional<GoodsCard> goodsCard(const QString &goods);

// A new draft line of the operator under the number the claim gives (the
// shown one unless another operator or a saved header holds it). Returns
// the number the line went under. Values out of range are refused
// (refuseOutOfRange) before anything is written, here and in editDraftLine.
QString addDraftLine(const KindRules &rules, const QString &operatorName, const DocTarget &t, const QString &goods,
                     const LineValues &v);
// Changes one draft line of the operator; false (nothing written) when the
// line is gone, belongs to another operator or to a saved document.
bool editDraftLine(const KindRules &rules, const QString &operatorName, qint64 id, const LineValues &v);
// Changes one line of a pending document; the line becomes the operator's
// and the header's totals follow (rules.refreshPendingTotals). Refused when
// the document is no longer pending, the line is gone or its values are out
// of range.
Outcome editPendingLine(const KindRules &rules, const QString &operatorName, qint64 id, const LineValues &v);
