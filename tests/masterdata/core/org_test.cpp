// Employees, departments and warehouses without their screens: what keeps
// them from being deleted, renames reaching the ledgers, the operator lists
// of warehouses and the binding of operators to warehouses, the checks of
// the employee dialogs and the searches.

#include "dberror.h"
#include "deptops.h"
#include "documentkind.h"
#include "lookups.h"
#include "masterdatafixture.h"
#include "runtime.h"
#include "testdb.h"
#include "textsafety.h"
#include "userops.h"
#include "warehouseaccess.h"
#include "warehouseops.h"

namespace {

// Operators are inserted as plain rows, while employees, departments and warehouses go through the
// operations under test. The cases therefore check two things: the message an operation returns
// and the rows it leaves in the tables.
class Organisation : public MasterdataTest {
protected:
    // Writes the operator straight into jxc_admin and hands back the code it was given, so a call
    // can stand inside an OperatorEntry. The default role 100002 is one that the warehouse binding
    // applies to, unlike 100001.
    QString addOperator(const QString &sn, const QString &name, const QString &role = "100002")
    {
        execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values (?,?,?,'',0)", {sn, name, role});
        return sn;
    }
    // Saves through addEmployee and returns the code that was assigned. A helper with a return
    // value cannot use ASSERT_TRUE, so a failed save is reported and the test goes on.
    QString employee(const QString &name)
    {
        EmployeeFields f;
        f.name = name;
        f.commission = "0";
        const EmployeeSaveResult r = addEmployee(f);
        EXPECT_TRUE(succeeded(r.outcome));
        return r.code;
    }
    // Only builds the input; nothing is stored until it is passed to addWarehouse or
    // modifyWarehouse. The default list holds one operator because an empty list is refused.
    WarehouseFields warehouse(const QString &name, QList<OperatorEntry> operators = {{"100001", "admin"}})
    {
        WarehouseFields f;
        f.name = name;
        f.operators = std::move(operators);
        return f;
    }
};

// One row that refers to the record under test. The statement takes a single bound value, and the
// place is the text expected after the line break of the refusal.
struct ReferenceCase {
    const char *what;
    const char *insert;  // ? is the code (or the name for ledger handler rows)
    const char *place;   // where the refusal says it is used
};

}  // namespace

// Each case creates an employee, adds one reference, expects the refusal, clears the tables and
// deletes the same employee. The successful delete at the end shows that the reference alone was
// the obstacle.
TEST_F(Organisation, EmployeeDeleteIsRefusedWhileAnythingNamesHim)
{
    // Pending and approved documents block alike (status 0 and 1). The wording follows the kind of
    // document and not just the table: an ST number in jxc_scrkd is reported as 生产退库单, while an SC
    // number in the same table is 生产入库单 in the department test.
    const ReferenceCase cases[] = {
        {"pending purchase", "insert into jxc_jhd (gl_djh,u_sn,j_status) values ('CJ26010110001',?,0)",
         "使用位置：采购进货单 CJ26010110001"},
        {"approved sale", "insert into jxc_lsxsd (gl_djh,u_sn,ls_status) values ('XS26010110001',?,1)",
         "使用位置：商品销售单 XS26010110001"},
        {"rework return", "insert into jxc_scrkd (gl_djh,u_sn,sc_status) values ('ST26010110001',?,0)",
         "使用位置：生产退库单 ST26010110001"},
        {"transfer", "insert into jxc_kcdbd (gl_djh,u_sn,db_status) values ('DB26010110001',?,0)",
         "使用位置：库存调拨单 DB26010110001"},
        {"registration", "insert into jxc_ysyfk_dj (gl_djh,u_sn) values ('YS26010110001',?)",
         "使用位置：应收应付登记 YS26010110001"},
        {"partner ledger", "insert into jxc_ysyfk (gl_djh,u_sn) values ('SK26010110001',?)",
         "使用位置：往来账明细 SK26010110001"},
        {"movement ledger by name", "insert into jxc_goodslist (gl_flag,gl_djh,u_name) values ('cj','CJ26010110009',?)",
         "使用位置：商品进出明细 CJ26010110009"},
    };
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The name can be used again in each pass because the pass before ended by deleting its
        // employee; a second employee of the same name would be refused. The blank inside the name
        // must survive for the match by name.
        const QString code = employee("王 五");
        // The movement ledger is matched through u_name, the other tables through u_sn. The column
        // named in the statement decides which of the two values is bound.
        const bool byName = QString(c.insert).contains("u_name");
        execSql(c.insert, {byName ? QString("王 五") : code});
        // The reason can be asked for without deleting. deleteEmployee must give the same text, so
        // both calls have to come to the same decision.
        const QString refusal = employeeDeleteRefusal(code);
        EXPECT_EQ(refusal, QString("该员工已发生过业务，不能删除！\r\n") + c.place);
        EXPECT_EQ(deleteEmployee(code).message(), refusal);
        EXPECT_EQ(count("select count(*) from jxc_user where u_sn=?", {code}), 1);
        // All seven tables are emptied whichever one the case used, so no reference is carried
        // into the next pass.
        for (const char *t :
             {"jxc_jhd", "jxc_lsxsd", "jxc_scrkd", "jxc_kcdbd", "jxc_ysyfk_dj", "jxc_ysyfk", "jxc_goodslist"})
            execSql(QString("delete from %1").arg(t));
        EXPECT_TRUE(succeeded(deleteEmployee(code)));
        EXPECT_EQ(count("select count(*) from jxc_user where u_sn=?", {code}), 0);
    }
    // No row refers to 100001 at this point, so this refusal rests on the code itself and has its
    // own message.
    EXPECT_EQ(deleteEmployee("100001").message(), "系统内置员工，不能删除！");
}

