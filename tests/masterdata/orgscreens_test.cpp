// The employee picker, the department list and the warehouse dialogs as
// the document screens and the user meet them.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "ckgl.h"
#include "combos.h"
#include "datagrid.h"
#include "dept.h"
#include "masterdata_screens.h"
#include "masterdialogs.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "pdftext.h"
#include "report.h"
#include "runtime.h"
#include "schema_decl.h"
#include "screens.h"
#include "user.h"

namespace {

// Fixture for dialogs that block in their own event loop. A test queues its keystrokes with
// whenShown, then makes the call that opens the dialog, and checks the combo or the database once
// that call has returned.
class OrgScreens : public MasterdataTest {
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so whatever is parented to owner is
        // destroyed while the base fixture still stands.
        MasterdataTest::SetUp();
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        owner.reset();
        MasterdataTest::TearDown();
    }
    // Adds an employee with an empty u_jm and returns the code. The code is 200000 plus the rows
    // already in jxc_user, so one row gives 200001. Deleting an employee and then adding another
    // in the same test could repeat a code.
    QString employee(const QString &name, int cg, int xs, int kc, int jy = 0)
    {
        const QString sn = QString::number(200000 + count("select count(*) from jxc_user"));
        execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values (?,?,'',?,?,?,?,0)",
                {sn, name, cg, xs, kc, jy});
        return sn;
    }
    // Writes each entry as text=key, in the combo's order, so that one list comparison checks
    // captions, keys and sequence together.
    static QStringList items(const QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i) + "=" + getComboKey(box, i);
        return list;
    }
    // Runs the action on the modal dialog of this type as soon as it shows.
    template <class T>
    static void whenShown(std::function<void(T *)> action)
    {
        // The zero timer fires only when an event loop runs, which here is the dialog's own. It
        // must therefore be queued before the blocking call, and the action has to close the
        // dialog or the test hangs. Locals captured by reference stay alive because the caller is
        // still inside that call.
        QTimer::singleShot(0, [action] {
            auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda: the action is skipped, but the test body is
            // not ended by it.
            ASSERT_NE(d, nullptr);
            action(d);
        });
    }
    std::unique_ptr<QWidget> owner;
};

// Takes the width from the declared schema, not from the database. The table has to be one the
// schema declares; an unknown column gives -1.
int columnWidth(const char *table, const char *column)
{
    for (const schema::Column &c : schema::findTable(table)->columns)
        if (qstrcmp(c.name, column) == 0)
            return c.width;
    return -1;
}

}  // namespace

// The picker lists every enabled employee whatever the word, but the combo is refilled only with
// those whose flag fits it. Choosing the seller under "jh" thus leaves the default employee and
// the buyer listed, with nobody selected. Eleven words times three choices make 33 rounds.
TEST_F(OrgScreens, PickerRefillsTheCallersHandlerComboForEveryWord)
{
    const QString buyer = employee("采购员", 1, 0, 0);
    const QString seller = employee("销售员", 0, 1, 0);
    const QString keeper = employee("库管员", 0, 0, 1);
    // All three flags are set, so only the disabled mark can keep this employee out of the picker
    // and the combos.
    employee("停用者", 1, 1, 1, 1);
    struct Case {
        const char *word;
        QStringList listed;
        QString selectable;  // the one of the three the word offers
    };
    const QStringList purchase{"默认员工=100001", "采购员=" + buyer};
    const QStringList sales{"默认员工=100001", "销售员=" + seller};
    const QStringList stock{"默认员工=100001", "库管员=" + keeper};
    const Case cases[] = {{"jh", purchase, buyer},   {"th", purchase, buyer}, {"scrk", purchase, buyer},
                          {"sctk", purchase, buyer}, {"xs", sales, seller},   {"xsth", sales, seller},
                          {"bmly", sales, seller},   {"bmth", sales, seller}, {"kcdb", stock, keeper},
                          {"kcpd", stock, keeper},   {"bsby", stock, keeper}};
    for (const Case &c : cases) {
        for (const QString &chosen : {buyer, seller, keeper}) {
            SCOPED_TRACE(std::string(c.word) + " chose " + chosen.toStdString());
            QComboBox combo;
            // A leftover entry that a refill must remove. The later cases use the same entry to
            // show that no refill took place.
            combo.addItem("旧的", "x");
            // A marker value: opening the picker must leave callerForm as it found it.
            runtime().callerForm = "screen's own";
            int listedInPicker = 0;
            whenShown<TF_User2>([&](TF_User2 *d) {
                listedInPicker = d->grid->rowCount();
                ASSERT_TRUE(d->grid->locate("u_sn", chosen));
                QTest::keyClick(d, Qt::Key_F5);
            });
            chooseHandler(owner.get(), c.word, &combo);
            // The four are the default employee, the buyer, the seller and the keeper.
            EXPECT_EQ(listedInPicker, 4) << "every employee that is not disabled";
            EXPECT_EQ(items(&combo), c.listed);
            EXPECT_EQ(currentComboKey(&combo), chosen == c.selectable ? chosen : QString());
            EXPECT_EQ(runtime().callerForm, "screen's own");
        }
    }
    // A word of no handler screen, and Esc, leave the combo as it was.
    for (const char *word : {"", "spxxgl"}) {
        QComboBox combo;
        combo.addItem("旧的", "x");
        whenShown<TF_User2>([](TF_User2 *d) { QTest::keyClick(d, Qt::Key_F5); });
        chooseHandler(owner.get(), word, &combo);
        EXPECT_EQ(items(&combo), QStringList({"旧的=x"})) << word;
    }
    QComboBox combo;
    combo.addItem("旧的", "x");
    // The key goes to the grid, not to the dialog, so Escape has to cancel the picker from there
    // as well.
    whenShown<TF_User2>([](TF_User2 *d) { QTest::keyClick(d->grid, Qt::Key_Escape); });
    chooseHandler(owner.get(), "jh", &combo);
    EXPECT_EQ(items(&combo), QStringList({"旧的=x"}));
}

