// Suppliers and customers: saving, renaming, opening balances, searching,
// deleting; supplier types, regions, customer levels and quotes.

#include <QSqlQuery>

#include "balances.h"
#include "masterdatafixture.h"
#include "partnergroups.h"
#include "partnerops.h"

namespace {

// Most cases run against suppliers and customers alike. Table and column names come from
// partnerTable, so one test body can serve both kinds.
class Partners : public MasterdataTest {
protected:
    // The date is fixed because it shows up in results: 2026-03-05 becomes the 260305 inside
    // document numbers, and it is stored with quotes and ledger rows.
    Actor actor() const
    {
        return {QStringLiteral("系统管理员"), QStringLiteral("100001"), QStringLiteral("2026-03-05")};
    }
    // Customers are given a level, code and name, while suppliers are added without a type. The
    // opening amount is an argument of its own and not part of the input; 0 leaves the ledgers
    // untouched. Returns the new partner's code.
    QString add(PartnerKind kind, const QString &name, const QString &opening = "0")
    {
        PartnerInput in;
        in.name = name;
        if (kind == PartnerKind::Customer) {
            in.group = "1001";
            in.groupName = "一级";
        }
        return addPartner(kind, in, Decimal::fromString(opening), actor());
    }
    // Runs the real list statement with its bound values and returns the names in the order of the
    // result, so callers can check both the filter and the sorting.
    QStringList listed(PartnerKind kind, const PartnerFilter &f)
    {
        QVariantList params;
        QSqlQuery q = openSelectQuery(partnerListSql(kind, f, &params), params);
        QStringList names;
        while (q.next())
            names << q.value(partnerTable(kind).column("name")).toString();
        return names;
    }
};

const PartnerKind kKinds[] = {PartnerKind::Supplier, PartnerKind::Customer};

}  // namespace

// The opening amount is kept in three places: the register jxc_ysyfk_dj, the running ledger
// jxc_ysyfk and the balance column of the partner. The test follows all three through the first
// entry and a later correction.
TEST_F(Partners, OpeningBalanceReachesThePartnerLedgerAndTheBalance)
{
    struct Case {
        PartnerKind kind;
        const char *prefix;
        const char *text;
        const char *note;
    };
    for (const Case &c : {Case{PartnerKind::Supplier, "YF", "期初应付款", "供货商的期初应付款"},
                          Case{PartnerKind::Customer, "YS", "期初应收款", "客户的期初应收款"}}) {
        // The same code can belong to a supplier and a customer, so the ledger queries below
        // always pair it with the ledger type.
        const PartnerTable &t = partnerTable(c.kind);
        SCOPED_TRACE(t.table.toStdString());
        const QString code = add(c.kind, "甲方", "1234.56");
        // The document number is the prefix, the date as six digits and a counter starting at
        // 10001, for example YF26030510001. The entry is stored as already checked, with the actor
        // as checker.
        EXPECT_EQ(row("select gl_djh,k_rq,k_djlx,k_djtxt,k_fkfs,k_note,k_yfje,k_ljje,k_flag,k_check,k_checker,u_sn "
                      "from jxc_ysyfk_dj where k_ghskh=? and k_type=?",
                      {code, t.ledgerType}),
                  QString(c.prefix) + "26030510001|2026-03-05|" + c.prefix + "|" + c.text + "|" + c.text + "|" +
                      c.note + "|1234.56|1234.56|1|1|系统管理员|100001");
        EXPECT_EQ(row("select k_djlx,k_yfje,k_ljje,k_rq from jxc_ysyfk where k_ghskh=? and k_type=?",
                      {code, t.ledgerType}),
                  QString("%1|1234.56|1234.56|2026-03-05").arg(c.prefix));
        EXPECT_EQ(row(QString("select %1 from %2 where %3=?").arg(t.column("lwje"), t.table, t.column("sn")), {code}),
                  "1234.56");
        EXPECT_EQ(getLastBalance(code, t.ledgerType), Decimal::fromString("1234.56"));
        // While the opening entry is the partner's only movement it may still be edited; the
        // payment added below turns this to false.
        EXPECT_TRUE(openingBalanceEditable(c.kind, code));

        // A later movement, then a corrected opening amount: the running
        // balances and the master row follow.
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_qcje,k_ljje,k_type,k_djtxt,k_ghskh) "
                "values ('X1','2026-03-06',0,200,0,1034.56,?,'付款单',?)",
                {t.ledgerType, code});
        EXPECT_FALSE(openingBalanceEditable(c.kind, code));
        // The payment left 1234.56 - 200 = 1034.56. With an opening amount of 1000 its running
        // balance must become 1000 - 200 = 800. The call goes through although
        // openingBalanceEditable has just returned false, so that question is left to the caller.
        setOpeningBalance(c.kind, code, Decimal::fromString("1000"), actor());
        EXPECT_EQ(getLastBalance(code, t.ledgerType), Decimal::fromString("800"));
        EXPECT_EQ(row(QString("select %1 from %2 where %3=?").arg(t.column("lwje"), t.table, t.column("sn")), {code}),
                  "800");
        // In the register the opening entry itself is rewritten to 1000; the payment only lowers
        // the ledger and the partner's balance.
        EXPECT_EQ(row("select k_yfje,k_ljje from jxc_ysyfk_dj where k_ghskh=? and k_type=?", {code, t.ledgerType}),
                  "1000|1000");
    }
    // Without an amount nothing is written.
    const QString none = add(PartnerKind::Supplier, "乙方");
    EXPECT_EQ(count("select count(*) from jxc_ysyfk where k_ghskh=? and k_type='ghs'", {none}), 0);
    EXPECT_EQ(count("select count(*) from jxc_ysyfk_dj where k_ghskh=? and k_type='ghs'", {none}), 0);
}