// Runs the same cycle as the employee test. The movement ledger has no department column of its
// own here: the department's code stands in ghs_sn, and gl_flag tells whose code it is.
TEST_F(Organisation, DepartmentDeleteIsRefusedWhileAnythingNamesIt)
{
    const ReferenceCase cases[] = {
        {"pending requisition", "insert into jxc_bmlyd (gl_djh,de_sn,ly_status) values ('LY26010110001',?,0)",
         "使用位置：部门领用单 LY26010110001"},
        {"department return", "insert into jxc_bmlyd (gl_djh,de_sn,ly_status) values ('LT26010110001',?,1)",
         "使用位置：部门退回单 LT26010110001"},
        {"production receipt", "insert into jxc_scrkd (gl_djh,de_sn,sc_status) values ('SC26010110001',?,0)",
         "使用位置：生产入库单 SC26010110001"},
        {"processing order", "insert into jxc_scjgd (gl_djh,de_sn) values ('JG26010110001',?)",
         "使用位置：生产加工单 JG26010110001"},
        {"ledger row of a requisition",
         "insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn) values ('ly','LY26010110002',?)",
         "使用位置：商品进出明细 LY26010110002"},
    };
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString code = addDepartment("质检部").code;
        execSql(c.insert, {code});
        // The reference is the only thing added between creating the department and this call, so
        // the document named in the refusal must be the one just inserted.
        const QString refusal = departmentDeleteRefusal(code);
        EXPECT_EQ(refusal, QString("该部门已经在使用，不能删除！\r\n") + c.place);
        EXPECT_EQ(deleteDepartment(code).message(), refusal);
        EXPECT_EQ(count("select count(*) from jxc_dept where de_sn=?", {code}), 1);
        for (const char *t : {"jxc_bmlyd", "jxc_scrkd", "jxc_scjgd", "jxc_goodslist"})
            execSql(QString("delete from %1").arg(t));
        EXPECT_TRUE(succeeded(deleteDepartment(code)));
    }
    // A supplier's ledger row under the same code is not the department's.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn) values ('cj','CJ26010110001','100002')");
    // The row above carries the code 100002 in ghs_sn, but under the flag cj. If the check looked
    // at the code without the flag, this delete would be refused.
    EXPECT_TRUE(succeeded(deleteDepartment("100002")));
    EXPECT_TRUE(succeeded(deleteDepartment("100001"))) << "seed departments are not built in";
}

