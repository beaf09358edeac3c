#include "gridlayout.h"

#include "datagrid.h"
#include "messages.h"
#include "userfolder.h"
#include "wholefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const QString kOk = QStringLiteral("1");
constexpr int kVersion = 1;
constexpr int kMaxColumns = 1000;
constexpr int kMaxWidth = 10000;

struct StoredColumn {
    QString field;
    int width = 0;
    bool visible = true;
};

// The file is a small ini text of our own:
//   [GridLayout]  Version=1, ColumnCount=n
//   [Column1] .. [Column<n>]  Field, Width, Visible - in the shown order.
// Anything else (a line that is neither a section, a key nor a comment, a
// missing or malformed key) makes the whole file unreadable.
std::optional<QList<StoredColumn>> parseLayout(const QByteArray &bytes)
{
    QMap<QString, QMap<QString, QString>> sections;
    QString section;
    const QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter) || text.contains(QChar(0)))
        return std::nullopt;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || section.isEmpty())
            return std::nullopt;
        sections[section].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }

    const QMap<QString, QString> head = sections.value(QStringLiteral("GridLayout"));
    bool ok = false;
    if (head.value(QStringLiteral("Version")).toInt(&ok) != kVersion || !ok)
        return std::nullopt;
    const int count = head.value(QStringLiteral("ColumnCount")).toInt(&ok);
    if (!ok || count < 1 || count > kMaxColumns)
        return std::nullopt;

    QList<StoredColumn> columns;
    for (int i = 1; i <= count; ++i) {
        const auto found = sections.constFind(QStringLiteral("Column%1").arg(i));
        if (found == sections.constEnd())
            return std::nullopt;
        StoredColumn c;
        c.field = found->value(QStringLiteral("Field"));
        bool widthOk = false;
        c.width = found->value(QStringLiteral("Width")).toInt(&widthOk);
        const QString visible = found->value(QStringLiteral("Visible"));
        if (c.field.isEmpty() || !widthOk || c.width < 0 || c.width > kMaxWidth ||
            (visible != QLatin1String("0") && visible != QLatin1String("1")))
            return std::nullopt;
        c.visible = visible == QLatin1String("1");
        columns.append(c);
    }
    return columns;
}

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// ---- TF_GridMsg ------------------------------------------------------------

TF_GridMsg::TF_GridMsg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列表信息界面布局调整操作提示"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("操作提示："), this));
    layout->addWidget(label(QStringLiteral("您可以用鼠标调整当前列表中的列的宽度，"), this));
    layout->addWidget(label(QStringLiteral("可以使用鼠标移动列的位置。"), this));
    auto *last = new QLabel(this);
    last->setTextFormat(Qt::RichText);
    last->setText(QStringLiteral("调整结束后使用<span style=\"color:blue\">鼠标右键</span>保存调整的结果。"));
    layout->addWidget(last);
    layout->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确定(F5)"), this);
    auto *quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    quit->setObjectName(QStringLiteral("btnExit"));
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// F5 anywhere in the dialog confirms (no control of it takes the key);
// Esc closes it as in every dialog.
void TF_GridMsg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

TF_GridMsg *TF_GridMsg::instance()
{
    static QPointer<TF_GridMsg> dialog;
    if (!dialog) {
        dialog = new TF_GridMsg;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return dialog;
}

void TF_GridMsg::showHint(QString &layoutHintOk)
{
    layoutHintOk.clear();
    if (exec() == QDialog::Accepted)
        layoutHintOk = kOk;
}

// ---- the routines ----------------------------------------------------------

QString gridLayoutFile(const QString &gridName)
{
    return UserFolder::file(QStringLiteral("Layout/") + gridName + QStringLiteral(".ini"));
}

void showLayoutHint(DataGrid *grid, QString &layoutHintOk)
{
    TF_GridMsg::instance()->showHint(layoutHintOk);
    grid->setAutoColumnWidth(false);
}

void saveGridLayout(const QString &gridName, DataGrid *grid, QString &layoutHintOk)
{
    const QString path = gridLayoutFile(gridName);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("不能创建文件夹：%1").arg(QDir::toNativeSeparators(folder)).toStdString());
    WholeFile file(path);
    if (!file.open() || file.device()->write(writeGridLayout(grid)) < 0 || !file.commit())
        throw std::runtime_error(file.errorText().toStdString());
    messages::notice(QStringLiteral("布局调整成功！"));
    layoutHintOk.clear();
}

bool loadGridLayout(const QString &gridName, DataGrid *grid, QString &layoutHintOk)
{
    layoutHintOk.clear();
    QFile file(gridLayoutFile(gridName));
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll();
        if (parseLayout(text)) {
            const bool autoWidth = grid->autoColumnWidth();
            grid->setAutoColumnWidth(false);
            if (readGridLayout(text, grid))
                return true;
            grid->setAutoColumnWidth(autoWidth);
        }
    }
    // Missing or unreadable: the designed layout, at every showing,
    // without bothering the user with the file's faults.
    grid->restoreDesignedLayout();
    return false;
}

void runLayoutCommand(const QString &gridName, DataGrid *grid, QString &layoutHintOk)
{
    if (layoutHintOk != kOk)
        showLayoutHint(grid, layoutHintOk);
    else
        saveGridLayout(gridName, grid, layoutHintOk);
}

QByteArray writeGridLayout(const DataGrid *grid)
{
    const QStringList order = grid->visualOrder();
    QString text;
    text += QStringLiteral("[GridLayout]\nVersion=%1\nColumnCount=%2\n").arg(kVersion).arg(order.size());
    for (int i = 0; i < order.size(); ++i) {
        const QString &field = order.at(i);
        const bool visible = grid->isColumnVisible(field);
        // A hidden column has no width on screen; it keeps the designed one.
        const int width = visible ? grid->columnWidth(field) : grid->columns().at(grid->columnOf(field)).width;
        text += QStringLiteral("\n[Column%1]\nField=%2\nWidth=%3\nVisible=%4\n")
                    .arg(i + 1)
                    .arg(field)
                    .arg(width)
                    .arg(visible ? 1 : 0);
    }
    return text.toUtf8();
}

bool readGridLayout(const QByteArray &text, DataGrid *grid)
{
    const auto stored = parseLayout(text);
    if (!stored)
        return false;
    // A layout of an older version of the grid may name columns the grid
    // no longer has (skipped) and lack new ones (kept where designed,
    // after the stored ones).
    QList<StoredColumn> known;
    QStringList seen;
    for (const StoredColumn &c : *stored) {
        if (grid->columnOf(c.field) >= 0 && !seen.contains(c.field, Qt::CaseInsensitive)) {
            known.append(c);
            seen.append(c.field);
        }
    }
    if (known.isEmpty())
        return false;
    // A layout that would hide every column (all stored ones hidden, no
    // column of the grid shown outside them) leaves the user a grid with
    // nothing to see and no header to right-click for a remedy: the
    // designed layout serves instead.
    bool anyShown = false;
    for (const StoredColumn &c : known)
        anyShown = anyShown || c.visible;
    for (const GridColumn &c : grid->columns())
        anyShown = anyShown || (c.visible && !seen.contains(c.field, Qt::CaseInsensitive));
    if (!anyShown)
        return false;
    grid->restoreDesignedLayout();
    for (int i = 0; i < known.size(); ++i) {
        const StoredColumn &c = known.at(i);
        grid->moveColumn(c.field, i);
        grid->setColumnVisible(c.field, c.visible);
        if (c.visible && c.width > 0)
            grid->setColumnWidth(c.field, c.width);
    }
    return true;
}