// The typed "10-88" sits inside the phone 010-8888, so the filter has to match in the middle of a
// value and in a column other than the name. The rows are read right after the last key, with no
// confirming key.
TEST_F(OrgScreens, PickerFiltersOnEveryKeyAndAddsOnlyWithTheRight)
{
    employee("张-三", 1, 1, 1);
    execSql("update jxc_user set u_tele='010-8888' where u_name='张-三'");
    QStringList shown;
    bool addVisible = false;
    whenShown<TF_User2>([&](TF_User2 *d) {
        addVisible = d->btnAdd->isVisible();
        QTest::keyClicks(d->tkey, "10-88");
        for (int r = 0; r < d->grid->rowCount(); ++r)
            shown << d->grid->displayText(r, "u_name");
        d->reject();
    });
    chooseHandler(owner.get(), "jh", nullptr);
    EXPECT_EQ(shown, QStringList({"张-三"}));
    EXPECT_TRUE(addVisible);

    // Without the right the buttons are hidden and F8 does nothing.
    execSql("update jxc_role set qtcz=? where r_sn='100001'", {QString(64, '1').replace(3, 1, "0")});
    // The fourth character of qtcz is now 0. The reload comes before the next picker opens, so
    // that the picker is built with the changed right.
    reloadParams();
    // Starts as true so that the test fails if the queued action never runs.
    bool f8Opened = true;
    whenShown<TF_User2>([&](TF_User2 *d) {
        EXPECT_TRUE(d->btnAdd->isHidden());
        QTest::keyClick(d, Qt::Key_F8);
        f8Opened = QApplication::activeModalWidget() != d;
        d->reject();
    });
    chooseHandler(owner.get(), "jh", nullptr);
    EXPECT_FALSE(f8Opened);
}

// Confirming and leaving are tried on the same combo. The second round starts with 100004
// selected, so the index -1 shows that "退出" clears the choice, unlike Escape in the employee
// picker, which leaves the combo alone.
TEST_F(OrgScreens, DepartmentListRefillsTheCallersComboOnConfirm)
{
    for (const char *word : {"scrk", "sctk", "bmly", "bmth"}) {
        SCOPED_TRACE(word);
        QComboBox combo;
        fillDepartmentCombo(&combo, "100001");
        whenShown<TF_Dept>([](TF_Dept *d) {
            ASSERT_TRUE(d->grid->locate("de_sn", "100004"));
            d->btnOk->click();
        });
        chooseDepartment(owner.get(), word, &combo);
        // Five departments, then the entry for adding one, which carries the key -1 instead of a
        // department code.
        EXPECT_EQ(combo.count(), 6);
        EXPECT_EQ(combo.itemText(5), "添加新部门...");
        EXPECT_EQ(getComboKey(&combo, 5), "-1");
        EXPECT_EQ(currentComboKey(&combo), "100004");
        EXPECT_EQ(runtime().callerForm, "");

        // "退出" leaves the combo without a department.
        whenShown<TF_Dept>([](TF_Dept *d) { d->btnExit->click(); });
        chooseDepartment(owner.get(), word, &combo);
        EXPECT_EQ(combo.currentIndex(), -1);
    }
}