// A warehouse is blocked by stock as well as by documents. A jxc_kcsp row with quantity 0 is
// enough, and an opening row without a document number gives a refusal that ends with the place
// and no number.
TEST_F(Organisation, WarehouseDeleteIsRefusedWhileAnythingNamesIt)
{
    const ReferenceCase cases[] = {
        {"pending sale", "insert into jxc_lsxsd (gl_djh,ck_sn,ls_status) values ('XS26010110001',?,0)",
         "使用位置：商品销售单 XS26010110001"},
        {"transfer into it", "insert into jxc_kcdbd (gl_djh,ck_in,ck_out,db_status) values ('DB26010110001',?,'100001',0)",
         "使用位置：库存调拨单 DB26010110001"},
        {"stocktaking", "insert into jxc_kcpd (gl_djh,ck_sn,pd_status) values ('PD26010110001',?,0)",
         "使用位置：库存盘点单 PD26010110001"},
        {"opening stock only", "insert into jxc_goodslist (gl_flag,gl_djh,ck_sn) values ('qc','',?)",
         "使用位置：商品进出明细"},
        {"stock row", "insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('A',?,0)", "使用位置：商品库存"},
    };
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The leading :: selects the function at global scope, so that a member called
        // addWarehouse in the fixture or its base cannot be taken instead.
        const QString code = ::addWarehouse(warehouse("二号库")).code;
        execSql(c.insert, {code});
        const QString refusal = warehouseDeleteRefusal(code);
        EXPECT_EQ(refusal, QString("该仓库中有商品，或已发生过业务，不能删除！\r\n") + c.place);
        EXPECT_EQ(deleteWarehouse(code).message(), refusal);
        EXPECT_EQ(count("select count(*) from jxc_ckxx where ck_sn=?", {code}), 1);
        // jxc_kcsp has to be cleared along with the documents, since its row would block the
        // delete below on its own.
        for (const char *t : {"jxc_lsxsd", "jxc_kcdbd", "jxc_kcpd", "jxc_goodslist", "jxc_kcsp"})
            execSql(QString("delete from %1").arg(t));
        EXPECT_TRUE(succeeded(deleteWarehouse(code)));
        EXPECT_EQ(count("select count(*) from jxc_ckxx where ck_sn=?", {code}), 0);
    }
    EXPECT_EQ(deleteWarehouse("100001").message(), "该该仓库为系统内置仓库，不能删除！");
}

TEST_F(Organisation, DepartmentRenameReachesItsLedgerRowsByCodeAndKind)
{
    // A supplier shares the department's code; its rows keep their name.
    const char *rows[][3] = {{"ly", "100002", "生产部"}, {"lt", "100002", "生产部"}, {"sc", "100002", "生产部"},
                             {"st", "100002", "生产部"}, {"cj", "100002", "生产部"}, {"ly", "100003", "设备部"}};
    // The rows go in one by one in the order of the array, which the later comparison by id relies
    // on. Each holds a flag, a code and the name before the rename.
    for (const auto &r : rows)
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,ghs_sn,ghs_name) values (?,'',?,?)", {r[0], r[1], r[2]});
    // The blanks around the name must be dropped, and the parentheses go through safeText. The
    // returned name is the stored form, which is why the table and the ledger are compared with it
    // and not with the typed text.
    const DeptSaveResult r = renameDepartment("100002", " 装配(一)部 ");
    EXPECT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.name, safeText("装配(一)部"));
    EXPECT_EQ(value("select de_name from jxc_dept where de_sn='100002'"), r.name);
    // Four of the six rows change: ly, lt, sc and st under 100002. The cj row has the right code
    // but the wrong kind, and the last ly row has the right kind but the code 100003.
    EXPECT_EQ(column("select gl_flag || ':' || ghs_name from jxc_goodslist order by id"),
              QStringList({"ly:" + r.name, "lt:" + r.name, "sc:" + r.name, "st:" + r.name, "cj:生产部", "ly:设备部"}));

    // One transaction: a failing ledger update leaves the name as it was.
    {
        // The four matching rows above give the rename something to update in the ledger, so the
        // trigger has an update to stop. The inner block ends the trigger's life before the name
        // is read back.
        const testdb::FailingTrigger fail("before update", "jxc_goodslist", "injected");
        EXPECT_THROW(renameDepartment("100002", "总装部"), DbError);
    }
    EXPECT_EQ(value("select de_name from jxc_dept where de_sn='100002'"), r.name);
}

// The limit counts characters and not bytes: 16 times 部 is stored whole although it takes 48 bytes
// in UTF-8, and 17 are refused. A name of blanks counts as missing.
TEST_F(Organisation, DepartmentNamesFitTheirColumn)
{
    EXPECT_EQ(addDepartment("  ").outcome.message(), "部门名称必须填写！");
    EXPECT_EQ(addDepartment(QString(17, QChar(u'部'))).outcome.message(), "部门名称不能超过16个字符！");
    const DeptSaveResult r = addDepartment(QString(16, QChar(u'部')));
    EXPECT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(value("select de_name from jxc_dept where de_sn=?", {r.code}), QString(16, QChar(u'部')));
    EXPECT_TRUE(succeeded(addDepartment("生产部").outcome)) << "two departments may share a name";
}

