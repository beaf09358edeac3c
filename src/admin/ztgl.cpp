/*
 * Manages the account sets: a list with buttons to add, modify and delete a set, and a menu to
 * back one up to a file or restore it. The list dialog opens the account set database in activate
 * and closes it in done, so its operations belong between the two. An action on an existing set
 * copies the selected row and passes it to a sub-dialog or to the delete call; the list is
 * reloaded after changes. The sub-dialogs do the work themselves in save or run, and stay open
 * with a message when it is refused.
 */
#include "ztgl.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "accountsets.h"
#include "backup.h"
#include "backupscreen.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "listbuttons.h"
#include "messages.h"
#include "params.h"
#include "runtime.h"

// ---- add and modify ---------------------------------------------------------

namespace {
// Shared by the add and modify dialogs. The two fields come back through the reference parameters,
// and the form is returned without a parent, so the caller must put it into a layout.
QFormLayout *nameAndNote(QWidget *parent, QLineEdit *&name, QLineEdit *&note)
{
    name = new QLineEdit(parent);
    name->setMaxLength(32);
    note = new QLineEdit(parent);
    note->setMaxLength(32);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("帐套名称："), name);
    form->addRow(QStringLiteral("帐套备注："), note);
    return form;
}

QString folderWithSlash(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}
}  // namespace