TEST_F(Partners, ModifyNeverWritesBackTheBalance)
{
    const QString code = add(PartnerKind::Supplier, "甲方", "500");
    // Payments move the balance meanwhile.
    execSql("update jxc_ghsxx set ghs_lwje=300 where ghs_sn=?", {code});
    // The input has no balance among the fields set here. After the save 300 must still stand:
    // writing back the 500 from the opening would undo the payments made in between.
    PartnerInput in;
    in.name = "甲方";
    in.note = "新备注";
    modifyPartner(PartnerKind::Supplier, code, in);
    EXPECT_EQ(row("select ghs_lwje,ghs_note from jxc_ghsxx where ghs_sn=?", {code}), "300|新备注");
}

// Partner names are copied into the movement ledger. A row follows a rename only if both the code
// and a flag of the partner's own kind match; the shared name plays no part.
TEST_F(Partners, RenameFollowsTheCodeIntoTheLedgerOfItsOwnKindsOnly)
{
    for (const PartnerKind kind : kKinds) {
        const PartnerTable &t = partnerTable(kind);
        SCOPED_TRACE(t.table.toStdString());
        // Emptied for each kind so that the document letters A to D stand for the rows of this
        // pass alone.
        execSql("delete from jxc_goodslist");
        // Two partners of one name, and a department whose code is the
        // same as the first partner's.
        const QString first = add(kind, "同名");
        const QString second = add(kind, "同名");
        // The first flag of the kind serves as the matching one. The other is taken from the
        // opposite kind: xs when suppliers are tested, cj for customers.
        const QString own = t.ledgerFlags.first();
        const QString other = kind == PartnerKind::Supplier ? "xs" : "cj";
        // A is the row that must change. B has another code, C is a department movement and D
        // belongs to the other kind of partner, each of the last two under the renamed partner's
        // code.
        for (const auto &r :
             QList<QStringList>{{own, first, "A"}, {own, second, "B"}, {"ly", first, "C"}, {other, first, "D"}})
            execSql("insert into jxc_goodslist (gl_flag,ghs_sn,ghs_name,gl_djh) values (?,?,'同名',?)",
                    {r[0], r[1], r[2]});
        PartnerInput in;
        in.name = " 新-名(1) ";
        in.group = kind == PartnerKind::Customer ? "1001" : "";
        modifyPartner(kind, first, in);
        const QString stored =
            value(QString("select %1 from %2 where %3=?").arg(t.column("name"), t.table, t.column("sn")), {first});
        // Outer blanks are trimmed, while the hyphen and the parentheses stay as typed.
        EXPECT_EQ(stored, "新-名(1)");
        EXPECT_EQ(column("select gl_djh || ':' || ghs_name from jxc_goodslist order by gl_djh"),
                  QStringList({"A:新-名(1)", "B:同名", "C:同名", "D:同名"}));
    }
}

