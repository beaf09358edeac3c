#pragma once
// The commands of a category tree that may be changed: create, rename and
// delete a class, with their checks, questions and notices. The goods list
// and the class panel of the goods dialogs bind them to their menus.

#include <QObject>

#include "goodsclassrows.h"

class CategoryTree;
class QAction;
class QMenu;

class ClassTreeCommands : public QObject {
    Q_OBJECT
public:
    struct Captions {
        QString create;
        QString rename;
        QString remove;
    };
    // protectDefaultInMenu: the delete item is also disabled while the
    // default class ("默认类别") is current.
    ClassTreeCommands(CategoryTree *tree, GoodsClassOrder order, const Captions &captions, bool protectDefaultInMenu,
                      QObject *parent = nullptr);

    QAction *actCreate;
    QAction *actRename;
    QAction *actDelete;

    // Enables the items for the current class.
    void updateActions();

    void createClass();
    void renameClass();
    void deleteClass();

signals:
    // The classes changed (created, deleted) or a class got a new name.
    void classesChanged();
    void classRenamed();

private:
    CategoryTree *m_tree;
    GoodsClassOrder m_order;
    bool m_protectDefault;
};