TEST_F(OrgScreens, DepartmentAddedInTheChooserBecomesTheDocumentsDepartment)
{
    QComboBox combo;
    fillDepartmentCombo(&combo);
    // Two dialogs are nested here. The inner action is queued while the list is already open and
    // just before btnAdd is clicked, so it fires in the loop of the add dialog; the list's action
    // goes on after that dialog has closed.
    whenShown<TF_Dept>([this](TF_Dept *list) {
        whenShown<TF_Dept_Sele>([](TF_Dept_Sele *d) {
            EXPECT_EQ(runtime().lineDialogMode, "add");
            // The name has 17 characters, so the limit of 16 drops the last one. The shortened
            // name is what the list and the combo must show afterwards.
            d->tname->insert("包装车间二组第三班次的临时工作小组");
            EXPECT_EQ(d->tname->text().size(), 16) << "the edit takes what the column holds";
            QTest::keyClick(d, Qt::Key_F5);
        });
        list->btnAdd->click();
        EXPECT_EQ(runtime().lineDialogMode, "");
        EXPECT_EQ(list->currentName(), "包装车间二组第三班次的临时工作小");
        // A double click confirms the list just as btnOk does. The row is the current one, which
        // the list has already moved to the new department.
        emit list->grid->rowDoubleClicked(list->grid->currentRow());
    });
    chooseDepartment(owner.get(), "sctk", &combo);
    EXPECT_EQ(combo.currentText(), "包装车间二组第三班次的临时工作小");
    // The new department comes after the five already there and gets the next code.
    EXPECT_EQ(currentComboKey(&combo), "100006");
}

// The dialogs are only constructed, never activated, so the limits must already be set by their
// constructors. An edit may be tighter than its column. One without a limit keeps Qt's default of
// 32767 and fails.
TEST_F(OrgScreens, EditsTakeNoMoreThanTheirColumnsHold)
{
    struct Edit {
        QLineEdit *edit;
        const char *table;
        const char *column;
    };
    TF_Dept_Sele dept;
    TF_User_Add user;
    TF_Ckgl_Add warehouse;
    const Edit edits[] = {
        {dept.tname, "jxc_dept", "de_name"},      {user.tname, "jxc_user", "u_name"},
        {user.tduty, "jxc_user", "u_duty"},       {user.ttele, "jxc_user", "u_tele"},
        {user.taddress, "jxc_user", "u_address"}, {user.tnote, "jxc_user", "u_note"},
        {warehouse.tname, "jxc_ckxx", "ck_name"}, {warehouse.tfzr, "jxc_ckxx", "ck_fzr"},
        {warehouse.ttele, "jxc_ckxx", "ck_tele"}, {warehouse.taddress, "jxc_ckxx", "ck_address"},
        {warehouse.tnote, "jxc_ckxx", "ck_note"},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(std::string(e.table) + "." + e.column);
        const int width = columnWidth(e.table, e.column);
        // Stops on a misspelt column, for which columnWidth gives -1, before it can look like an
        // edit that is too long.
        ASSERT_GT(width, 0);
        EXPECT_LE(e.edit->maxLength(), width);
    }
    // This edit takes a number such as 0.00, so it is held to a fixed length and not to a column
    // width.
    EXPECT_EQ(user.ttc->maxLength(), 5);
}