TEST_F(Organisation, WarehouseRenameReachesItsLedgerRowsByCode)
{
    // Two warehouses of one name: only the renamed one's rows follow.
    const QString a = ::addWarehouse(warehouse("分库")).code;
    const QString b = ::addWarehouse(warehouse("分库")).code;
    // Both ledger rows show the same warehouse name, so ck_sn is the only thing that can tell them
    // apart. An update by the old name would change the second row too.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,ck_sn,ck_name) values ('cj','',?,'分库')", {a});
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,ck_sn,ck_name) values ('cj','',?,'分库')", {b});
    // The outer blanks go, but the hyphen is stored as typed, unlike department names, which are
    // expected in the form safeText gives.
    WarehouseFields f = warehouse(" 东区-1号库 ");
    EXPECT_TRUE(succeeded(modifyWarehouse(a, f).outcome));
    EXPECT_EQ(value("select ck_name from jxc_ckxx where ck_sn=?", {a}), "东区-1号库");
    EXPECT_EQ(column("select ck_name from jxc_goodslist order by id"), QStringList({"东区-1号库", "分库"}));

    // The whole row is kept as text, so the comparison after the failed rename covers each column
    // of the warehouse and not just its name.
    const QString before = row("select * from jxc_ckxx where ck_sn=?", {a});
    {
        const testdb::FailingTrigger fail("before update", "jxc_goodslist", "injected");
        EXPECT_THROW(modifyWarehouse(a, warehouse("西区")), DbError);
    }
    EXPECT_EQ(row("select * from jxc_ckxx where ck_sn=?", {a}), before);
}

// Saving a default warehouse takes the flag away from the one that had it. A refusal that came
// after that step would leave no default at all, so the flag of 100001 is read again after the
// refused saves.
TEST_F(Organisation, WarehouseChecksComeBeforeAnyDefaultFlagIsCleared)
{
    WarehouseFields f = warehouse("新库", {});
    f.isDefault = true;
    // An empty operator list is refused by both operations, but adding and modifying word it
    // differently.
    EXPECT_EQ(::addWarehouse(f).outcome.message(), "必须选择操作员！");
    EXPECT_EQ(modifyWarehouse("100001", f).outcome.message(), "必须选择负责人！");
    // The operator list is still empty here, yet the name is what is reported: the name is checked
    // first.
    f.name = " ";
    EXPECT_EQ(::addWarehouse(f).outcome.message(), "仓库名称必须填写！");
    EXPECT_EQ(value("select ck_default from jxc_ckxx where ck_sn='100001'"), "1") << "nothing was cleared";

    // So many operators that their names do not fit the list.
    QList<OperatorEntry> many;
    // With a comma after each entry, as the lists are stored, the thirty six-digit codes take 30 ×
    // 7 = 210 characters. The names take 10 × 6 + 20 × 7 = 200, so the code list is the one longer
    // than 200.
    for (int i = 0; i < 30; ++i)
        many.append(
            {addOperator(QString::number(200001 + i), QString("操作员%1号").arg(i)), QString("操作员%1号").arg(i)});
    f = warehouse("新库", many);
    f.isDefault = true;
    EXPECT_EQ(::addWarehouse(f).outcome.message(), "选择的操作员太多，操作员名单不能超过200个字符！");
    EXPECT_EQ(value("select ck_default from jxc_ckxx where ck_sn='100001'"), "1");

    f = warehouse("新库");
    f.isDefault = true;
    f.pos = true;
    // Adding moves the default flag from 100001 to the new warehouse, leaving exactly one. The POS
    // wish in the same input is ignored.
    const QString code = ::addWarehouse(f).code;
    EXPECT_EQ(column("select ck_sn from jxc_ckxx where ck_default=1"), QStringList({code}));
    EXPECT_EQ(value("select ck_pos from jxc_ckxx where ck_sn=?", {code}), "0") << "a new warehouse is no POS default";

    // Modify keeps a stored POS flag and takes it from the others.
    execSql("update jxc_ckxx set ck_pos=1 where ck_sn='100001'");
    // The POS wish is still set in f from the add above, and modifying does honour it: the flag
    // moves from 100001 to this warehouse. The default flag is withdrawn in the same save.
    f.isDefault = false;
    EXPECT_TRUE(succeeded(modifyWarehouse(code, f).outcome));
    EXPECT_EQ(column("select ck_sn from jxc_ckxx where ck_pos=1"), QStringList({code}));
    EXPECT_EQ(column("select ck_sn from jxc_ckxx where ck_default=1"), QStringList())
        << "unticking it on the default warehouse leaves no default";
    // The default is put back first, so that the save of 100001 that follows has a flag on another
    // warehouse which it could wrongly clear.
    f.isDefault = true;
    EXPECT_TRUE(succeeded(modifyWarehouse(code, f).outcome));
    EXPECT_TRUE(succeeded(modifyWarehouse("100001", warehouse("主仓库")).outcome));
    EXPECT_EQ(column("select ck_sn from jxc_ckxx where ck_default=1"), QStringList({code}))
        << "saving another warehouse with the box unticked leaves the flags alone";
}

