/*
 * Implements two backup dialogs on a common base that creates the backup tab's widgets, checks the
 * folder and runs the backup. Both dialogs save the settings before they back up; TF_Backup also
 * copies them to the runtime values and prunes old files after a success. Its second tab restores
 * the logged-in set, for which the main database connection is closed and then opened again.
 * activate() refills the controls from the kept settings, and F5 and the OK button both end in the
 * virtual run().
 */
#include "backupscreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "backup.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "messages.h"
#include "runtime.h"

namespace {
const QString kHelpText = QStringLiteral(
    "自动备份的间隔时间是从打开软件开始计算的软件运行时间，每次启动软件后都从零开始重新计时。"
    "例如设置每隔2小时备份一次，软件连续运行2小时后备份一次，关闭软件后重新打开则重新计时。");

// The dialogs set the bar to 0 before the work and to 100 after success, with no steps between, so
// a bar still at 0 means that the work failed or has not ended.
QProgressBar *makeBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QToolButton *browseButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("..."));
    return b;
}

QHBoxLayout *pathLine(QLineEdit *edit, QToolButton *browse)
{
    auto *line = new QHBoxLayout;
    line->addWidget(edit, 1);
    line->addWidget(browse);
    return line;
}
}  // namespace

// Creates the widgets of the backup tab but gives cxTab1 no layout. Each derived constructor has
// to place tPath, btnBrowse, chkExit, btnHelp and progress itself, with the help of pathLine() and
// exitLine().
BackupScreenBase::BackupScreenBase(const QString &caption, QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(caption);
    tabs = new QTabWidget(this);
    cxTab1 = new QWidget(tabs);
    tabs->addTab(cxTab1, QStringLiteral("备份数据"));

    tPath = new QLineEdit(cxTab1);
    btnBrowse = browseButton(cxTab1);
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), cxTab1);
    progress = makeBar(cxTab1);
    btnHelp = new QToolButton(cxTab1);
    btnHelp->setText(QStringLiteral("说明"));
    btnHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    btnHelp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    helpPanel = new QFrame(this);
    helpPanel->setFrameShape(QFrame::StyledPanel);
    auto *helpTitle = new QLabel(QStringLiteral("说明："), helpPanel);
    auto *helpText = new QLabel(kHelpText, helpPanel);
    helpText->setWordWrap(true);
    btnCloseHelp = plainButton(QStringLiteral("关闭(Esc)"), helpPanel);
    auto *helpLayout = new QVBoxLayout(helpPanel);
    helpLayout->addWidget(helpTitle);
    helpLayout->addWidget(helpText);
    helpLayout->addLayout(rightButtons({btnCloseHelp}));
    helpPanel->hide();

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(helpPanel);
    layout->addLayout(rightButtons({btnOk, btnExit}));
    setMinimumWidth(520);

    // run() is pure virtual here. The call sits in a lambda that runs on a key press, when the
    // derived object is complete; a direct call from this constructor would fail.
    setF5Action([this] { run(); });
    // Esc goes through escape() so that it can close the help first, whereas btnExit rejects the
    // dialog even with the help open.
    keys().bind(Qt::Key_Escape, [this] { escape(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { run(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QToolButton::clicked, helpPanel, &QWidget::show);
    connect(btnCloseHelp, &QPushButton::clicked, helpPanel, &QWidget::hide);
    connect(btnBrowse, &QToolButton::clicked, this, [this] { chooseBackupFolder(this, tPath); });
}

// Clears the controls before it reads the settings, so nothing from an earlier opening remains
// when no settings are kept. The settings are returned so that TF_Backup can fill its extra
// controls without a second read.
BackupSettings BackupScreenBase::resetBackupTab()
{
    tabs->setCurrentWidget(cxTab1);
    helpPanel->hide();
    tPath->clear();
    chkExit->setChecked(false);
    progress->setValue(0);
    const BackupSettings s = readBackupSettings();
    if (s.exists) {
        tPath->setText(s.path);
        chkExit->setChecked(s.onExit);
    }
    return s;
}

void BackupScreenBase::escape()
{
    if (helpPanel->isVisible())
        helpPanel->hide();
    else
        reject();
}

// Trims first, so the text that is checked is the same text that is saved and used. Callers treat
// an empty result as refused and stop without a further message.
QString BackupScreenBase::acceptedFolder()
{
    const QString path = tPath->text().trimmed();
    if (const QString refusal = backupFolderRefusal(path); !refusal.isEmpty()) {
        messages::notice(refusal);
        return QString();
    }
    return path;
}

// The returned layout has no parent yet; the form it is added to takes ownership.
QLayout *BackupScreenBase::exitLine()
{
    auto *line = new QHBoxLayout;
    line->addWidget(chkExit);
    line->addStretch();
    line->addWidget(btnHelp);
    return line;
}

// A cancelled chooser returns an empty string, and the edit then keeps its text. On Windows a
// choice of D:/data is shown as D:\data.
void chooseBackupFolder(QWidget *parent, QLineEdit *edit)
{
    const QString dir = QFileDialog::getExistingDirectory(parent, QStringLiteral("选择备份目录"), edit->text());
    if (!dir.isEmpty())
        edit->setText(QDir::toNativeSeparators(dir));
}

void chooseBackupFile(QWidget *parent, QLineEdit *edit)
{
    const QString file = QFileDialog::getOpenFileName(parent, QStringLiteral("选择备份文件"), edit->text(),
                                                      QStringLiteral("备份文件 (*.DAT);;所有文件 (*)"));
    if (!file.isEmpty())
        edit->setText(QDir::toNativeSeparators(file));
}

// Reports both outcomes itself, so callers need no message of their own. TF_Backup uses the result
// to decide whether old backups may be pruned.
bool BackupScreenBase::backupNow(const QString &folder)
{
    progress->setValue(0);
    const Outcome outcome = backupAccountSet(folder);
    if (!outcome.ok()) {
        messages::error(outcome.message());
        return false;
    }
    progress->setValue(100);
    messages::notice(QStringLiteral("备份完成！"));
    return true;
}

// ---- TF_Backup --------------------------------------------------------------

TF_Backup::TF_Backup(QWidget *parent) : BackupScreenBase(QStringLiteral("备份/恢复数据库"), parent)
{
    setObjectName(QStringLiteral("F_Backup"));
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), cxTab1);
    tsj = new QSpinBox(cxTab1);
    tsj->setRange(1, 24);
    comDays = new QComboBox(cxTab1);
    comDays->addItems({QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")});

    auto *autoLine = new QHBoxLayout;
    autoLine->addWidget(chkAuto);
    autoLine->addSpacing(12);
    autoLine->addWidget(new QLabel(QStringLiteral("每隔"), cxTab1));
    autoLine->addWidget(tsj);
    autoLine->addWidget(new QLabel(QStringLiteral("小时备份一次"), cxTab1));
    autoLine->addStretch();
    auto *daysLine = new QHBoxLayout;
    daysLine->addWidget(comDays);
    daysLine->addWidget(new QLabel(QStringLiteral("天的备份"), cxTab1));
    daysLine->addStretch();
    auto *form = new QFormLayout(cxTab1);
    form->addRow(QStringLiteral("备份路径："), pathLine(tPath, btnBrowse));
    form->addRow(QString(), autoLine);
    form->addRow(QStringLiteral("保留最近："), daysLine);
    form->addRow(QString(), exitLine());
    form->addRow(QStringLiteral("备份进度："), progress);

    cxTab2 = new QWidget(tabs);
    tabs->addTab(cxTab2, QStringLiteral("恢复数据"));
    tPath1 = new QLineEdit(cxTab2);
    btnBrowse1 = browseButton(cxTab2);
    progress1 = makeBar(cxTab2);
    auto *form2 = new QFormLayout(cxTab2);
    form2->addRow(QStringLiteral("恢复文件："), pathLine(tPath1, btnBrowse1));
    form2->addRow(QStringLiteral("恢复进度："), progress1);
    auto *warning = redLabel(QStringLiteral("恢复后当前帐套的数据将被备份文件中的数据替换，恢复前的数据另存一份安全副本，"
                                            "恢复完成后需要重新登录。"),
                             cxTab2);
    warning->setWordWrap(true);
    form2->addRow(warning);

    connect(chkAuto, &QCheckBox::toggled, tsj, &QWidget::setEnabled);
    // Each change to the restore tab empties the file name and the bar, so a file chosen on an
    // earlier visit has to be chosen again.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (tabs->widget(index) == cxTab2) {
            tPath1->clear();
            progress1->setValue(0);
        }
    });
    connect(btnBrowse1, &QToolButton::clicked, this, [this] { chooseBackupFile(this, tPath1); });
}

