#include "filedialogcolumns.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {
// The dialog's file system model as the program writes it. The columns are
// those of QFileSystemModel: name, size, type, modification time.
class ChineseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case 2:
            if (files->isDir(source))
                return QStringLiteral("文件夹");
            break;
        case 3:
            return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};
}  // namespace

bool FileDialogColumns::eventFilter(QObject *watched, QEvent *event)
{
    // When a dialog is shown its widgets exist; a native dialog ignores the
    // proxy.
    auto *dialog = qobject_cast<QFileDialog *>(watched);
    if (event->type() != QEvent::Show || !dialog || dialog->proxyModel())
        return QObject::eventFilter(watched, event);
    dialog->setProxyModel(new ChineseFileColumns(dialog));
    // Room for the type and the whole time, which Qt's widths cut off.
    if (auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(view->font());
        view->header()->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("电子表格文件夹")) + 24);
        view->header()->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 24);
    }
    return QObject::eventFilter(watched, event);
}