// A warehouse stores its operators as two parallel texts, names in ck_aname and codes in ck_asn.
// Only the codes are read back, so blanks inside or around a name cannot disturb the ticks.
TEST_F(Organisation, OperatorListsRoundTripWithBlanksInNames)
{
    addOperator("100002", "张 三");
    addOperator("100003", " Li Si ", "100003");
    addOperator("100004", "王五");
    const QList<OperatorEntry> all = warehouseOperators();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.first(), (OperatorEntry{"100001", "admin"})) << "by role";
    // Entries are picked by position, and the expected texts are built from them. The test thus
    // does not fix how the list shows a name with outer blanks, only that the stored text agrees
    // with it.
    const QList<OperatorEntry> ticked{all.at(1), all.at(3)};
    const QString code = ::addWarehouse(warehouse("三号库", ticked)).code;
    const QString expectedNames = all.at(1).name + "," + all.at(3).name + ",";
    const QString expectedCodes = all.at(1).sn + "," + all.at(3).sn + ",";
    // The last entry ends in a comma as well, so each code in the list is closed by one; the row
    // helper joins the two columns with a bar.
    EXPECT_EQ(row("select ck_aname,ck_asn from jxc_ckxx where ck_sn=?", {code}), expectedNames + "|" + expectedCodes);
    const QSet<QString> back = tickedOperatorCodes(value("select ck_asn from jxc_ckxx where ck_sn=?", {code}));
    EXPECT_EQ(back, QSet<QString>({all.at(1).sn, all.at(3).sn}));
    // Saved again with what came back, the lists are the same.
    QList<OperatorEntry> again;
    // The set has no order of its own. Walking through the full operator list restores the order
    // of the first save, without which the texts could come out swapped.
    for (const OperatorEntry &o : all)
        if (back.contains(o.sn))
            again << o;
    EXPECT_TRUE(succeeded(modifyWarehouse(code, warehouse("三号库", again)).outcome));
    EXPECT_EQ(row("select ck_aname,ck_asn from jxc_ckxx where ck_sn=?", {code}), expectedNames + "|" + expectedCodes);
    // Reading ticks is lenient: blanks around a code are trimmed and empty entries are skipped.
    // The visibility rule in the next test is stricter and does not find a code with blanks around
    // it.
    EXPECT_EQ(tickedOperatorCodes(" 100002 ,,100004,"), QSet<QString>({"100002", "100004"}));
}

