#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include "application.h"

// Qt's standard buttons and the edit context menu speak Chinese once the
// translation is installed; without it the load says so.
TEST(QtTexts, StandardTextsAreChineseWhenTheTranslationIsInstalled)
{
    QTranslator none;
    QTemporaryDir empty;
    EXPECT_FALSE(loadQtChineseTexts(none, empty.path()));

    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (qt6-translations-l10n)";
    QTranslator translator;
    ASSERT_TRUE(loadQtChineseTexts(translator));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    const QString ok = box.button(QDialogButtonBox::Ok)->text();

    QLineEdit edit(QStringLiteral("甲"));
    edit.selectAll();
    QMenu *menu = edit.createStandardContextMenu();
    QStringList entries;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            entries << a->text().section(u'\t', 0, 0);
    delete menu;
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(cancel, QStringLiteral("取消"));
    EXPECT_EQ(ok, QStringLiteral("确定"));
    EXPECT_TRUE(entries.contains(QStringLiteral("撤消(&U)"))) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("复制(&C)"))) << entries.join(u',').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("粘贴(&P)"))) << entries.join(u',').toStdString();
}
