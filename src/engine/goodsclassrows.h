#pragma once
// The rows of the goods category tree (jxc_goodsclass) as the screens read
// them. Widget-free: the category logic and the tree widget share it.
//
// gc_key is the node key and the sibling order, gc_pid the parent's key
// (0 for the root "所有类别"), gc_sn the hierarchical code (empty for the
// root; four digits at the top, three more per level), gc_cid the class
// number that goods copy.

#include <QList>
#include <QString>

struct GoodsClassRow {
    qint64 id = 0;
    int key = 0;
    int pid = 0;
    int cid = 0;
    QString sn;
    QString name;
    QString jm;

    bool isRoot() const { return pid == 0; }
};

enum class GoodsClassOrder {
    ByKey,  // the goods list, the pickers, the move dialog
    ById,   // the class panel of the goods dialogs
};

QList<GoodsClassRow> loadGoodsClassRows(GoodsClassOrder order = GoodsClassOrder::ByKey);
