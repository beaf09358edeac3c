#pragma once
// The goods picker's basket: the operator's rows of the scratch table
// jxc_tempspxf (goods, price ts_dj, quantity ts_sl, amount ts_zje, note
// t_ph), gathered before they are copied into a document at once. The copy
// into the entry tab's draft claims the number inside the transaction that
// writes the lines; the copy into a pending document is guarded by its
// pending status and brings the header's totals along. Every write is one
// transaction.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "docqueries.h"
#include "kindrules.h"
#include "linewrites.h"

inline const QString kDefaultQtyText = QStringLiteral("默认添加数量必须大于0！");
inline const QString kDefaultQtyNotNumberText = QStringLiteral("默认添加数量必须是数字！");
inline const QString kRepeatQuestion = QStringLiteral("该商品已添加，需要重复添加吗？");
inline const QString kRepeatRefusal = QStringLiteral("该商品已加入，不能重复加入！");

// The default quantity of an add without the line dialog: a number above 0,
// else the refusal.
struct DefaultQty {
    Decimal qty;
    QString refusal;
};
DefaultQty defaultQuantity(const QString &typed);

// The line a basket row gives back (a return's source line): its key and
// its document's number, kept in the row's ghs_sn and t_zp.
struct BasketSource {
    QString key;
    QString number;
};

class Basket {
public:
    Basket(const KindRules &rules, QString operatorName);

    // Empties the operator's basket.
    void clear();
    // The rows with goods name, unit, size and colour, newest first.
    SqlStatement rows() const;
    int count() const;
    std::optional<LineRow> row(qint64 id) const;

    // Whether the goods item is in the operator's basket.
    bool picked(const QString &goods) const;
    // Whether the goods item is in the basket or on the document already:
    // among the operator's draft lines of the entry tab's number, or among
    // the lines of the pending document.
    bool holds(const QString &goods, const DocTarget &t, bool pending) const;
    // Picking the goods item again through the line dialog, by the kind's
    // entry.pickRepeat: the question to ask (in the basket or on the document),
    // the refusal (in the basket), or neither.
    CheckResult repeatCheck(const QString &goods, const DocTarget &t, bool pending) const;
    // Those of the goods that holds() finds.
    QStringList repeats(const QStringList &goods, const DocTarget &t, bool pending) const;

    // One row with the line dialog's values; startQty, when the kind stages
    // one (StagedLine), kept in ts_je. Returns its id.
    qint64 add(const QString &goods, const LineValues &v, const BasketSource &source = {},
               const std::optional<Decimal> &startQty = std::nullopt);
    // Several goods at once with the default quantity and the kind's price
    // rule (a kind's own start quantity in place of qty); goods already
    // picked or on the document are added again only
    // with addRepeats (the one answer of the add action). Returns how many
    // rows were added.
    int addSeveral(const QStringList &goods, const Decimal &qty, const DocTarget &t, bool pending, bool addRepeats);
    // Changes one of the operator's rows; false when it is gone.
    bool edit(qint64 id, const LineValues &v);
    void remove(qint64 id);

    struct Copy {
        QString number;  // the number the lines went under
        int lines = 0;   // lines written
        Outcome outcome;
        QStringList skipped;  // the rows left out, named as the kind names them
        QString notice;       // the kind's notice of the left-out rows; empty: none
    };
    // Into the entry tab's draft: the number is claimed (the shown one, or a
    // fresh one when another operator or a saved header holds it), the rows
    // become the operator's draft lines under it, the basket is emptied.
    Copy copyToDraft(const DocTarget &t);
    // Into a pending document, only while it is pending; its totals follow.
    Copy copyToPending(const QString &number);

private:
    int copy(const QString &number, Copy &out);

    const KindRules &m_rules;
    QString m_operator;
};

// Lines written into a document in one transaction: into the entry tab's
// draft under the number the claim gives (the shown one unless another
// operator or a saved header holds it), or into a pending document only
// while it is pending, its totals following. write(number) writes them and
// returns how many.
Basket::Copy writeIntoDocument(const KindRules &rules, const QString &operatorName, const DocTarget &t, bool pending,
                               const std::function<int(const QString &number)> &write);
