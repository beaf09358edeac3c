#pragma once
// The category panel of the lists that filter by goods category: the
// category tree with "确定" and "退出", floating over its screen below the
// category field until a category is chosen (确定 or a double-click) or the
// panel is left.

#include <QFrame>

class CategoryTree;

class CategoryPanel : public QFrame {
    Q_OBJECT
public:
    explicit CategoryPanel(QWidget *host);

    // Shown below the field, within the host.
    void showBelow(const QWidget *field);

    CategoryTree *tree;

signals:
    // The tree's current category was chosen; the panel has hidden itself.
    void chosen();
};
