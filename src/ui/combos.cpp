/*
 * Fills combo boxes from table rows and finds or selects items by the key stored with them. Most
 * fillers open with a Filling object, which empties the box and keeps it silent until the function
 * ends, then add their rows through addKeyedRows or as plain text. The warehouse, handler and
 * department fillers build a condition and hand it to the general ones. Selecting by key comes
 * after filling, since Filling ends by removing the selection.
 */
#include "combos.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "listrows.h"
#include "lookups.h"
#include "warehouseaccess.h"

namespace {

// Clears the box on construction and leaves it without a selection on
// destruction, with the box's signals blocked in between.
class Filling {
public:
    // The blocker is set up before the body runs, so clearing the box is already silent.
    explicit Filling(QComboBox *box) : m_box(box), m_blocker(box) { m_box->clear(); }
    // Qt makes the first item added to an empty box current, hence the reset. The body runs before
    // m_blocker is destroyed, so this change is silent too.
    ~Filling() { m_box->setCurrentIndex(-1); }
    Filling(const Filling &) = delete;
    Filling &operator=(const Filling &) = delete;

private:
    QComboBox *m_box;
    QSignalBlocker m_blocker;
};

// addItem stores its user data under Qt::UserRole, the role getComboKey reads.
void addKeyed(QComboBox *box, const QString &text, const QString &key) { box->addItem(text, QVariant(key)); }

void addKeyedRows(QComboBox *box, const QList<KeyedRow> &rows)
{
    for (const KeyedRow &row : rows)
        addKeyed(box, row.text, row.key);
}

}  // namespace

void fillComboBox(QComboBox *box, const QString &table, const QString &column, const QString &extraItem,
                  const QString &emptyItemFlag, const QString &order)
{
    Filling filling(box);
    // Only the exact text "1" adds the empty item; it comes before the extra item here and after
    // it in fillCxComboBox.
    if (emptyItemFlag == QLatin1String("1"))
        box->addItem(QString());
    if (!extraItem.isEmpty())
        box->addItem(extraItem);
    box->addItems(trimmedColumnValues(table, column, order));
}

void fillCxComboBox(QComboBox *box, const QString &table, const QString &column, const QString &extraItem,
                    const QString &emptyItemFlag, const QString &order)
{
    Filling filling(box);
    if (!extraItem.isEmpty())
        box->addItem(extraItem);
    if (emptyItemFlag == QLatin1String("1"))
        box->addItem(QString());
    box->addItems(trimmedColumnValues(table, column, order));
}

void fillZtComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &orderColumn,
                    const QString &keyColumn)
{
    Filling filling(box);
    addKeyedRows(box, accountSetRows(table, displayColumn, orderColumn, keyColumn));
}

void fillKeyedComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &leadingItem,
                       const QString &order, const QString &keyColumn)
{
    Filling filling(box);
    if (!leadingItem.isEmpty())
        addKeyed(box, leadingItem, kComboExtraKey);
    addKeyedRows(box, keyedRows(table, displayColumn, keyColumn, QString(), order));
}

void fillKeyedComboBoxWhere(QComboBox *box, const QString &table, const QString &displayColumn,
                            const QString &trailingItem, const QString &condition, const QString &order,
                            const QString &keyColumn, const QVariantList &params)
{
    Filling filling(box);
    addKeyedRows(box, keyedRows(table, displayColumn, keyColumn, condition, order, params));
    // An empty condition suppresses the trailing item even when one is given; a caller who wants
    // all rows and the item must pass a condition that is always true.
    if (!condition.isEmpty() && !trailingItem.isEmpty())
        addKeyed(box, trailingItem, kComboExtraKey);
}

void fillKeyedComboBoxWhereAll(QComboBox *box, const QString &table, const QString &displayColumn,
                               const QString &leadingItem, const QString &condition, const QString &order,
                               const QString &keyColumn, const QVariantList &params)
{
    Filling filling(box);
    if (!leadingItem.isEmpty())
        addKeyed(box, leadingItem, kComboExtraKey);
    addKeyedRows(box, keyedRows(table, displayColumn, keyColumn, condition, order, params));
}

void fillWarehouseCombo(QComboBox *box, const QString &leadingItem)
{
    QVariantList params;
    // Fills params with the values for the clause's placeholders, so clause and params must be
    // passed on together.
    const QString where = warehouseAccessWhere(&params);
    fillKeyedComboBoxWhereAll(box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), leadingItem, where,
                              QStringLiteral("id"), QStringLiteral("ck_sn"), params);
}

void fillStockWarehouseCombo(QComboBox *box)
{
    // An empty leading text adds no item, so a bound operator gets no entry for all warehouses.
    fillWarehouseCombo(box, warehousesBoundForCurrentOperator() ? QString() : QStringLiteral("所有仓库"));
}

void fillKeyedStdComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &order,
                          const QString &keyColumn)
{
    fillKeyedComboBox(box, table, displayColumn, QString(), order, keyColumn);
}

QString getComboKey(const QComboBox *box, int index)
{
    // The current index is -1 when nothing is selected, which gives an empty key here.
    if (index < 0 || index >= box->count())
        return QString();
    return box->itemData(index, kComboKeyRole).toString();
}

QString getCxComboKey(const QComboBox *box, int index) { return getComboKey(box, index); }

QString currentComboKey(const QComboBox *box) { return getComboKey(box, box->currentIndex()); }

bool selectComboKey(QComboBox *box, const QString &key)
{
    for (int i = 0; i < box->count(); ++i) {
        // An item without a key also reads as an empty string; the isValid test keeps an empty key
        // from selecting such an item.
        if (getComboKey(box, i) == key && box->itemData(i, kComboKeyRole).isValid()) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void fillSettleCombo(QComboBox *box, const QString &kind)
{
    box->clear();
    // The keys "1" and "2" are one higher than the item indexes 0 and 1, so the two can't be
    // exchanged. A kind other than "cg" or "xs" gets only this first item.
    box->addItem(QStringLiteral("按实付款结算"), QStringLiteral("1"));
    if (kind == QLatin1String("cg"))
        box->addItem(QStringLiteral("余款记入应付帐"), QStringLiteral("2"));
    else if (kind == QLatin1String("xs"))
        box->addItem(QStringLiteral("余款记入应收帐"), QStringLiteral("2"));
}

bool fillHandlerCombo(QComboBox *combo, const QString &callerWord, const QString &selectCode)
{
    const QString condition = handlerCondition(callerWord);
    // Tested before filling, so an unknown word leaves items and selection untouched.
    if (condition.isEmpty())
        return false;
    fillKeyedComboBoxWhere(combo, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(), condition,
                           QStringLiteral("id"), QStringLiteral("u_sn"));
    // Filling is over by now, so a selection made here does emit the box's change signals. A code
    // not in the list leaves nothing selected, and the result is still true.
    if (!selectCode.isEmpty())
        selectComboKey(combo, selectCode);
    return true;
}

void fillDepartmentCombo(QComboBox *combo, const QString &selectCode)
{
    // The condition is always true and lists every department; it is given because
    // fillKeyedComboBoxWhere adds the trailing item only with a condition.
    fillKeyedComboBoxWhere(combo, QStringLiteral("jxc_dept"), QStringLiteral("de_name"), kAddDeptItem,
                           QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("de_sn"));
    if (!selectCode.isEmpty())
        selectComboKey(combo, selectCode);
}
