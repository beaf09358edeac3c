// Skins: style sheets in skinfiles/, applied to the whole program and
// remembered per operator.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>

#include "datamodule.h"
#include "messages.h"
#include "runtime.h"
#include "skin.h"
#include "skins.h"
#include "testfolder.h"

namespace {

class Skins : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        QDir().mkpath(folder()->file("skinfiles"));
        writeSkin("iMaginary", "QWidget { color: #101010; }");
        writeSkin("Black", "QWidget { background-color: #000000; }");
        writeSkin("coffee", "QWidget { background-color: #6f4e37; }");
        runtime().curOperatorName = QStringLiteral("小王");
        qApp->setStyleSheet(QString());
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        runtime().curOperatorName.clear();
        DbTest::TearDown();
    }
    void writeSkin(const QString &name, const QByteArray &sheet) { writeTestFile(skins::skinFile(name), sheet); }
    QString storedSkin(const QString &op)
    {
        return getSqlColumn(QStringLiteral("select skin_name from jxc_skin where a_name=?"), {op}).join(',');
    }
};

}  // namespace

TEST_F(Skins, AFirstLoginGetsTheDefaultSkinRowAndItsLook)
{
    EXPECT_EQ(storedSkin("小王"), "");
    EXPECT_EQ(setAdminSkin(), "");
    EXPECT_EQ(storedSkin("小王"), "iMaginary");
    EXPECT_EQ(qApp->styleSheet(), "QWidget { color: #101010; }");
    // A second login adds no second row.
    setAdminSkin();
    EXPECT_EQ(storedSkin("小王"), "iMaginary");
}

TEST_F(Skins, ChosenSkinIsAppliedAtOnceAndRememberedOnConfirm)
{
    messages::Script script;
    TF_Skin w;
    w.activate();
    QStringList listed;
    for (int i = 0; i < w.comSkin->count(); ++i)
        listed << w.comSkin->item(i)->text();
    EXPECT_EQ(listed, QStringList({"Black", "coffee", "iMaginary"}));
    EXPECT_EQ(w.comSkin->currentItem()->text(), "iMaginary");

    w.comSkin->setCurrentRow(0);
    EXPECT_EQ(qApp->styleSheet(), "QWidget { background-color: #000000; }");
    EXPECT_EQ(storedSkin("小王"), "iMaginary");  // only tried so far
    w.confirm();
    EXPECT_EQ(storedSkin("小王"), "Black");
    EXPECT_TRUE(script.shown().isEmpty());

    // The next login of the operator comes back with it; other operators
    // keep theirs.
    qApp->setStyleSheet(QString());
    setAdminSkin();
    EXPECT_EQ(qApp->styleSheet(), "QWidget { background-color: #000000; }");
    EXPECT_EQ(storedSkin("admin"), "iMaginary");
    w.activate();
    EXPECT_EQ(w.comSkin->currentItem()->text(), "Black");
}

TEST_F(Skins, AMissingSkinFileKeepsTheCurrentLook)
{
    messages::Script script;
    changeSkin("coffee");
    const QString look = qApp->styleSheet();

    // Gone since the program started: at login nothing is said.
    execSql(QStringLiteral("insert into jxc_skin (skin_name,a_name) values ('Gone','小王')"));
    EXPECT_EQ(setAdminSkin(), "皮肤文件不存在：" + QDir::toNativeSeparators(skins::skinFile("Gone")));
    EXPECT_EQ(qApp->styleSheet(), look);
    EXPECT_EQ(changeSkin(""), "皮肤文件不存在：" + QDir::toNativeSeparators(skins::skinFile("")));
    EXPECT_EQ(qApp->styleSheet(), look);
    EXPECT_EQ(currentSkin(), "coffee");

    // Removed while the chooser is open: the choice says so, keeps the
    // look, and is not remembered.
    TF_Skin w;
    w.activate();
    QFile::remove(skins::skinFile("Black"));
    w.comSkin->setCurrentRow(0);
    EXPECT_EQ(qApp->styleSheet(), look);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_EQ(script.lastText(), "皮肤文件不存在：" + QDir::toNativeSeparators(skins::skinFile("Black")));
    w.confirm();
    EXPECT_EQ(storedSkin("小王"), "Gone");
    EXPECT_EQ(qApp->styleSheet(), look);
}
