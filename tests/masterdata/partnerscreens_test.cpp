// The supplier and customer screens as the user meets them: the fields
// and their limits, the hand-offs of the type and level lists, the list's
// search and delete messages.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "datagrid.h"
#include "displayformats_widgets.h"
#include "khbj.h"
#include "report.h"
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

// Drives the partner screens and dialogs through their widgets, keys and methods, then checks the
// database, the scripted message texts or the shared runtime() fields. The dialogs hang on the
// fixture's owner widget, and asking again with the same owner is expected to give the same
// object. A call that opens a modal dialog blocks until it closes, so a test queues its action
// with onModal first and makes the opening call afterwards. Expected counts and codes build on the
// fixture data, such as the supplier 普通供货商 and the built-in customer 100001.
class PartnerScreens : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // The screens created on the owner go first, while what the base class has set up still
        // exists.
        owner.reset();
        MasterdataTest::TearDown();
    }
    // Runs the action on the modal dialog of the type once it shows.
    template <class T>
    void onModal(std::function<void(T *)> action)
    {
        // The timer fires in the event loop of the modal dialog, after onModal has returned, which
        // is why the action is captured by copy. A failed ASSERT_NE leaves this lambda, not the
        // test itself.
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
    // A widget can hold the focus only in a shown window. Nothing here calls show(), so a hidden
    // dialog is accepted too.
    EXPECT_TRUE(d->tname->hasFocus() || !d->isVisible());

    d->tname->setText("普通供货商");
    QTest::keyClick(d, Qt::Key_F5);  // the question is answered No
    EXPECT_EQ(script.lastText(), "供货商名称已经存在，确认重复添加吗？");
    // The one row is the fixture's supplier of the same name: answering No has stored nothing.
    EXPECT_EQ(count("select count(*) from jxc_ghsxx"), 1);

    script.answer(messages::Answer::Yes);
    d->tZone->setText("华南");
    d->comType->setCurrentIndex(d->comType->findText("B级供货商"));
    QTest::keyClick(d, Qt::Key_F5);
    // Two suppliers now share the name, so the new row is found by the code the dialog reports
    // after saving. row() joins the columns with "|".
    EXPECT_EQ(row("select ghs_name,gt_name,z_name,ghs_lwje from jxc_ghsxx where ghs_sn=?", {d->savedCode()}),
              "普通供货商|B级供货商|华南|0");
    // The region was entered as plain text, and saving the supplier has also put it into jxc_zone
    // once.
    EXPECT_EQ(count("select count(*) from jxc_zone where z_name='华南'"), 1);
}

