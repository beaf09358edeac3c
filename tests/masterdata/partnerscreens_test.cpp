// The supplier and customer screens as the user meets them: the fields
// and their limits, the hand-offs of the type and level lists, the list's
// search and delete messages.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "datagrid.h"
#include "masterdata_screens.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "partnercommands.h"
#include "partneredit.h"
#include "partnergroupscreens.h"
#include "partnerlist.h"
#include "runtime.h"
#include "screens.h"

namespace {

class PartnerScreens : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        owner.reset();
        MasterdataTest::TearDown();
    }
    // Runs the action on the modal dialog of the type once it shows.
    template <class T>
    void onModal(std::function<void(T *)> action)
    {
        QTimer::singleShot(0, [action] {
            auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            action(d);
        });
    }
    std::unique_ptr<QWidget> owner;
};

}  // namespace

TEST_F(PartnerScreens, BothListsAreRegisteredForTheMainWindow)
{
    registerMasterdataScreens();
    for (const char *name : {"TF_Ghsgl", "TF_Khgl"}) {
        const screens::Entry *e = screens::find(name);
        ASSERT_NE(e, nullptr) << name;
        QDialog *d = e->create(owner.get());
        e->activate(d);
        EXPECT_EQ(d, screens::find(name)->create(owner.get())) << "kept for the run";
        EXPECT_FALSE(static_cast<PartnerListScreen *>(d)->grid->isEmpty());
    }
    screens::unregisterScreen("TF_Ghsgl");
    screens::unregisterScreen("TF_Khgl");
    screens::unregisterScreen("TF_Spxxgl");
}

TEST_F(PartnerScreens, AddDialogRefusesAnEmptyNameAndAsksAboutADuplicate)
{
    messages::Script script;
    TF_Ghsgl_Add *d = supplierAddDialog(owner.get());
    d->activate();
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(script.lastText(), "供货商名称必须填写！");
    EXPECT_TRUE(d->tname->hasFocus() || !d->isVisible());

    d->tname->setText("普通供货商");
    QTest::keyClick(d, Qt::Key_F5);  // the question is answered No
    EXPECT_EQ(script.lastText(), "供货商名称已经存在，确认重复添加吗？");
    EXPECT_EQ(count("select count(*) from jxc_ghsxx"), 1);

    script.answer(messages::Answer::Yes);
    d->tZone->setText("华南");
    d->comType->setCurrentIndex(d->comType->findText("B级供货商"));
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(row("select ghs_name,gt_name,z_name,ghs_lwje from jxc_ghsxx where ghs_sn=?", {d->savedCode()}),
              "普通供货商|B级供货商|华南|0");
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='华南'"), 1);
}

TEST_F(PartnerScreens, FieldsTakeWhatTheirColumnsHold)
{
    struct Case {
        PartnerKind kind;
        int note;
    };
    for (const Case c : {Case{PartnerKind::Supplier, 255}, Case{PartnerKind::Customer, 200}}) {
        PartnerEditDialog *d = c.kind == PartnerKind::Supplier ? static_cast<PartnerEditDialog *>(supplierAddDialog(owner.get()))
                                                                : customerAddDialog(owner.get());
        c.kind == PartnerKind::Supplier ? supplierAddDialog(owner.get())->activate()
                                        : customerAddDialog(owner.get())->activate();
        d->tnote->setPlainText(QString(300, QChar(u'记')));
        EXPECT_EQ(d->tnote->toPlainText().size(), c.note);
        EXPECT_EQ(d->tname->maxLength(), 64);
        EXPECT_EQ(d->tlxr->maxLength(), 16);
        EXPECT_EQ(d->ttele->maxLength(), 32);
        EXPECT_EQ(d->taddress->maxLength(), 64);
        d->tname->setText("长备注");
        d->save();
        EXPECT_EQ(value(QString("select %1 from %2 where %3=?")
                            .arg(partnerTable(c.kind).column("note"), partnerTable(c.kind).table,
                                 partnerTable(c.kind).column("sn")),
                        {d->savedCode()})
                      .size(),
                  c.note)
            << "the note is stored whole";
    }
}