TF_Ztgl_Add::TF_Ztgl_Add(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Ztgl_Add"));
    setWindowTitle(QStringLiteral("建立新帐套"));
    QFormLayout *form = nameAndNote(this, tname, tnote);
    const ConfirmButtons buttons = makeConfirmButtons(this, [this] { save(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    setMinimumWidth(360);
    setEnterMovesFocus(true);
    catchKeysInWholeDialog();
}

// The dialog is reused, so the result of the last showing must be cleared. A flag left true would
// make addSet take a cancelled dialog for an addition.
void TF_Ztgl_Add::activate()
{
    m_saved = false;
    m_sn.clear();
    tname->clear();
    tnote->clear();
    tname->setFocus();
}

// The flag and the new number are set only on success, and before accept, because addSet reads
// them as soon as exec returns.
void TF_Ztgl_Add::save()
{
    const AccountSetAdded r = addAccountSet(tname->text(), tnote->text());
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_saved = true;
    m_sn = r.sn;
    accept();
}

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Ztgl_Modi"));
    setWindowTitle(QStringLiteral("修改帐套"));
    QFormLayout *form = nameAndNote(this, tname, tnote);
    chkDefault = new QCheckBox(QStringLiteral("默认帐套"), this);
    // The empty label lines the check box up with the fields above it.
    form->addRow(QString(), chkDefault);
    const ConfirmButtons buttons = makeConfirmButtons(this, [this] { save(); });
    btnOk = buttons.ok;
    btnCancel = buttons.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    setMinimumWidth(360);
    setEnterMovesFocus(true);
    catchKeysInWholeDialog();
}

// The id is not shown; it is kept so that save knows which set to change, whatever happens to the
// name. The other values prefill the fields from the selected row.
void TF_Ztgl_Modi::activate(qint64 id, const QString &name, const QString &note, bool isDefault)
{
    m_saved = false;
    m_id = id;
    tname->setText(name);
    tnote->setText(note);
    chkDefault->setChecked(isDefault);
    tname->setFocus();
}

// After a refusal m_saved stays false, so closing the dialog then causes no reload of the list.
void TF_Ztgl_Modi::save()
{
    const Outcome outcome = modifyAccountSet(m_id, tname->text(), tnote->text(), chkDefault->isChecked());
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    m_saved = true;
    accept();
}

// ---- backup and restore of a listed set -----------------------------------

ZtglFileDialog::ZtglFileDialog(const QString &caption, QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(caption);
    auto *info = new QGroupBox(QStringLiteral("帐套信息"), this);
    lname = new QLabel(info);
    lnote = new QLabel(info);
    auto *infoForm = new QFormLayout(info);
    infoForm->addRow(QStringLiteral("帐套名称："), lname);
    infoForm->addRow(QStringLiteral("帐套备注："), lnote);

    tPath = new QLineEdit(this);
    btnBrowse = new QToolButton(this);
    btnBrowse->setText(QStringLiteral("..."));
    auto *pathLine = new QHBoxLayout;
    pathLine->addWidget(tPath, 1);
    pathLine->addWidget(btnBrowse);
    progress = new QProgressBar(this);
    // The bar does not follow the work: run puts it at 0 before the start and at 100 after
    // success.
    progress->setRange(0, 100);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("备份位置："), pathLine);
    form->addRow(QStringLiteral("备份进度："), progress);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(form);
    layout->addLayout(rightButtons({btnOk, btnExit}));
    setMinimumWidth(480);

    // The lambdas run only when the user acts, long after construction, so they reach the run and
    // browse of the derived backup or restore dialog.
    setF5Action([this] { run(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { run(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBrowse, &QToolButton::clicked, this, [this] { browse(); });
}

// Has to be called before each exec, as it sets the database that run works on. The path is
// emptied so that a file or folder chosen for one set is not carried over to another.
void ZtglFileDialog::activate(const QString &dbName, const QString &name, const QString &note)
{
    m_dbName = dbName;
    m_name = name;
    lname->setText(name);
    lnote->setText(note);
    tPath->clear();
    progress->setValue(0);
    tPath->setFocus();
}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget *parent) : ZtglFileDialog(QStringLiteral("帐套数据备份到文件"), parent)
{
    setObjectName(QStringLiteral("F_Ztgl_BackUp"));
}

void TF_Ztgl_BackUp::browse() { chooseBackupFolder(this, tPath); }

// The user enters a folder, not a file; the file name is made from the set's name and the current
// time. Each failure leaves the dialog open, so another folder can be tried.
void TF_Ztgl_BackUp::run()
{
    const QString path = tPath->text().trimmed();
    if (const QString refusal = backupFolderRefusal(path); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    // Asks the file system, so a path that does not exist or that names a file stops here, before
    // a backup is started.
    if (!QFileInfo(path).isDir()) {
        messages::error(missingBackupFolderText(path));
        return;
    }
    progress->setValue(0);
    const Outcome outcome = backupSetToFile(m_dbName, folderWithSlash(path) +
                                                          backupFileName(m_name, QDateTime::currentDateTime()));
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    progress->setValue(100);
    messages::notice(QStringLiteral("备份完成！"));
    accept();
}

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget *parent) : ZtglFileDialog(QStringLiteral("从备份文件恢复帐套数据"), parent)
{
    setObjectName(QStringLiteral("F_Ztgl_Restore"));
}

void TF_Ztgl_Restore::browse() { chooseBackupFile(this, tPath); }

// The path and the file are checked before the question, so nobody is asked to confirm a
// replacement with a file that checkBackupFile turns down. A no returns to the open dialog with
// the path still in place.
void TF_Ztgl_Restore::run()
{
    const QString path = tPath->text().trimmed();
    if (path.isEmpty()) {
        messages::notice(QStringLiteral("恢复路径必须填写！"));
        return;
    }
    if (const Outcome outcome = checkBackupFile(path); !outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    if (!messages::ask(QStringLiteral("恢复将用备份文件中的数据替换帐套“%1”的全部数据，\r\n\r\n"
                                      "确定要恢复吗？")
                           .arg(m_name)))
        return;
    progress->setValue(0);
    // Receives the place where the data from before the restore was saved. It is used only in the
    // closing notice, after success.
    QString safety;
    const Outcome outcome = restoreAccountSet(m_dbName, path, &safety);
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    progress->setValue(100);
    messages::notice(QStringLiteral("恢复完成！\r\n\r\n恢复前的数据已保存到：") + QDir::toNativeSeparators(safety));
    accept();
}

// ---- the list -------------------------------------------------------------

TF_Ztgl::TF_Ztgl(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    resize(640, 420);

    grid = new DataGrid(this);
    // Kept in a variable because this column alone gets a footer text.
    GridColumn code = textColumn(QStringLiteral("zt_sn"), QStringLiteral("编号"), 90);
    code.footerText = QStringLiteral("合计:");
    // Hidden columns carry values for the code rather than the user: currentRow reads id and
    // zt_dbname from them, so they must stay in the list.
    grid->setColumns({code, textColumn(QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 200),
                      typedColumn(QStringLiteral("zt_default"), QStringLiteral("默认帐套"), GridColumnType::Bit, 80),
                      textColumn(QStringLiteral("zt_note"), QStringLiteral("备注"), 200),
                      hiddenColumn(QStringLiteral("id")),
                      hiddenColumn(QStringLiteral("zt_forbid"), QStringLiteral("是否禁用"), GridColumnType::Bit),
                      hiddenColumn(QStringLiteral("zt_dbname"))});

    const ListButtons buttons = makeListButtons(this);
    btnAdd = buttons.add;
    btnModify = buttons.modify;
    btnDelete = buttons.remove;
    btnExit = buttons.exit;
    btnBackup = new QToolButton(this);
    btnBackup->setText(QStringLiteral("备份恢复"));
    // A click opens the menu at once; the button has no action of its own.
    btnBackup->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnBackup);
    actBackup = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    actRestore = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    btnBackup->setMenu(menu);
    // Takes its measure from the add button so that it fits into the row, with 16 pixels more in
    // width.
    btnBackup->setMinimumSize(btnAdd->sizeHint().width() + 16, btnAdd->sizeHint().height());
    // Between "修改" and "删除".
    buttons.row->insertWidget(buttons.row->indexOf(btnDelete), btnBackup);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons.row);

    connect(btnAdd, &QPushButton::clicked, this, [this] { addSet(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { modifySet(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteSet(); });
    connect(actBackup, &QAction::triggered, this, [this] { backupSet(); });
    connect(actRestore, &QAction::triggered, this, [this] { restoreSet(); });
    connect(grid, &DataGrid::rowDoubleClicked, this, [this] { modifySet(); });
}

// The connection comes first, because reload runs its query on that database.
void TF_Ztgl::activate()
{
    connectZtDatabase();
    reload();
    grid->setFocus();
}

// QDialog passes accept and reject, and with reject also the closing of the window, through done.
// Closing the database here therefore covers each of these ways out.
void TF_Ztgl::done(int result)
{
    closeZtDatabase();
    KeyedDialog::done(result);
}

// The query is finished once the grid is loaded, so no open statement lingers while a set is
// changed or the connection is closed.
void TF_Ztgl::reload()
{
    QSqlQuery q = openAccountSetList();
    grid->loadQuery(q);
    q.finish();
}

// Returns a copy, so the callers can go on using the id after reload has replaced the rows of the
// grid. An empty grid gives no row, and the actions that need one then do nothing.
std::optional<TF_Ztgl::Row> TF_Ztgl::currentRow() const
{
    if (grid->isEmpty())
        return std::nullopt;
    auto text = [this](const char *field) { return db::valueText(grid->currentValue(QLatin1String(field))); };
    return Row{grid->currentValue(QStringLiteral("id")).toLongLong(),
               text("zt_sn"),
               text("zt_name"),
               text("zt_note"),
               text("zt_dbname"),
               isTrue(text("zt_default"))};
}

namespace {
// The dialogs are made on first use and kept.
template <class T>
T *kept(T *&slot, QWidget *owner)
{
    // The slot is a reference to the member pointer, so the new dialog is stored there and found
    // again by the next call. The owner becomes its Qt parent and deletes it. As the same dialog
    // comes back each time, callers must run its activate before exec.
    if (!slot)
        slot = new T(owner);
    return slot;
}
}  // namespace

TF_Ztgl_Add *TF_Ztgl::addDialog() { return kept(m_add, this); }
TF_Ztgl_Modi *TF_Ztgl::modiDialog() { return kept(m_modi, this); }
TF_Ztgl_BackUp *TF_Ztgl::backupDialog() { return kept(m_backup, this); }
TF_Ztgl_Restore *TF_Ztgl::restoreDialog() { return kept(m_restore, this); }

void TF_Ztgl::addSet()
{
    TF_Ztgl_Add *d = addDialog();
    d->activate();
    d->exec();
    if (d->saved()) {
        // The grid does not hold the new set until it is reloaded, so locate has to come second.
        reload();
        grid->locate(QStringLiteral("zt_sn"), d->addedSn());
    }
}

// Reached from the button and from a double click on a row.
void TF_Ztgl::modifySet()
{
    const auto row = currentRow();
    if (!row)
        return;
    TF_Ztgl_Modi *d = modiDialog();
    d->activate(row->id, row->name, row->note, row->isDefault);
    d->exec();
    if (d->saved()) {
        reload();
        // Finds the row by id, because the name may be just what was changed.
        grid->locate(QStringLiteral("id"), row->id);
    }
}

void TF_Ztgl::deleteSet()
{
    const auto row = currentRow();
    if (!row)
        return;
    // Asked before the confirmation, so the user does not confirm a deletion that is then refused.
    if (const QString refusal = accountSetDeleteRefusal(row->sn, row->isDefault, row->dbName); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(
            QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？")))
        return;
    const Outcome outcome = deleteAccountSet(row->id, row->dbName);
    // Reloads after a failure too, and before the message, so the grid behind it shows what the
    // database now holds.
    reload();
    if (!outcome.ok())
        messages::notice(outcome.message());
}

void TF_Ztgl::backupSet()
{
    if (const auto row = currentRow())
        showFileDialog(backupDialog(), *row);
}

// A restore replaces the set's data, so unlike a backup it can be refused here, before the file
// dialog opens.
void TF_Ztgl::restoreSet()
{
    const auto row = currentRow();
    if (!row)
        return;
    if (const QString refusal = accountSetRestoreRefusal(row->dbName); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    showFileDialog(restoreDialog(), *row);
}

// The result of exec is not needed: run tells the user the outcome itself, and the list is not
// reloaded after a backup or a restore.
void TF_Ztgl::showFileDialog(ZtglFileDialog *d, const Row &row)
{
    d->activate(row.dbName, row.name, row.note);
    d->exec();
}