// The stored codes decide what is ticked, never the stored names: "administrator" no longer
// matches, yet 100001 is ticked. Saving rewrites both lists in tree order with the present names,
// so 100003,100001, becomes 100001,100003, and each entry keeps its trailing comma.
TEST_F(OrgScreens, ModifyDialogTicksOperatorsByTheirCodes)
{
    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100002','张 三','100002','',0)");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values ('100003','李四','100003','',0)");
    // Stored out of tree order, with a name that changed since.
    execSql("update jxc_ckxx set ck_asn='100003,100001,',ck_aname='李 四,administrator,' where ck_sn='100001'");
    TF_Ckgl_Modi d;
    d.activate("100001");
    EXPECT_EQ(d.chkTree->topLevelItem(0)->text(0), "选择负责人");
    QStringList ticked;
    for (const OperatorEntry &o : d.tickedOperators())
        ticked << o.sn;
    EXPECT_EQ(ticked, QStringList({"100001", "100003"}));
    EXPECT_EQ(d.listedOperators().size(), 3);
    messages::Script script;
    QTest::keyClick(&d, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(row("select ck_aname,ck_asn from jxc_ckxx where ck_sn='100001'"), "admin,李四,|100001,100003,");

    TF_Ckgl_Add add;
    add.activate();
    EXPECT_EQ(add.chkTree->topLevelItem(0)->text(0), "选择操作员");
    EXPECT_TRUE(add.tickedOperators().isEmpty());
    add.tname->setText("二号库");
    // The default box is ticked to show that the refusal comes before any write: warehouse 100001
    // must still be the default afterwards.
    add.chkDefault->setChecked(true);
    QTest::keyClick(&add, Qt::Key_F5);
    EXPECT_EQ(script.lastText(), "必须选择操作员！");
    EXPECT_EQ(value("select ck_default from jxc_ckxx where ck_sn='100001'"), "1");
}

TEST_F(OrgScreens, ListsDeleteWithTheirQuestionsAndDisableEmployees)
{
    TF_User list;
    list.activate();
    const QString code = employee("临时工", 1, 1, 1);
    // The list was filled before the employee was inserted, so it needs a reload before locate can
    // find the row.
    list.reload();
    ASSERT_TRUE(list.grid->locate("u_sn", code));
    list.toggleDisabled(true);
    EXPECT_EQ(value("select u_jy from jxc_user where u_sn=?", {code}), "1");
    // Unlike the picker, this list keeps disabled employees, so the row can still be found and
    // deleted.
    ASSERT_TRUE(list.grid->locate("u_sn", code)) << "the list still shows him";
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        list.deleteEmployee();
        EXPECT_EQ(script.texts(), QStringList({"您确定要删除当前员工吗！"}));
    }
    EXPECT_EQ(count("select count(*) from jxc_user where u_sn=?", {code}), 0);

    TF_Ckgl warehouses;
    warehouses.activate();
    messages::Script script;
    // No answer is scripted, because the built-in warehouse is refused outright.
    warehouses.deleteWarehouse();
    EXPECT_EQ(script.lastText(), "该该仓库为系统内置仓库，不能删除！");
}

TEST_F(OrgScreens, MainWindowCommandsFindTheirScreens)
{
    registerMasterdataScreens();
    for (const char *screen : {"TF_User", "TF_Dept", "TF_Ckgl"}) {
        EXPECT_TRUE(screens::isRegistered(screen)) << screen;
        const screens::Entry *e = screens::find(screen);
        QDialog *d = e->create(owner.get());
        // The second create must return the same dialog, not a new one. The activate call below
        // runs with no queued action, so it has to return without waiting for the user.
        EXPECT_EQ(d, e->create(owner.get())) << "kept for the run";
        e->activate(d);
    }
}

// The document frame opens the employee picker and the department list
// through the dialogs this subsystem sets for it.
TEST_F(OrgScreens, DocumentFrameReachesThePickerAndTheListSetForIt)
{
    // Registration is the only setup before the masterdialogs calls, so it must also put the
    // picker and the department list in place for them.
    registerMasterdataScreens();
    const QString buyer = employee("采购员", 1, 0, 0);
    QComboBox handler;
    whenShown<TF_User2>([&](TF_User2 *d) {
        ASSERT_TRUE(d->grid->locate("u_sn", buyer));
        QTest::keyClick(d, Qt::Key_F5);
    });
    masterdialogs::chooseHandler(owner.get(), "jh", &handler);
    EXPECT_EQ(currentComboKey(&handler), buyer);

    QComboBox dept;
    fillDepartmentCombo(&dept);
    whenShown<TF_Dept>([](TF_Dept *d) {
        ASSERT_TRUE(d->grid->locate("de_sn", "100004"));
        d->btnOk->click();
    });
    masterdialogs::chooseDepartment(owner.get(), "bmly", &dept);
    EXPECT_EQ(currentComboKey(&dept), "100004");
}