// Each case adds a partner and one row that names it, then expects a refusal that gives the place
// and the document number. A quote has no such number, so there the text ends with the place.
TEST_F(Partners, DeleteIsRefusedWhileAnythingNamesThePartner)
{
    struct Case {
        PartnerKind kind;
        const char *insert;  // one ? for the code
        const char *where;
    };
    // Zero amounts are not treated alike. A payment of 0 in the register still blocks, as does an
    // opening ledger row of 5, but an opening ledger row of 0 does not, as the second half of the
    // test shows.
    const Case cases[] = {
        {PartnerKind::Supplier, "insert into jxc_jhd (gl_djh,ghs_sn,j_status) values ('CJ1',?,0)",
         "使用位置：采购进货单 CJ1"},
        {PartnerKind::Supplier, "insert into jxc_thd (gl_djh,ghs_sn,th_status) values ('CT1',?,1)",
         "使用位置：采购退货单 CT1"},
        {PartnerKind::Supplier, "insert into jxc_lsxssp (gl_djh,ghs_sn) values ('XS9',?)", "使用位置：商品销售单 XS9"},
        {PartnerKind::Supplier,
         "insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values ('FK1','ghs',?,'付款单',0)",
         "使用位置：应收应付登记 FK1"},
        {PartnerKind::Supplier,
         "insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values ('YF1','ghs',?,'期初应付款',5)",
         "使用位置：往来账明细 YF1"},
        {PartnerKind::Supplier, "insert into jxc_goodslist (gl_djh,gl_flag,ghs_sn) values ('CT2','ct',?)",
         "使用位置：商品进出明细 CT2"},
        {PartnerKind::Customer, "insert into jxc_lsxsd (gl_djh,kh_sn,ls_status) values ('XS1',?,0)",
         "使用位置：商品销售单 XS1"},
        {PartnerKind::Customer, "insert into jxc_xsthd (gl_djh,kh_sn,th_status) values ('XT1',?,1)",
         "使用位置：顾客退货单 XT1"},
        {PartnerKind::Customer,
         "insert into jxc_ysyfk_dj (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values ('YS1','kh',?,'应收款',3)",
         "使用位置：应收应付登记 YS1"},
        {PartnerKind::Customer,
         "insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt,k_sfje) values ('SK1','kh',?,'收款单',3)",
         "使用位置：往来账明细 SK1"},
        {PartnerKind::Customer, "insert into jxc_goodslist (gl_djh,gl_flag,ghs_sn) values ('XT2','xt',?)",
         "使用位置：商品进出明细 XT2"},
        {PartnerKind::Customer, "insert into jxc_khbj (g_sn,kh_sn,kb_dj) values ('00000001',?,5)", "使用位置：客户报价"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.insert);
        const PartnerTable &t = partnerTable(c.kind);
        const QString code = add(c.kind, "用过的");
        execSql(c.insert, {code});
        const QString refusal = deletePartner(c.kind, code).message();
        // The sentence is shared by both kinds; only the noun from the partner table differs.
        EXPECT_EQ(refusal, QString("该%1已发生过业务，不能删除！\r\n%2").arg(t.noun, c.where));
        EXPECT_EQ(count(QString("select count(*) from %1 where %2=?").arg(t.table, t.column("sn")), {code}), 1);
        // The partner is removed by plain SQL, so this loop only proves the refusals; a successful
        // deletePartner is checked after it.
        execSql(QString("delete from %1 where %2=?").arg(t.table, t.column("sn")), {code});
        for (const char *table : {"jxc_jhd", "jxc_thd", "jxc_lsxssp", "jxc_ysyfk_dj", "jxc_ysyfk", "jxc_goodslist",
                                  "jxc_lsxsd", "jxc_xsthd", "jxc_khbj"})
            execSql(QString("delete from %1").arg(table));
    }
    // Rows of other partners, or of another kind under the same code, do
    // not count; an opening row of 0 goes with the partner.
    const QString code = add(PartnerKind::Supplier, "没用过的");
    // The supplier's code appears here as a department in a requisition, in the next row as a
    // customer on a sale, and in the last one as a customer in the ledger. None of these may hold
    // the supplier back.
    execSql("insert into jxc_goodslist (gl_djh,gl_flag,ghs_sn) values ('LY1','ly',?)", {code});
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn) values ('XS2',?)", {code});
    execSql("insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values ('YF2','ghs',?,'期初应付款',0)", {code});
    execSql("insert into jxc_ysyfk (gl_djh,k_type,k_ghskh,k_djtxt,k_yfje) values ('YS2','kh',?,'期初应收款',0)", {code});
    EXPECT_TRUE(succeeded(deletePartner(PartnerKind::Supplier, code)));
    EXPECT_EQ(count("select count(*) from jxc_ghsxx where ghs_sn=?", {code}), 0);
    // Of the two opening rows of 0, YF2 goes with the supplier and YS2 stays. Deleting by code
    // without the ledger type would leave 0.
    EXPECT_EQ(count("select count(*) from jxc_ysyfk where k_ghskh=?", {code}), 1) << "the customer's row stays";
    // The built-in partners stay.
    EXPECT_EQ(deletePartner(PartnerKind::Supplier, "100001").message(), "该供货商为系统内置供货商，不能删除！");
    EXPECT_EQ(deletePartner(PartnerKind::Customer, "100001").message(), "该客户为系统内置客户，不能删除！");
}