void TF_Backup::activate()
{
    chkAuto->setChecked(false);
    // Set directly because toggled fires only on a change: if the box was already unchecked, the
    // line above emits nothing.
    tsj->setEnabled(false);
    comDays->setCurrentIndex(1);
    const BackupSettings s = resetBackupTab();
    if (s.exists) {
        chkAuto->setChecked(s.autoBackup);
        tsj->setValue(s.hours);
        // Only the listed day counts can be shown. A kept 10 is found at index 2, while a kept 0,
        // which TF_Backup2 saves, is not found and falls back to index 1, the 7.
        const int day = comDays->findText(QString::number(s.days));
        comDays->setCurrentIndex(day >= 0 ? day : 1);
    }
    tsj->setEnabled(chkAuto->isChecked());
    tPath->setFocus();
}

// The OK button and F5 serve both tabs; the tab in front decides what is done.
void TF_Backup::run()
{
    if (tabs->currentWidget() == cxTab2)
        restore();
    else
        backup();
}

// The order is to save the settings, update the runtime values, check the folder, back up and
// prune. A failure in saving ends it before the runtime values change, so these do not get ahead
// of the stored ones.
void TF_Backup::backup()
{
    const QString folder = acceptedFolder();
    if (folder.isEmpty())
        return;
    BackupSettings s;
    s.autoBackup = chkAuto->isChecked();
    s.hours = tsj->value();
    s.days = comDays->currentText().toInt();
    s.path = folder;
    s.onExit = chkExit->isChecked();
    try {
        saveBackupSettings(s);
    } catch (const DbError &e) {
        messages::notice(e.message());
        return;
    }
    // At once, not only at the next loading of the parameters: the main
    // window sets its timer from these when the screen closes.
    runtime().backupAuto = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
    runtime().backupHours = s.hours;
    runtime().backupOnExit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
    // Checked only after saving, so a folder that does not exist at the moment, such as one on an
    // unplugged drive, stops this backup but stays in the settings.
    if (!QFileInfo(folder).isDir()) {
        messages::error(missingBackupFolderText(folder));
        return;
    }
    if (!backupNow(folder))
        return;
    // Reached only after a successful backup, so a failed one does not cost any older files. Files
    // that could not be deleted are listed, but the new backup still stands.
    const QStringList failed = pruneAfterBackup(folder, s.days);
    if (!failed.isEmpty())
        messages::notice(QStringLiteral("以下过期的备份文件不能删除：\r\n") + failed.join(QStringLiteral("\r\n")));
}

