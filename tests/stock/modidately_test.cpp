// TF_ModiDateLy, the header editor of requisitions, department returns and
// production documents, driven offscreen with scripted answers.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "bmly_rules.h"
#include "combos.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "headeredit.h"
#include "messages.h"
#include "modidately.h"

namespace {
const QString kLy = QStringLiteral("LY26030510001");

// A production receipt's rules as far as the editor needs them (mode "scrk").
class ProductionRules : public KindRules {
public:
    ProductionRules() : KindRules(documentKind(QStringLiteral("SC"))) {}
    void post(const QString &, const Actor &) const override {}
};
}  // namespace

// Two pending requisitions stand in the tables, one of Y dated the 5th and one of Z dated the 6th.
// The tests load a document into the editor, change header fields and save with F5; a refusal
// leaves the editor open and the tables unchanged. Warehouse 100002 exists without stock of A,
// which the warehouse checks rest on.
class ModiDateLy : public EngineTest {
protected:
    // The number is worked out on leaving the date field, not by setDate(). The event is delivered
    // directly, so the label is up to date on return.
    static void leaveDate(TF_ModiDateLy &editor)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor.dateCg, &out);
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addWarehouse("100002", QStringLiteral("二号仓库"));
        openingStock("A", "100001", "10", "4");
        execSql("update jxc_user set u_xs=1,u_jy=0");
        requisition(kLy, "2026-03-05", "Y");
        // Another operator's pending requisition of the next day.
        requisition("LY26030610001", "2026-03-06", "Z");
    }
    void requisition(const QString &number, const QString &date, const QString &op)
    {
        // Header and line agree at 2 x 4 = 8, and status 0 keeps the document open to changes.
        execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_flag) "
                "values (?,'100001','100002','100001',?,?,8,?,0,1)",
                {number, op, date, QStringLiteral("旧备注")});
        execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph) values (?,'A',2,4,8,?,1,'')",
                {number, op});
    }
    BmlyRules rules;
};

TEST_F(ModiDateLy, ShowsTheDepartmentHeaderAndMovesOnlyThisDocumentToTheNumberOfANewDate)
{
    TF_ModiDateLy editor("bmly", rules);
    ASSERT_TRUE(editor.load(kLy));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改开单日期"));
    // Keys are compared rather than the names shown: warehouse, department and handler, then the
    // note.
    EXPECT_EQ(QStringList({currentComboKey(editor.comCk), currentComboKey(editor.comPartner),
                           currentComboKey(editor.comHandler), editor.tNote->text()}),
              QStringList({"100001", "100002", "100001", QStringLiteral("旧备注")}));
    editor.show();
    messages::Script script;
    editor.dateCg->setDate(QDate(2026, 3, 6));
    leaveDate(editor);
    // Z's requisition holds 10001 on the 6th. The counter runs across operators, so Y's document
    // gets 10002 and does not fall onto the other one.
    EXPECT_EQ(editor.lblNumber->text(), "LY26030610002");
    selectComboKey(editor.comPartner, "100003");
    // The blanks on both sides must be gone in the stored note.
    editor.tNote->setText(QStringLiteral(" 新备注 "));
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(editor.savedNumber(), "LY26030610002");
    EXPECT_EQ(row("select de_sn,ly_rq,ly_note,ly_status from jxc_bmlyd where gl_djh='LY26030610002'"),
              QStringLiteral("100003|2026-03-06|新备注|0"));
    EXPECT_EQ(value("select count(*) from jxc_bmlysp where gl_djh='LY26030610002'"), "1");
    EXPECT_EQ(value("select count(*) from jxc_bmlysp where gl_djh=?", {kLy}), "0");
    // The other document is where it was.
    EXPECT_EQ(row("select a_name,ly_rq from jxc_bmlyd where gl_djh='LY26030610001'"), "Z|2026-03-06");
    EXPECT_EQ(value("select a_name from jxc_bmlysp where gl_djh='LY26030610001'"), "Z");
}

TEST_F(ModiDateLy, RefusesAnEmptyComboAndAWarehouseWithoutTheGoods)
{
    TF_ModiDateLy editor("bmly", rules);
    // A department deleted since: the combo stays empty, the save asks for one.
    execSql("delete from jxc_dept where de_sn='100002'");
    ASSERT_TRUE(editor.load(kLy));
    EXPECT_EQ(editor.comPartner->currentIndex(), -1);
    editor.show();
    {
        messages::Script script;
        QTest::keyClick(&editor, Qt::Key_F5);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择领用部门！")});
        EXPECT_TRUE(editor.isVisible());
    }
    selectComboKey(editor.comPartner, "100003");
    // A has its opening stock in 100001 alone, so with the department settled the save now stops
    // at the warehouse.
    selectComboKey(editor.comCk, "100002");
    {
        messages::Script script;
        QTest::keyClick(&editor, Qt::Key_F5);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前仓库中不存在商品：“A”，不能更换仓库！")});
        EXPECT_TRUE(editor.isVisible());
    }
    // Neither refused save wrote anything: the department chosen in between is not stored either,
    // and the old key remains though its department is gone.
    EXPECT_EQ(row("select ck_sn,de_sn from jxc_bmlyd where gl_djh=?", {kLy}), "100001|100002");
}

TEST_F(ModiDateLy, ProductionReceiptInScrkModeMovesToAnyWarehouse)
{
    execSql("insert into jxc_scrkd (gl_djh,de_sn,ck_sn,sc_rq,sc_status,sc_flag,u_sn,sc_note,a_name) "
            "values ('SC26030510001','100002','100001','2026-03-05',0,1,'100001','','admin')");
    execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) values "
            "('SC26030510001','A',1,1,1,1,'admin','')");
    ProductionRules sc;
    TF_ModiDateLy editor("scrk", sc);
    ASSERT_TRUE(editor.load("SC26030510001"));
    // A requisition of A may not move to this warehouse, as A has no stock there. A receipt brings
    // goods in, so scrk mode accepts it.
    selectComboKey(editor.comCk, "100002");
    editor.show();
    messages::Script script;
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    // The date was not touched, so the document keeps its number.
    EXPECT_EQ(editor.savedNumber(), "SC26030510001");
    EXPECT_EQ(value("select ck_sn from jxc_scrkd"), "100002");
}
