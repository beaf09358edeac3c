/*
 * Connects three menu actions to a category tree and to the goods class operations. Create and
 * delete act on the tree's current row, then reload the tree, move the selection and emit
 * classesChanged(). A rename takes another path: the command, like the end of a create, just opens
 * the tree's own editor, and the callback installed in the constructor stores the name.
 */
#include "classtreecommands.h"

#include <QAction>

#include "categorytree.h"
#include "dberror.h"
#include "goodsclassops.h"
#include "messages.h"

ClassTreeCommands::ClassTreeCommands(CategoryTree *tree, GoodsClassOrder order, const Captions &captions,
                                     bool protectDefaultInMenu, QObject *parent)
    : QObject(parent), m_tree(tree), m_order(order), m_protectDefault(protectDefaultInMenu)
{
    actCreate = new QAction(captions.create, this);
    actRename = new QAction(captions.rename, this);
    actDelete = new QAction(captions.remove, this);
    connect(actCreate, &QAction::triggered, this, &ClassTreeCommands::createClass);
    connect(actRename, &QAction::triggered, this, &ClassTreeCommands::renameClass);
    connect(actDelete, &QAction::triggered, this, &ClassTreeCommands::deleteClass);
    // Answers with the name read back from the table, not the typed one, because
    // renameGoodsClass() trims and cuts it. A blank entry is not stored, so the old name comes
    // back.
    tree->setRenameEnabled(
        true,
        [this](int key, const QString &name) {
            try {
                if (!renameGoodsClass(key, name))
                    return goodsClassName(key);
            } catch (const DbError &e) {
                // Refused by the database: the class keeps its stored name.
                messages::notice(e.message());
                return goodsClassName(key);
            }
            // The screen follows once the tree has finished its edit.
            QMetaObject::invokeMethod(this, &ClassTreeCommands::classRenamed, Qt::QueuedConnection);
            return goodsClassName(key);
        },
        kGoodsClassNameWidth);
}

void ClassTreeCommands::updateActions()
{
    const bool has = m_tree->hasCurrent();
    const GoodsClassRow row = m_tree->current();
    actCreate->setEnabled(has);
    actRename->setEnabled(has && !row.isRoot());
    // With the flag off, the item stays enabled for cid 2, and the check in deleteClass() turns
    // the request down.
    actDelete->setEnabled(has && !row.isRoot() && !(m_protectDefault && row.cid == 2));
}

void ClassTreeCommands::createClass()
{
    if (!m_tree->hasCurrent())
        return;
    const ClassCreateResult r = createGoodsClass(m_tree->current().key);
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    // Reload first: the tree was loaded before the new key existed.
    m_tree->reload(m_order);
    m_tree->selectKey(r.key);
    emit classesChanged();
    // The user names the class in place.
    m_tree->startRename();
}

void ClassTreeCommands::renameClass()
{
    if (m_tree->hasCurrent() && !m_tree->current().isRoot())
        m_tree->startRename();
}

void ClassTreeCommands::deleteClass()
{
    if (!m_tree->hasCurrent())
        return;
    const GoodsClassRow row = m_tree->current();
    switch (checkGoodsClassDelete(row.key)) {
    case ClassDeleteCheck::HasGoods:
        messages::notice(kClassHasGoodsText);
        return;
    case ClassDeleteCheck::Protected:
        return;
    case ClassDeleteCheck::Allowed:
        break;
    }
    if (!messages::ask(kClassDeleteQuestion))
        return;
    // deleteGoodsClass() repeats the check in its transaction, as goods may have arrived while the
    // question was open.
    if (!deleteGoodsClass(row.key)) {
        messages::notice(kClassHasGoodsText);
        return;
    }
    m_tree->reload(m_order);
    // Falls back to the first row when the parent cannot be selected.
    if (!m_tree->selectKey(row.pid))
        m_tree->selectNth(0);
    emit classesChanged();
}