// Everything that can refuse or cancel comes before the connection is closed: the empty name, the
// file check and the question. Up to that point a return leaves the program as it was.
void TF_Backup::restore()
{
    const QString file = tPath1->text().trimmed();
    if (file.isEmpty()) {
        messages::notice(QStringLiteral("恢复路径必须填写！"));
        return;
    }
    if (const Outcome outcome = checkBackupFile(file); !outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    if (!messages::ask(QStringLiteral("恢复将用备份文件中的数据替换当前帐套“%1”的全部数据，恢复后需要重新登录。\r\n\r\n"
                                      "确定要恢复吗？")
                           .arg(runtime().curZtName)))
        return;
    progress1->setValue(0);
    // Read once, so that the restore and the reconnection use the same database name.
    const QString dbName = runtime().curZtDbName;
    // The set's own connection is closed while its content is replaced.
    db::closeConnection(db::kMainConnection);
    QString safety;
    const Outcome restored = restoreAccountSet(dbName, file, &safety);
    // The connection is opened again whether or not the restore succeeded, because the program
    // goes on running after a failure too. The error is caught here so that the restore's own
    // outcome is still handled below.
    QString reopenError;
    try {
        connectDatabase(dbName);
    } catch (const DbError &e) {
        reopenError = e.message();
    }
    if (!restored.ok()) {
        // After a failed restore the reason comes first, followed by the reconnection error if
        // there was one. The dialog stays open and no new login is asked for.
        const QString error = restored.message();
        messages::error(reopenError.isEmpty() ? error : error + QStringLiteral("\r\n\r\n") + reopenError);
        return;
    }
    progress1->setValue(100);
    messages::notice(QStringLiteral("恢复完成！\r\n\r\n恢复前的数据已保存到：") + QDir::toNativeSeparators(safety) +
                     QStringLiteral("\r\n\r\n请重新登录。"));
    // Operators, rights and parameters are those of the restored set now.
    runtime().reloginRequired = QStringLiteral("1");
    accept();
}

// ---- TF_Backup2 -------------------------------------------------------------

TF_Backup2::TF_Backup2(QWidget *parent) : BackupScreenBase(QStringLiteral("备份当前数据库"), parent)
{
    setObjectName(QStringLiteral("F_Backup2"));
    // Only the base's widgets are laid out here; this dialog has no interval, no day count and no
    // restore tab.
    auto *form = new QFormLayout(cxTab1);
    form->addRow(QStringLiteral("备份路径："), pathLine(tPath, btnBrowse));
    form->addRow(QString(), exitLine());
    form->addRow(QStringLiteral("备份进度："), progress);
}

void TF_Backup2::activate()
{
    resetBackupTab();
    tPath->setFocus();
}

void TF_Backup2::run()
{
    const QString folder = acceptedFolder();
    if (folder.isEmpty())
        return;
    // Starts from the kept settings because the dialog edits only the folder and the on-exit box.
    // The hours are carried over, while automatic backup is turned off and the days are set to 0.
    BackupSettings s = readBackupSettings();
    s.autoBackup = false;
    s.days = 0;
    s.path = folder;
    s.onExit = chkExit->isChecked();
    try {
        saveBackupSettings(s);
    } catch (const DbError &e) {
        messages::notice(e.message());
        return;
    }
    // The result is not needed: backupNow() has shown the outcome, and no pruning follows here.
    backupNow(folder);
}