TEST_F(PartnerScreens, ATypeNoLongerListedIsKeptOnSave)
{
    execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,gt_name,ghs_lwje) values ('100002','旧类型家','旧类型',0)");
    TF_Ghsgl_Modi *d = supplierModifyDialog(owner.get());
    ASSERT_TRUE(d->activate("100002"));
    EXPECT_EQ(d->comType->currentText(), "旧类型");
    d->save();
    EXPECT_EQ(value("select gt_name from jxc_ghsxx where ghs_sn='100002'"), "旧类型");

    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kt_name,kh_lwje) values ('100002','无级客户','1009','九级',0)");
    TF_Khgl_Modi *k = customerModifyDialog(owner.get());
    ASSERT_TRUE(k->activate("100002"));
    EXPECT_EQ(k->comType->currentText(), "九级");
    k->save();
    EXPECT_EQ(row("select kt_sn,kt_name from jxc_khxx where kh_sn='100002'"), "1009|九级");
}

TEST_F(PartnerScreens, TheTypeEditorHandsItsCurrentTypeToTheCallingDialog)
{
    TF_Ghsgl_Add *d = supplierAddDialog(owner.get());
    d->activate();
    onModal<PartnerGroupEditor>([](PartnerGroupEditor *e) {
        EXPECT_EQ(runtime().callerForm, "ghsgl_add");
        e->addEntry();
        e->tname->setText("D级供货商");
        e->savePanel();
        e->btnExit->click();
    });
    d->btnType->click();
    EXPECT_EQ(d->comType->currentText(), "D级供货商");
    EXPECT_EQ(runtime().callerForm, "");
    // Esc leaves the dialog's choice alone.
    d->comType->setCurrentIndex(0);
    onModal<PartnerGroupEditor>([](PartnerGroupEditor *e) { QTest::keyClick(e, Qt::Key_Escape); });
    d->btnType->click();
    EXPECT_EQ(d->comType->currentText(), "");
}

TEST_F(PartnerScreens, ALevelFromTheLevelListReachesEveryCustomerButTheBuiltInOne)
{
    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn,kt_name,kh_lwje) values ('100002','零售甲','1000','零售客户',0)");
    for (const char *code : {"100002", "100001"}) {
        SCOPED_TRACE(code);
        TF_Khgl_Modi *d = customerModifyDialog(owner.get());
        ASSERT_TRUE(d->activate(code));
        EXPECT_EQ(d->comType->isEnabled(), QString(code) != "100001");
        onModal<TF_Khgl_Type>([](TF_Khgl_Type *t) {
            EXPECT_EQ(runtime().callerForm, "khgl_modi");
            t->grid->locate("kt_sn", "1003");
            t->btnOk->click();
        });
        d->btnType->click();
        d->save();
    }
    EXPECT_EQ(row("select kt_sn,kt_name from jxc_khxx where kh_sn='100002'"), "1003|三级");
    EXPECT_EQ(value("select kt_sn from jxc_khxx where kh_sn='100001'"), "1000");
}

TEST_F(PartnerScreens, TheListSearchesDeletesAndDisables)
{
    messages::Script script;
    PartnerInput in;
    in.name = "华达";
    in.telephone = "(010)8888-1234";
    const QString code = addPartner(PartnerKind::Supplier, in, {}, sessionActor());
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,j_status) values ('CJ26030510001',?,1)", {code});
    TF_Ghsgl *list = supplierScreen(owner.get());
    list->activate();
    EXPECT_EQ(list->grid->rowCount(), 2);
    QTest::keyClicks(list->tkey, "8888-1234");
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_EQ(list->grid->rowCount(), 1);
    EXPECT_EQ(list->grid->footerText("ghs_name"), "1");

    list->deletePartner();
    EXPECT_EQ(script.lastText(), "该供货商已发生过业务，不能删除！\r\n使用位置：采购进货单 CJ26030510001");
    list->toggleDisabled(true);
    EXPECT_EQ(value("select ghs_forbid from jxc_ghsxx where ghs_sn=?", {code}), "1");

    list->showAll();
    EXPECT_EQ(list->grid->rowCount(), 2);
    PartnerFilter byPhone;
    byPhone.telephone = "(010)";
    list->filterData(byPhone);
    EXPECT_EQ(list->grid->rowCount(), 1);
}