TEST_F(Partners, SearchesFindTextsTypedWithSigns)
{
    PartnerInput in;
    in.name = "华-达(北京)";
    in.telephone = "010-8888.1/2";
    in.address = "长安街1-2号";
    in.contact = "O'Neil";
    in.group = "A级供货商";
    const QString code = addPartner(PartnerKind::Supplier, in, {}, actor());
    // A second supplier that the keys should not match. Without it, a filter that lets too much
    // through would be harder to notice.
    add(PartnerKind::Supplier, "别家");
    // The keys are parts of the telephone, name, address and contact, so one key is tried against
    // several fields. o'neil also shows that case does not matter. The test checks that exactly
    // one supplier is found, not which one.
    for (const char *key : {"010-8888", "8888.1/2", "华-达(北京", "1-2号", "o'neil", "华-达", "(北京)", "PTGHS"}) {
        SCOPED_TRACE(key);
        PartnerFilter f;
        f.key = key;
        const QStringList found = listed(PartnerKind::Supplier, f);
        EXPECT_EQ(found.size(), 1) << found.join(',').toStdString();
    }
    PartnerFilter fields;
    fields.telephone = "010-8888";
    fields.address = "1-2";
    // The type is matched as a part and without regard to case: a级 finds A级供货商.
    fields.group = "a级";
    EXPECT_EQ(listed(PartnerKind::Supplier, fields), QStringList{"华-达(北京)"});
    fields.zone = "省会";
    EXPECT_TRUE(listed(PartnerKind::Supplier, fields).isEmpty()) << "every given field must match";
    // A percent sign has to be taken literally. As a wildcard in LIKE it would match any text and
    // return the whole list.
    PartnerFilter percent;
    percent.key = "%";
    EXPECT_TRUE(listed(PartnerKind::Supplier, percent).isEmpty());
    EXPECT_EQ(value("select ghs_tele from jxc_ghsxx where ghs_sn=?", {code}), "010-8888.1/2");
}

TEST_F(Partners, CustomerListJoinsTheLevelAndALevelRenameFollowsByCode)
{
    const QString a = add(PartnerKind::Customer, "甲");
    const QString b = add(PartnerKind::Customer, "乙");
    // A customer who carries an old name of level 1002 with another level.
    execSql("update jxc_khxx set kt_sn='1002',kt_name='一级' where kh_sn=?", {b});
    execSql("insert into jxc_khxx (kh_sn,kh_name,kt_sn) values ('200000','无级别','9999')");
    // The customer with level code 9999 is missing from the result: a customer whose code matches
    // no level drops out of the join. The first name listed was there before the test added its
    // own.
    EXPECT_EQ(listed(PartnerKind::Customer, {}), QStringList({"普通客户", "甲", "乙"}));
    EXPECT_EQ(renameCustomerLevel("1001", "  ").message(), "级别名称必须填写！");
    // The new name is trimmed and its apostrophe replaced. The level and the customers under its
    // code must receive the same stored form, as the next checks show.
    EXPECT_TRUE(succeeded(renameCustomerLevel("1001", " 批发'一 ")));
    EXPECT_EQ(value("select kt_name from jxc_khtype where kt_sn='1001'"), "批发‘一");
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn=?", {a}), "批发‘一");
    EXPECT_EQ(value("select kt_name from jxc_khxx where kh_sn=?", {b}), "一级");
    EXPECT_FALSE(customerLevelFixed("100002"));
    EXPECT_TRUE(customerLevelFixed("100001"));
}