TEST_F(OrgScreens, ListsPrintTheRowsTheyShow)
{
    employee("甲员工", 1, 1, 1);
    execSql("update jxc_user set u_tc=5,u_tele='010-1234' where u_name='甲员工'");
    employee("乙员工", 1, 1, 1);
    TF_User users;
    users.activate();
    users.tkey->setText("010-12");
    // The filter 010-12 keeps only the employee whose phone is 010-1234. The report has to print
    // the filtered rows, so the second employee must be missing from the PDF.
    users.searchKeys();
    auto r = users.listReport();
    r->setTemplatePath(JXC_REPORT_DIR "/ygxxb.html");
    const QString pdf = folder()->file("users.pdf");
    ASSERT_TRUE(r->exportPdf(pdf));
    const QString text = foldedPdfText(pdf);
    EXPECT_TRUE(text.contains("员工信息表")) << text.toStdString();
    // Neighbouring cells run together in the extracted text: the name, the stored 5 printed as
    // 5.00%, then the phone.
    EXPECT_TRUE(text.contains("甲员工5.00%010-1234")) << text.toStdString();
    EXPECT_FALSE(text.contains("乙员工"));

    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_aname,ck_asn) values ('100002','二号库','张 三,','100002,')");
    TF_Ckgl warehouses;
    warehouses.activate();
    // Only the first of the four search values is filled, which leaves the main warehouse out of
    // the list and so out of the print.
    warehouses.showSearch({"二号", "", "", ""});
    auto w = warehouses.listReport();
    w->setTemplatePath(JXC_REPORT_DIR "/ckxxb.html");
    const QString wpdf = folder()->file("warehouses.pdf");
    ASSERT_TRUE(w->exportPdf(wpdf));
    const QString wtext = foldedPdfText(wpdf);
    EXPECT_TRUE(wtext.contains("仓库信息表"));
    EXPECT_TRUE(wtext.contains("1二号库张三,")) << wtext.toStdString();
    EXPECT_FALSE(wtext.contains("主仓库"));
}

TEST_F(OrgScreens, EmployeeAddedInThePickerBecomesTheHandler)
{
    QComboBox combo;
    whenShown<TF_User2>([this](TF_User2 *picker) {
        whenShown<TF_User_Add>([](TF_User_Add *d) {
            EXPECT_EQ(d->ttc->text(), "0.00");
            EXPECT_TRUE(d->chkCg->isChecked() && d->chkXs->isChecked() && d->chkKc->isChecked());
            d->tname->setText("新同事");
            // A typed percent sign is accepted and dropped: "3%" is stored as 3.
            d->ttc->setText("3%");
            d->chkCg->setChecked(false);
            // hasFocus is true only inside the active window, so the dialog is activated before
            // the Enter key is tested.
            QApplication::setActiveWindow(d);
            d->tname->setFocus();
            QTest::keyClick(d->tname, Qt::Key_Return);
            EXPECT_TRUE(d->tduty->hasFocus()) << "Enter moves on";
            QTest::keyClick(d->tduty, Qt::Key_F5);
        });
        QTest::keyClick(picker->tkey, Qt::Key_F8);
        // After the add, the picker already stands on the new employee, so F5 confirms him without
        // a search.
        EXPECT_EQ(picker->grid->currentValue("u_name").toString(), "新同事");
        QTest::keyClick(picker->grid, Qt::Key_F5);
    });
    chooseHandler(owner.get(), "xs", &combo);
    EXPECT_EQ(combo.currentText(), "新同事");
    EXPECT_EQ(row("select u_tc,u_cg,u_xs,u_kc from jxc_user where u_name='新同事'"), "3|0|1|1");

    // Without the purchase flag he is no purchase handler.
    QComboBox purchase;
    // He can still be picked, but u_cg is 0, so the purchase combo is refilled with the default
    // employee alone and nothing is selected.
    whenShown<TF_User2>([](TF_User2 *picker) {
        ASSERT_TRUE(picker->grid->locate("u_name", "新同事"));
        emit picker->grid->rowDoubleClicked(picker->grid->currentRow());
    });
    chooseHandler(owner.get(), "jh", &purchase);
    EXPECT_EQ(purchase.currentIndex(), -1);
    EXPECT_EQ(purchase.count(), 1);
}
