/*
 * Builds a tree of goods classes from flat rows and keeps those rows beside the items, which carry
 * only the key and the stored name. Signals to the screens are answered by looking the item's key
 * up in the rows, so both must change together, as setRows and onItemChanged do. Changing an
 * item's text, font or icon raises itemChanged just as a user's edit does; m_building is set
 * around the tree's own changes so that they are not taken for a rename. Renaming goes through the
 * handler given to setRenameEnabled.
 */
#include "categorytree.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <exception>

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// The in-place editor takes no more characters than a name may have.
class NameDelegate : public QStyledItemDelegate {
public:
    // Holds a pointer to the tree's limit, not a copy, so a later setRenameEnabled takes effect on
    // the next editor without a new delegate.
    NameDelegate(const int *maxLength, QObject *parent) : QStyledItemDelegate(parent), m_maxLength(maxLength) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(*m_maxLength);
        return editor;
    }

private:
    const int *m_maxLength;
};
}  // namespace

CategoryTree::CategoryTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current class stays bold in red, also under the selection.
    setStyleSheet(QStringLiteral("QTreeView::item:selected { color: red; background-color: #d6e8fa; }"));
    // The bold red mark moves on every change of the current item, but classChanged stays silent
    // during a rebuild and when nothing is current.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur, QTreeWidgetItem *prev) {
        markCurrent(cur, prev);
        if (!m_building && cur)
            emit classChanged(rowOf(cur));
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            emit classClicked(rowOf(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item)
            emit classDoubleClicked(rowOf(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, &CategoryTree::onItemChanged);
    setItemDelegate(new NameDelegate(&m_renameMaxLength, this));
}

void CategoryTree::reload(GoodsClassOrder order) { setRows(loadGoodsClassRows(order)); }

void CategoryTree::setRows(const QList<GoodsClassRow> &rows)
{
    m_building = true;
    // Done before clear() so that the old current item loses its mark while it still exists.
    setCurrentItem(nullptr);
    clear();
    m_rows = rows;
    QHash<int, QTreeWidgetItem *> byKey;
    // Items are linked in a second pass: with key 5 under parent 2 read before key 2, the parent's
    // item does not exist yet in the first.
    QList<QPair<QTreeWidgetItem *, int>> pending;  // item, parent key
    for (const GoodsClassRow &r : rows) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, r.name);
        item->setData(0, kKeyRole, r.key);
        item->setData(0, kNameRole, r.name);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        // The root can't be renamed, whatever the rename setting.
        if (m_renameEnabled && !r.isRoot())
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        byKey.insert(r.key, item);
        pending.append({item, r.pid});
    }
    // Parents may come after their children in the order read.
    for (const auto &[item, pid] : pending) {
        // A row with parent key 0, an unknown parent or itself as parent goes to the top level, so
        // it stays visible.
        QTreeWidgetItem *parent = pid != 0 ? byKey.value(pid) : nullptr;
        if (parent && parent != item)
            parent->addChild(item);
        else
            addTopLevelItem(item);
    }
    updateIcons();
    setCurrentItem(nullptr);
    m_building = false;
}

void CategoryTree::updateIcons()
{
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    // The earlier value is put back instead of false, because setRows calls this in the middle of
    // its own rebuild.
    const bool was = m_building;
    m_building = true;
    QTreeWidgetItemIterator it(this);
    while (*it) {
        (*it)->setIcon(0, (*it)->childCount() > 0 ? folder : leaf);
        ++it;
    }
    m_building = was;
}

bool CategoryTree::hasCurrent() const { return currentItem() != nullptr; }

GoodsClassRow CategoryTree::current() const { return rowOf(currentItem()); }

GoodsClassRow CategoryTree::rowOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return {};
    // A linear search by key; no item, or a key not among the rows, gives a default row.
    const int key = item->data(0, kKeyRole).toInt();
    for (const GoodsClassRow &r : m_rows)
        if (r.key == key)
            return r;
    return {};
}