// Partners refer to their region and type by name. That is why a name in use protects its entry,
// and why a renamed type no longer counts as used by suppliers that carry the old name.
TEST_F(Partners, TypesAndRegionsKeepNamesInUse)
{
    EXPECT_EQ(savePartnerGroup(PartnerGroup::Region, 0, " ", false).message(), "地区名称必须填写！");
    // The id 0 asks for a new entry. It gets the next code, 100004, and a short form in which the
    // parentheses are kept. Being saved as default, it must also take the flag from the earlier
    // one, which the count of 1 confirms.
    EXPECT_TRUE(succeeded(savePartnerGroup(PartnerGroup::Region, 0, " 华北(一) ", true)));
    EXPECT_EQ(row("select z_sn,z_name,z_jm,z_default from jxc_zone where z_name='华北(一)'"), "100004|华北(一)|HB(Y)|1");
    EXPECT_EQ(count("select count(*) from jxc_zone where z_default=1"), 1);
    const qint64 zoneId = value("select id from jxc_zone where z_sn='100004'").toLongLong();

    // A customer in the region keeps it from being deleted.
    PartnerInput in;
    in.name = "客";
    in.group = "1000";
    in.zone = "华北(一)";
    const QString kh = addPartner(PartnerKind::Customer, in, {}, actor());
    EXPECT_EQ(deletePartnerGroup(PartnerGroup::Region, zoneId).message(), "该地区供货商在使用，不能删除！");
    // The customer is removed directly so that nothing names the region any more; the same delete
    // call then succeeds.
    execSql("delete from jxc_khxx where kh_sn=?", {kh});
    EXPECT_TRUE(succeeded(deletePartnerGroup(PartnerGroup::Region, zoneId)));
    // A region typed for a partner joins the list.
    in.zone = "新区";
    addPartner(PartnerKind::Customer, in, {}, actor());
    // The code 100004 is handed out again, since the region that had it was deleted above.
    EXPECT_EQ(value("select z_sn from jxc_zone where z_name='新区'"), "100004");

    PartnerInput s;
    s.name = "供";
    s.group = "A级供货商";
    addPartner(PartnerKind::Supplier, s, {}, actor());
    const qint64 typeId = value("select id from jxc_ghstype where gt_name='A级供货商'").toLongLong();
    EXPECT_EQ(deletePartnerGroup(PartnerGroup::SupplierType, typeId).message(), "该类型供货商在使用，不能删除！");
    // A rename leaves the supplier's type as it was.
    EXPECT_TRUE(succeeded(savePartnerGroup(PartnerGroup::SupplierType, typeId, "甲类", false)));
    EXPECT_EQ(value("select gt_name from jxc_ghsxx where ghs_name='供'"), "A级供货商");
    // The supplier still says A级供货商 while the type is now 甲类, so no supplier names it and the
    // delete that was refused before goes through.
    EXPECT_TRUE(succeeded(deletePartnerGroup(PartnerGroup::SupplierType, typeId)));
}

TEST_F(Partners, QuotesAreOnePerGoodsItemAndPositive)
{
    addItem("00000001", "笔", "1000", "0", "2");
    const QString kh = add(PartnerKind::Customer, "客");
    // The third field is the quote's id; 0 means a new quote. The same variable is used again
    // below with a real id to modify the stored one.
    QuoteInput q{kh, "00000001", 0, Decimal::fromString("0"), ""};
    EXPECT_EQ(saveQuote(q, actor()).message(), "商品价格必须大于0，重新输入！");
    q.price = Decimal::fromString("3.5");
    q.note = " 含'税 ";
    EXPECT_TRUE(succeeded(saveQuote(q, actor())));
    // Still id 0, so this asks for a second quote for the same customer and goods item and is
    // refused, even though nothing else differs.
    EXPECT_EQ(saveQuote(q, actor()).message(), "商品报价信息已存在，不能加入！");
    // The note is trimmed and its apostrophe replaced; date and name come from the actor and not
    // from the input.
    EXPECT_EQ(row("select kb_dj,kb_note,kb_date,a_name from jxc_khbj where kh_sn=?", {kh}),
              "3.5|含‘税|2026-03-05|系统管理员");
    // With its own id set, the quote is no longer taken for a duplicate of itself, and the price
    // can be changed.
    q.id = value("select id from jxc_khbj where kh_sn=?", {kh}).toLongLong();
    q.price = Decimal::fromString("4");
    EXPECT_TRUE(succeeded(saveQuote(q, actor())));
    EXPECT_EQ(row("select kb_dj from jxc_khbj where kh_sn=?", {kh}), "4");
    deleteQuote(q.id);
    EXPECT_EQ(count("select count(*) from jxc_khbj"), 0);
}
