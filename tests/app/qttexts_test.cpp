/*
 * Checks that texts Qt itself supplies come out in Chinese: button captions, the edit menu, month
 * names and the columns of the file dialog. The first test loads only the translation and is
 * skipped where Qt's file is not installed. The second goes through useChineseTexts on top of an
 * English default locale. Translators and the default locale belong to the whole process, so both
 * tests undo what they set.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "application.h"

// Qt's standard buttons and the edit context menu speak Chinese once the
// translation is installed; without it the load says so.
TEST(QtTexts, StandardTextsAreChineseWhenTheTranslationIsInstalled)
{
    // An empty folder holds no translation, so the load must return false.
    QTranslator none;
    QTemporaryDir empty;
    EXPECT_FALSE(loadQtChineseTexts(none, empty.path()));

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";
    QTranslator translator;
    ASSERT_TRUE(loadQtChineseTexts(translator));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

    // Box and menu are built while the translator is installed, because they fetch their texts
    // then.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    const QString ok = box.button(QDialogButtonBox::Ok)->text();

    QLineEdit edit(QStringLiteral("甲"));
    edit.selectAll();
    QMenu *menu = edit.createStandardContextMenu();
    QStringList entries;
    // Menu texts may carry the shortcut after a tab; only the part before it is kept, so the
    // comparison does not depend on key bindings.
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            entries << a->text().section(u'\t', 0, 0);
    // The caller owns the menu that createStandardContextMenu returns. The entries are copies and
    // outlive it.
    delete menu;
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(cancel, QStringLiteral("取消"));
    EXPECT_EQ(ok, QStringLiteral("确定"));
    EXPECT_TRUE(entries.contains(QStringLiteral("撤消(&U)"))) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("复制(&C)"))) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("粘贴(&P)"))) << entries.join(u',').toStdString();
}

// On a machine whose locale is not Chinese, Qt's own file dialog writes its
// columns as the program does, and dates name their months in Chinese.
TEST(QtTexts, FileDialogsAndMonthsAreChineseOnAMachineWithAnotherLocale)
{
    // Keeps the default locale for putting back at the end.
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTranslator translator;
    useChineseTexts(*qApp, translator);
    // A QLocale built without arguments takes the default, so this shows that the English default
    // was replaced.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 12), QStringLiteral("d MMMM")), QStringLiteral("12 十二月"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("备份")));
    QFile file(dir.filePath(QStringLiteral("总店26_12_12_10_05_00.DAT")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    // Data still in the buffer would be written on close and set the modification time to now,
    // undoing the next step.
    file.flush();
    const QDateTime written(QDate(2026, 12, 12), QTime(10, 5));
    // setFileTime works only on an open file, hence the close afterwards.
    file.setFileTime(written, QFileDevice::FileModificationTime);
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("选择备份文件"), dir.path());
    // Only Qt's own widget dialog has the child "treeView" that is looked up below; a native one
    // has no such widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(view);
    QAbstractItemModel *model = view->model();
    // The file model reads the folder in the background, so the two rows, one folder and one file,
    // arrive some time after show.
    QTRY_COMPARE(model->rowCount(view->rootIndex()), 2);
    // Keyed by name, so the order in which the view sorts folder and file does not matter.
    QHash<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << model->index(r, c, view->rootIndex()).data().toString();
        rows.insert(cells.first(), cells);
    }
    // The folder's time is whenever mkdir ran, so the expected text is taken from the disk.
    const QString folderTime =
        QFileInfo(dir.filePath(QStringLiteral("备份"))).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // mid(2) skips name and size and leaves type and date.
    EXPECT_EQ(rows.value(QStringLiteral("备份")).mid(2), QStringList({QStringLiteral("文件夹"), folderTime}));
    const QStringList backup = rows.value(QStringLiteral("总店26_12_12_10_05_00.DAT"));
    // A missing row gives an empty list, and the indexing below would then run past its end.
    ASSERT_EQ(backup.size(), 4);
    EXPECT_EQ(backup[1], QLocale().formattedDataSize(1536));
    EXPECT_EQ(backup[3], QStringLiteral("2026-12-12 10:05"));
    dialog.hide();

    QCoreApplication::removeTranslator(&translator);
    QLocale::setDefault(machine);
}