QTreeWidgetItem *CategoryTree::itemOfKey(int key) const
{
    // The iterator takes only a non-const tree; nothing is changed here.
    QTreeWidgetItemIterator it(const_cast<CategoryTree *>(this));
    while (*it) {
        if ((*it)->data(0, kKeyRole).toInt() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

void CategoryTree::selectItem(QTreeWidgetItem *item)
{
    // Opens all ancestors first, so the item is visible before it is scrolled to. A null item just
    // clears the current one.
    for (QTreeWidgetItem *p = item ? item->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    if (item)
        item->setExpanded(true);
    setCurrentItem(item);
    if (item)
        scrollToItem(item);
}

bool CategoryTree::selectKey(int key)
{
    QTreeWidgetItem *item = itemOfKey(key);
    if (!item)
        return false;
    selectItem(item);
    return true;
}

bool CategoryTree::selectNth(int n)
{
    // Counts each parent before its children, collapsed nodes included: for a root with A (child
    // A1) and B, 0 is the root, 1 A, 2 A1 and 3 B. A negative n or one past the end returns false
    // and keeps the selection.
    QTreeWidgetItemIterator it(this);
    for (int i = 0; *it; ++it, ++i)
        if (i == n) {
            selectItem(*it);
            return true;
        }
    return false;
}

bool CategoryTree::selectName(const QString &name)
{
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        if ((*it)->text(0) == name) {
            selectItem(*it);
            return true;
        }
    return false;
}

void CategoryTree::setRenameEnabled(bool on, RenameHandler handler, int maxLength)
{
    m_renameEnabled = on;
    m_renameHandler = std::move(handler);
    m_renameMaxLength = maxLength;
    setEditTriggers(on ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    // The editable flag is set per item while the rows are built, so the tree is built again. This
    // leaves nothing selected; a screen selects its class after this call.
    setRows(m_rows);
}

void CategoryTree::startRename()
{
    QTreeWidgetItem *item = currentItem();
    if (m_renameEnabled && item && (item->flags() & Qt::ItemIsEditable))
        editItem(item, 0);
}

void CategoryTree::onItemChanged(QTreeWidgetItem *item, int column)
{
    // Without the m_building test, the icon and font changes made by the tree would be handled as
    // edits.
    if (m_building || column != 0 || !item)
        return;
    const QString stored = item->data(0, kNameRole).toString();
    // Typing "Tea " over "Tea" trims to the stored name, so the handler is not called and the text
    // below goes back to "Tea".
    const QString text = item->text(0).trimmed();
    const int key = item->data(0, kKeyRole).toInt();
    // A class keeps its name when the edit leaves it empty.
    QString now = stored;
    std::exception_ptr failure;
    if (!text.isEmpty() && text != stored) {
        // This runs inside the view's commit of the edit: nothing may be
        // thrown through it, or the view stays in its editing state and
        // takes no later edit.
        try {
            // The handler's answer counts, not the typed text: it may return the old name to
            // refuse. Without a handler the typed name is taken.
            now = m_renameHandler ? m_renameHandler(key, text) : text;
        } catch (...) {
            failure = std::current_exception();
            now = stored;
        }
    }
    // Writing the text raises itemChanged again; the flag keeps this method from handling its own
    // change.
    m_building = true;
    item->setText(0, now);
    item->setData(0, kNameRole, now);
    // The row copy follows the item, otherwise classChanged and the next rebuild from m_rows would
    // bring back the old name.
    for (GoodsClassRow &r : m_rows)
        if (r.key == key)
            r.name = now;
    m_building = false;
    // Raised again once the edit is over, where the program's guard shows it.
    if (failure)
        QTimer::singleShot(0, this, [failure] { std::rethrow_exception(failure); });
}

void CategoryTree::markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Runs inside setRows too, where the flag is already set and must stay set after the marking.
    const bool was = m_building;
    m_building = true;
    if (previous) {
        QFont f = previous->font(0);
        f.setBold(false);
        previous->setFont(0, f);
        previous->setForeground(0, palette().text());
    }
    if (current) {
        QFont f = current->font(0);
        f.setBold(true);
        current->setFont(0, f);
        current->setForeground(0, QBrush(Qt::red));
    }
    m_building = was;
}
