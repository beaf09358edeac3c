#pragma once
// The goods category tree as every goods screen shows it: the classes of
// jxc_goodsclass under the root "所有类别", siblings in the order read (by
// key, or by id in the goods dialogs), a folder image for a class with
// subclasses and a leaf image otherwise, and the current class drawn bold
// in red. A tree may let the user rename the current class in place (F2, a
// click on the current class, or startRename()); the screen's rename
// handler stores the new name, and the tree shows the name the class has
// afterwards.

#include <QTreeWidget>
#include <functional>

#include "goodsclassrows.h"

class CategoryTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CategoryTree(QWidget *parent = nullptr);

    // Reads the classes again; nothing is selected afterwards.
    void reload(GoodsClassOrder order = GoodsClassOrder::ByKey);
    void setRows(const QList<GoodsClassRow> &rows);
    const QList<GoodsClassRow> &rows() const { return m_rows; }
    int nodeCount() const { return int(m_rows.size()); }

    bool hasCurrent() const;
    // The current class; a default row (key 0) when there is none.
    GoodsClassRow current() const;
    bool selectKey(int key);
    // The n-th node in tree order (0 the root), expanded and selected.
    bool selectNth(int n);
    // The first node in tree order whose text is the name, expanded and
    // selected.
    bool selectName(const QString &name);

    // Stores a name typed in place and returns the name the class has
    // now: the new one, or the stored one when the name was refused.
    using RenameHandler = std::function<QString(int key, const QString &name)>;
    // maxLength: the characters the in-place editor takes.
    void setRenameEnabled(bool on, RenameHandler handler = {}, int maxLength = 64);
    void startRename();

signals:
    // The user made a class current (click, keys) or a screen selected one.
    void classChanged(const GoodsClassRow &row);
    // A click on a node, as the screens filter by it.
    void classClicked(const GoodsClassRow &row);
    void classDoubleClicked(const GoodsClassRow &row);

private:
    QTreeWidgetItem *itemOfKey(int key) const;
    GoodsClassRow rowOf(const QTreeWidgetItem *item) const;
    void markCurrent(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void updateIcons();
    void onItemChanged(QTreeWidgetItem *item, int column);
    void selectItem(QTreeWidgetItem *item);

    QList<GoodsClassRow> m_rows;
    bool m_building = false;
    bool m_renameEnabled = false;
    RenameHandler m_renameHandler;
    int m_renameMaxLength = 64;
};