// A warehouse is visible if the role is 100001, if cs_cgyh is anything but 1, or if the operator's
// code is a whole entry of ck_asn. An empty or NULL list therefore hides the warehouse from a
// bound operator.
TEST_F(Organisation, BindingRuleByRoleParameterAndList)
{
    struct Case {
        const char *role;
        const char *cgyh;
        const char *asn;  // nullptr: NULL
        bool visible;
    };
    const Case cases[] = {
        {"100001", "1", "100009,", true},            // the built-in role sees everything
        {"100002", "0", "100009,", true},            // no binding
        {"100002", "", "100009,", true},             //
        {"100002", "1", "100005,", true},            // listed alone
        {"100002", "1", "100001,100005,", true},     // listed among others
        {"100002", "1", "100001, 100005 ,", false},  // blanks are not stored by the dialogs
        {"100002", "1", "100009,", false},           // not listed
        {"100002", "1", "1000051,", false},          // a longer code that contains his
        {"100002", "1", "200100005,", false},        //
        {"100002", "1", "", false},                  //
        {"100002", "1", nullptr, false},             //
    };
    const QString op = "100005";
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.role) + " cs_cgyh=" + c.cgyh + " ck_asn=" + (c.asn ? c.asn : "NULL"));
        // Removing the seeded warehouses as well leaves one candidate, so the result is either its
        // code or an empty list.
        execSql("delete from jxc_ckxx");
        // A QVariant made from the string type alone is null and is bound as NULL, whereas an
        // empty QString gives the empty text. Both cases are in the table.
        execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('200001','甲',?)",
                {c.asn ? QVariant(QString(c.asn)) : QVariant(QMetaType(QMetaType::QString))});
        // visibleWarehouseCodes takes no arguments; it reads role, operator and parameter from the
        // shared runtime state, which must be set before the call.
        runtime().curRoleSn = c.role;
        runtime().curOperatorSn = op;
        runtime().sysParams["cs_cgyh"] = c.cgyh;
        EXPECT_EQ(visibleWarehouseCodes(), c.visible ? QStringList({"200001"}) : QStringList());
        // Whether the binding applies depends on role and parameter alone. Role 100002 with 1 is
        // bound even when the list names the operator and the warehouse is visible.
        EXPECT_EQ(warehousesBound(c.role, c.cgyh), QString(c.role) != "100001" && QString(c.cgyh) == "1");
    }
    // The same whole-entry match without SQL: 1000051 begins with the digits 100005 but is another
    // operator's code.
    EXPECT_TRUE(accessListHolds("100001,100005,", "100005"));
    EXPECT_FALSE(accessListHolds("1000051,", "100005"));
}

// The name is trimmed and its apostrophe replaced before it is compared or stored, so O'Neil with
// outer blanks becomes O‘Neil. A comparison with the raw text would miss the existing row and let
// a second one in.
TEST_F(Organisation, EmployeeNamesAreUniqueInTheirStoredForm)
{
    EmployeeFields f;
    f.name = " O'Neil ";
    f.commission = "5%";
    const EmployeeSaveResult first = addEmployee(f);
    ASSERT_TRUE(succeeded(first.outcome));
    // Apart from name and commission, this is what an input with untouched fields stores: three
    // rights on, u_jy and u_cgpl at 0, and -1 with 所有仓库 in place of a single warehouse. The
    // percent sign is dropped from the commission.
    EXPECT_EQ(row("select u_name,u_tc,u_cg,u_xs,u_kc,u_jy,ck_sn,ck_name,u_cgpl from jxc_user where u_sn=?", {first.code}),
              "O‘Neil|5|1|1|1|0|-1|所有仓库|0");
    EXPECT_EQ(addEmployee(f).outcome.message(), "员工姓名不能重复！") << "the typed name is compared as it is stored";
    f.name = "";
    EXPECT_EQ(addEmployee(f).outcome.message(), "员工姓名必须填写！");

    // Modifying goes by the row id and not by the employee code, so the id has to be looked up
    // first.
    const qint64 id = value("select id from jxc_user where u_sn=?", {first.code}).toLongLong();
    f.name = "O'Neil";
    f.commission = "7.5";
    f.sales = false;
    EXPECT_TRUE(succeeded(modifyEmployee(id, f).outcome)) << "his own name is no duplicate";
    EXPECT_EQ(row("select u_tc,u_xs from jxc_user where id=?", {id}), "7.5|0");
    // This name belongs to another employee, who is already there before the test adds any. The
    // duplicate check leaves out only the row being modified.
    f.name = "默认员工";
    EXPECT_EQ(modifyEmployee(id, f).outcome.message(), "员工姓名不能重复！");
}