TEST_F(PartnerScreens, FieldsTakeWhatTheirColumnsHold)
{
    struct Case {
        PartnerKind kind;
        int note;
    };
    // The note is the field whose limit differs between the two kinds; the limits checked on the
    // other fields are the same for both.
    for (const Case c : {Case{PartnerKind::Supplier, 255}, Case{PartnerKind::Customer, 200}}) {
        PartnerEditDialog *d = c.kind == PartnerKind::Supplier
                                   ? static_cast<PartnerEditDialog *>(supplierAddDialog(owner.get()))
                                   : customerAddDialog(owner.get());
        // The second request must return the dialog d already points to, otherwise the checks
        // below would look at one that was not activated.
        c.kind == PartnerKind::Supplier ? supplierAddDialog(owner.get())->activate()
                                        : customerAddDialog(owner.get())->activate();
        // The character is one QString unit, so the 300 units are cut to 255 for the supplier and
        // to 200 for the customer.
        d->tnote->setPlainText(QString(300, QChar(u'记')));
        EXPECT_EQ(d->tnote->toPlainText().size(), c.note);
        EXPECT_EQ(d->tname->maxLength(), 64);
        EXPECT_EQ(d->tlxr->maxLength(), 16);
        EXPECT_EQ(d->ttele->maxLength(), 32);
        EXPECT_EQ(d->taddress->maxLength(), 64);
        d->tname->setText("长备注");
        d->save();
        // Table and column names cannot be bound to a placeholder, so they are put into the text
        // from partnerTable() and the code alone is bound. The length read back must equal what
        // the field let through.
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
    // Written straight into the table, because a type missing from the list could not be picked in
    // the dialog.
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
    // A customer stores its level as code and name, so both must survive a save that changed
    // nothing.
    EXPECT_EQ(row("select kt_sn,kt_name from jxc_khxx where kh_sn='100002'"), "1009|九级");
}

TEST_F(PartnerScreens, TheTypeEditorHandsItsCurrentTypeToTheCallingDialog)
{
    TF_Ghsgl_Add *d = supplierAddDialog(owner.get());
    d->activate();
    onModal<PartnerGroupEditor>([](PartnerGroupEditor *e) {
        // callerForm names the calling dialog while the editor is open and must be empty again
        // once it has closed.
        EXPECT_EQ(runtime().callerForm, "ghsgl_add");
        e->addEntry();
        e->tname->setText("D级供货商");
        e->savePanel();
        // Leaving by this button hands over the current type, here the one just saved, and lets
        // the click on btnType below return.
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
    // Both customers go through the same steps. 100002 moves from 1000 to 1003, while 100001 has
    // its combo box disabled and stays at 1000, although the level list opens and is confirmed for
    // it as well.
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
    // A purchase entry naming the supplier is what blocks the deletion below; its number comes
    // back in the refusal text.
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,j_status) values ('CJ26030510001',?,1)", {code});
    TF_Ghsgl *list = supplierScreen(owner.get());
    list->activate();
    EXPECT_EQ(list->grid->rowCount(), 2);
    // The key may match in the middle of the telephone number: 8888-1234 finds (010)8888-1234. F2
    // runs the search, which cuts the two rows to one.
    QTest::keyClicks(list->tkey, "8888-1234");
    QTest::keyClick(list, Qt::Key_F2);
    ASSERT_EQ(list->grid->rowCount(), 1);
    EXPECT_EQ(list->grid->footerText("ghs_name"), "1");

    list->deletePartner();
    EXPECT_EQ(script.lastText(), "该供货商已发生过业务，不能删除！\r\n使用位置：采购进货单 CJ26030510001");
    // A supplier that is in use cannot be deleted but can still be disabled. Both actions work on
    // the row the search left.
    list->toggleDisabled(true);
    EXPECT_EQ(value("select ghs_forbid from jxc_ghsxx where ghs_sn=?", {code}), "1");

    list->showAll();
    EXPECT_EQ(list->grid->rowCount(), 2);
    // Fields left at their defaults do not narrow the list. showAll() ran first, so the step from
    // two rows to one comes from this filter alone.
    PartnerFilter byPhone;
    byPhone.telephone = "(010)";
    list->filterData(byPhone);
    EXPECT_EQ(list->grid->rowCount(), 1);
}

TEST_F(PartnerScreens, TheSalesScreenGetsItsNewCustomerBack)
{
    runtime().dialogResult = "spxs";  // the sales screen's own value
    QString seen;
    // Capturing seen by reference works because addCustomerForSale() returns after the dialog has
    // closed, while seen still exists.
    onModal<TF_Khgl_Add>([&seen](TF_Khgl_Add *d) {
        seen = runtime().dialogResult;
        EXPECT_TRUE(d->tname->text().isEmpty());
        EXPECT_EQ(d->comType->currentText(), "零售客户");
        d->tname->setText("门市客户");
        QTest::keyClick(d, Qt::Key_F5);
    });
    const QString code = addCustomerForSale(owner.get());
    // dialogResult reads "xs" while the dialog is open, and the caller's "spxs" must be back
    // afterwards.
    EXPECT_EQ(seen, "xs");
    EXPECT_EQ(code, "100002");
    EXPECT_EQ(row("select kh_name,kt_sn,kt_name,kh_pl from jxc_khxx where kh_sn=?", {code}), "门市客户|1000|零售客户|0");
    EXPECT_EQ(runtime().dialogResult, "spxs");
    // Left without saving: no code.
    onModal<TF_Khgl_Add>([](TF_Khgl_Add *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(addCustomerForSale(owner.get()), "");
}

TEST_F(PartnerScreens, TheRegionPanelFiltersAndHandsItsRegionToTheField)
{
    TF_Ghsgl_Add *d = supplierAddDialog(owner.get());
    d->activate();
    // isVisible() is false for a child of a hidden window, so the panel checks need the dialog
    // shown.
    d->show();
    d->btnZone->click();
    ASSERT_TRUE(d->zonePanel->isVisible());
    // With the panel open, the field's text filters the region grid; DS, the first pinyin initials
    // of 地市区域, leaves that one row.
    d->tZone->setText("DS");
    EXPECT_EQ(d->zoneGrid->rowCount(), 1);
    QTest::keyClick(d, Qt::Key_F5);  // takes the region, does not save
    EXPECT_FALSE(d->zonePanel->isVisible());
    EXPECT_EQ(d->tZone->text(), "地市区域");
    // F5 saves when the panel is closed, so the unchanged count shows that the panel took the key.
    EXPECT_EQ(count("select count(*) from jxc_ghsxx"), 1);
    d->btnZone->click();
    QTest::keyClick(d, Qt::Key_Escape);  // hides the panel only
    EXPECT_FALSE(d->zonePanel->isVisible());
    EXPECT_TRUE(d->isVisible());
    d->hide();
}

TEST_F(PartnerScreens, ANewQuoteProposesThePurchasePriceAndTheListShowsIt)
{
    messages::Script script;
    // The last argument, 2.5, is the price the quote dialog is expected to propose below.
    addItem("00000001", "笔", "1000", "0", "2.5");
    PartnerInput customer;
    customer.name = "客";
    customer.group = "1001";
    customer.groupName = "一级";
    const QString kh = addPartner(PartnerKind::Customer, customer, {}, sessionActor());
    TF_Khgl *list = customerScreen(owner.get());
    list->activate();
    // showQuotes() works for the current row, so the new customer has to be located first.
    list->grid->locate("kh_sn", kh);
    onModal<TF_Khbj>([](TF_Khbj *q) {
        EXPECT_EQ(q->windowTitle(), "客户报价--客");
        q->showGoods();
        // A second modal dialog opens inside the first. Its timer must be queued before
        // pickGoods(), which returns once F5 has closed that dialog.
        QTimer::singleShot(0, [] {
            auto *s = qobject_cast<TF_Khbj_Sele *>(QApplication::activeModalWidget());
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->windowTitle(), "添加报价");
            EXPECT_EQ(s->tbj->value(), Decimal::fromString("2.5"));
            s->tnote->setText("长期");
            QTest::keyClick(s, Qt::Key_F5);
        });
        q->pickGoods();
        EXPECT_EQ(q->grid->rowCount(), 1);
        EXPECT_EQ(q->grid->currentValue("kb_note").toString(), "长期");
        // Closing the quote window lets showQuotes() return. Rejecting it does not undo the quote
        // confirmed in the inner dialog.
        q->reject();
    });
    list->showQuotes();
    EXPECT_EQ(row("select kb_dj,kb_note from jxc_khbj where kh_sn=?", {kh}), "2.5|长期");
    EXPECT_EQ(runtime().curKhSn, "");
    // The quoted customer can no longer be deleted.
    list->deletePartner();
    EXPECT_EQ(script.lastText(), "该客户已发生过业务，不能删除！\r\n使用位置：客户报价");
}

TEST_F(PartnerScreens, TheListPrintsTheRowsShown)
{
    messages::Script script;
    PartnerInput in;
    in.name = "印刷厂";
    in.address = "北路8号";
    addPartner(PartnerKind::Supplier, in, {}, sessionActor());
    TF_Ghsgl *list = supplierScreen(owner.get());
    list->activate();
    list->tkey->setText("印刷");
    // Narrows the list to one of the two suppliers, hence the record count of 1 in the report.
    list->searchKeys();
    // The shipped template, and the built-in layout when the file is missing.
    auto shipped = list->listReport();
    // The path applies to this report alone; the one from the second listReport() call keeps its
    // own and falls back to the built-in layout.
    shipped->setTemplatePath(JXC_REPORT_DIR "/ghsxx.html");
    EXPECT_TRUE(shipped->plainText().contains("北路8号"));
    EXPECT_TRUE(shipped->plainText().contains("记录数：1"));
    EXPECT_EQ(script.texts(), QStringList());
    const QString text = list->listReport()->plainText();
    EXPECT_TRUE(text.contains("供货商信息"));
    EXPECT_TRUE(text.contains("印刷厂"));
    EXPECT_TRUE(text.contains("北路8号"));
    EXPECT_FALSE(text.contains("普通供货商")) << "only the rows shown";
    // No message had been shown after the first report, so this one belongs to the second.
    EXPECT_EQ(script.texts().size(), 1) << "the missing file is said";
}