TEST_F(Organisation, NonNumericCommissionIsRefusedAndNothingWritten)
{
    const int before = count("select count(*) from jxc_user");
    // The rule is narrower than what number parsers usually take: the exponent form 1e3 is
    // refused, and so is a comma as the decimal sign. The same name can be tried each time because
    // no attempt leaves a row.
    for (const char *text : {"abc", "5a", "1e3", "5,5"}) {
        SCOPED_TRACE(text);
        EmployeeFields f;
        f.name = "赵六";
        f.commission = text;
        EXPECT_EQ(addEmployee(f).outcome.message(), "提成比例必须是数字！");
        EXPECT_EQ(count("select count(*) from jxc_user"), before);
    }
    // One percent sign is accepted and dropped, and what is then empty counts as 0. The first
    // element spells out std::pair because it fixes the element type for the shorter ones after
    // it.
    for (const auto &[text, stored] : {std::pair{"5", "5"}, {"5%", "5"}, {"%", "0"}, {"", "0"}, {"12.5", "12.5"}}) {
        SCOPED_TRACE(text);
        // The employee of the previous pass has to go first, or the duplicate name would be
        // refused before the commission matters.
        execSql("delete from jxc_user where u_name='赵六'");
        EmployeeFields f;
        f.name = "赵六";
        f.commission = text;
        const EmployeeSaveResult r = addEmployee(f);
        EXPECT_TRUE(succeeded(r.outcome));
        EXPECT_EQ(value("select u_tc from jxc_user where u_sn=?", {r.code}), stored);
    }
}

// The words are compared as an ordered list, so moving one fails as well as dropping one. Each
// condition checked requires u_jy=0 plus one right: u_cg for th, u_xs for bmth, u_kc for bsby. An
// unknown word gives an empty condition.
TEST_F(Organisation, HandlerWordsAndTheirEmployees)
{
    const QStringList words{"jh", "th", "scrk", "sctk", "xs", "xsth", "bmly", "bmth", "kcdb", "kcpd", "bsby"};
    QStringList listed;
    for (const HandlerCaller &c : handlerCallers())
        listed << c.word;
    EXPECT_EQ(listed, words);
    EXPECT_EQ(handlerCondition("th"), "where u_jy=0 and u_cg<>0");
    EXPECT_EQ(handlerCondition("bmth"), "where u_jy=0 and u_xs<>0");
    EXPECT_EQ(handlerCondition("bsby"), "where u_jy=0 and u_kc<>0");
    EXPECT_EQ(handlerCondition("spxxgl"), "");
    // Ties the two lists together: a document kind whose caller word has no handler condition
    // fails here, with its prefix in the message.
    for (const DocumentKind &k : documentKinds())
        EXPECT_NE(handlerCondition(k.words.caller), "") << k.prefix << " has a handler combo";
}

TEST_F(Organisation, SearchesFindTextTypedWithSignsAsStoredAndAsTyped)
{
    // Stored as typed (warehouses keep their texts as typed) and in the
    // safe form (older rows, texts that went through safeText).
    for (const char *sign : {"-", ".", "(", ")", "+", "/"}) {
        SCOPED_TRACE(sign);
        execSql("delete from jxc_ckxx");
        // With the hyphen this is 010-1888. The third row below holds 0108888, a different number
        // that must never be found.
        const QString typed = QString("010%1888").arg(sign);
        execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_tele,ck_fzr) values ('200001','甲',?,'')", {typed});
        execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_tele,ck_fzr) values ('200002','乙',?,'')", {safeText(typed)});
        execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_tele,ck_fzr) values ('200003','丙','0108888','')");
        QVariantList params;
        // The key is passed with blanks around it, which must be trimmed before matching.
        QString sql = warehouseListSql(" " + typed + " ", &params);
        // Only the code column is needed, so the select list is swapped in the generated text;
        // this works as long as the statement contains "select *". Here the codes come in
        // ascending order, in the field search below in descending order.
        EXPECT_EQ(testdb::column(sql.replace("select *", "select ck_sn"), params), QStringList({"200001", "200002"}));
        // Cleared so that the second statement is run with its own values and none left over from
        // the first.
        params.clear();
        sql = warehouseSearchSql({"", "", typed, ""}, &params);
        EXPECT_EQ(testdb::column(sql.replace("select *", "select ck_sn"), params), QStringList({"200002", "200001"}));

        QStringList texts;
        // Of the conditions for all employee fields only those on the telephone are kept. There
        // must be two, the typed text first and its safe form second.
        for (const FieldContains &c : employeeKeySearch(typed))
            if (c.field == "u_tele")
                texts << c.text;
        EXPECT_EQ(texts, QStringList({typed, safeText(typed)}));
    }
    // A key of blanks yields no conditions at all, just as the empty key below lists all
    // warehouses. That last check uses the three rows left by the final pass of the loop.
    EXPECT_TRUE(employeeKeySearch("  ").isEmpty());
    QVariantList params;
    EXPECT_EQ(testdb::column(warehouseListSql("", &params).replace("select *", "select ck_sn"), params),
              QStringList({"200001", "200002", "200003"}));
}
