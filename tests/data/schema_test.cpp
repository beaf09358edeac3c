/*
 * Pins down what a newly made account set holds: its seed rows, its empty tables, the width of
 * jxc_xtcs, and the key and uniqueness rules. A row is compared as one string, its fields joined
 * by '|' in the order of the select list, so a change of seed data has to be repeated here. Each
 * test counts on starting from the seed rows alone: two of them insert unit 100003, which could
 * not be there twice.
 */
#include <QSqlQuery>
#include <QSqlRecord>

#include "datamodule.h"
#include "productinfo.h"
#include "schema_build.h"
#include "testdb.h"
#include "testfolder.h"
#include "upgrade.h"

namespace {
using testdb::rows;

// Serves two shapes: joined with '|' the copies are the fields of one row (seven in the jxc_role
// case), unjoined they are whole rows (six in jxc_mryt). An n of zero or less gives an empty list.
QStringList repeat(const QString &row, int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << row;
    return l;
}
}  // namespace

using FreshDatabase = DbTest;

TEST_F(FreshDatabase, HoldsExactlyTheSeedRows)
{
    const QString ones = QString(32, '1');
    const ProductInfo &info = productInfo();
    // Queries without an order by are those where order cannot matter: they give a single row, or
    // in jxc_mryt six equal ones. A query that gains a second, different row needs one, because
    // the lists are compared by position.
    const struct {
        const char *sql;
        QStringList expected;
    } cases[] = {
        {"select g_sn,g_name,g_jm,g_bz,g_jy,ghs_sn,gc_cid,gc_sn,g_dzll,g_kc,g_sj5,g_tclb from jxc_goods",
         {QStringLiteral("00000000|优惠商品|YHSP|在销售或进货有优惠时,平衡商品总额!|1|100001|2||1|0|0|0")}},
        {"select gc_name,gc_pid,gc_cid,gc_sn,gc_jm,gc_key from jxc_goodsclass order by id",
         {QStringLiteral("所有类别|0|1||SYLB|1"), QStringLiteral("默认类别|1|2|1000|MRLB|2")}},
        {"select dw_sn,dw_name from jxc_dw order by id", {QStringLiteral("100001|台"), QStringLiteral("100002|套")}},
        {"select color_sn,color_name,color_jm,color_date,color_click from jxc_color order by id",
         {QStringLiteral("100001|红色|FXG|2012-01-01|0"), QStringLiteral("100002|蓝色|MKE B|2012-01-01|0")}},
        {"select gg_sn,gg_name from jxc_ggxh order by id", {QStringLiteral("100001|华硕"), QStringLiteral("100002|捷波")}},
        {"select hj_sn,hj_name,hj_wz,hj_flag from jxc_hjxx", {QStringLiteral("100001|默认货架|默认位置|1")}},
        {"select ghs_sn,ghs_name,ghs_jm,ghs_note,ghs_lwje,ghs_default,ghs_forbid from jxc_ghsxx",
         {QStringLiteral("100001|普通供货商|PTGHS|普通供货商为一些零碎的,不固定的商品供货商|0|1|0")}},
        {"select gt_sn,gt_name,gt_default from jxc_ghstype order by id",
         {QStringLiteral("100001|A级供货商|0"), QStringLiteral("100002|B级供货商|0"),
          QStringLiteral("100003|C级供货商|0")}},
        {"select z_sn,z_name,z_jm from jxc_zone order by id",
         {QStringLiteral("100001|省会地区|SHDQ"), QStringLiteral("100002|地市区域|DSDQ"),
          QStringLiteral("100003|其他区域|QTDQ")}},
        {"select kh_sn,kh_name,kh_jm,kh_default,kt_sn,kt_name from jxc_khxx",
         {QStringLiteral("100001|普通客户|PTKH|1|1000|")}},
        {"select kt_sn,kt_name from jxc_khtype order by id",
         {QStringLiteral("1000|零售客户"), QStringLiteral("1001|一级"), QStringLiteral("1002|二级"),
          QStringLiteral("1003|三级"), QStringLiteral("1004|四级"), QStringLiteral("1005|五级")}},
        {"select ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_default,ck_note,ck_pos,ck_tele from jxc_ckxx",
         {QStringLiteral("100001|主仓库|ZCK|小李|admin,|100001,|1|各种商品|0|")}},
        {"select de_sn,de_name from jxc_dept order by id",
         {QStringLiteral("100001|默认部门"), QStringLiteral("100002|生产部"), QStringLiteral("100003|设备部"),
          QStringLiteral("100004|工程部"), QStringLiteral("100005|其他部门")}},
        {"select u_sn,u_name,u_jm,u_cg,u_xs,u_kc,ck_sn,ck_name,u_jy,u_tctxt from jxc_user",
         {QStringLiteral("100001|默认员工|MRYG|1|1|1|-1|所有仓库|0|按销售额提成")}},
        {"select a_sn,a_name,r_sn,a_pwd,a_zreoje from jxc_admin", {QStringLiteral("100001|admin|100001||0")}},
        {"select r_sn,r_name,cggl,xsgl,kcgl,tjgl,wlzk,rcgl,qtcz from jxc_role",
         {QStringLiteral("100001|系统管理员|") + repeat(ones, 7).join('|')}},
        {"select skin_name,a_name from jxc_skin", {QStringLiteral("iMaginary|admin")}},
        {"select c_sn,c_name,c_jc,c_tele,c_address from jxc_company",
         {QStringLiteral("100001|%1|%2|%3|").arg(info.companyName, info.companyName2, info.telephone)}},
        {"select mr_state,mr_rq from jxc_mryt", repeat(QStringLiteral("0|2011-1-1"), 6)},
        {"select mr_ts from jxc_mryt where id=6", {QStringLiteral("系统对商品成本价，采用加权平均算法! ")}},
        {"select i_fieldid,i_fieldname,i_tablename from jxc_import where id in (1,11,12,19,25) order by id",
         {QStringLiteral("g_sn|商品编号|jxc_goods"), QStringLiteral("g_bz|备注|jxc_goods"),
          QStringLiteral("ghs_name|供货商名称|jxc_ghsxx"), QStringLiteral("kh_name|客户名称|jxc_khxx"),
          QStringLiteral("kh_note|备注|jxc_khxx")}},
        {"select count(*) from jxc_import", {QStringLiteral("25")}},
        {"select cs_xsdj,cs_xgdj,cs_kc,cs_cgyh,cs_shdj,cs_cbjs,cs_xsws,cs_jews,cs_employdate from jxc_xtcs",
         {QStringLiteral("1|1|1|0|0|2|2|0|") + currentSchemaVersion()}},
    };
    // Whole lists are compared, so a surplus or missing row fails just as a wrong field does, and
    // the loop still goes on to the next query.
    for (const auto &c : cases)
        EXPECT_EQ(rows(c.sql), c.expected) << c.sql;

    // Every other table of the set is empty.
    const QStringList seeded = {"jxc_goods", "jxc_goodsclass", "jxc_dw",    "jxc_color", "jxc_ggxh",   "jxc_hjxx",
                                "jxc_ghsxx", "jxc_ghstype",    "jxc_zone",  "jxc_khxx",  "jxc_khtype", "jxc_ckxx",
                                "jxc_dept",  "jxc_user",       "jxc_admin", "jxc_role",  "jxc_skin",   "jxc_company",
                                "jxc_mryt",  "jxc_import",     "jxc_xtcs"};
    const QStringList all = allTableNames();
    // A table added to the set changes this number, and one that gets seed rows must also be named
    // in the list above, or the emptiness check below fails.
    EXPECT_EQ(all.size(), 65);
    for (const QString &t : all) {
        // A missing table ends the test here, before the count below would query it.
        ASSERT_TRUE(tableExists(t)) << t.toStdString();
        if (!seeded.contains(t)) {
            EXPECT_EQ(getSqlValue("select count(*) from " + t), "0") << t.toStdString();
        }
    }
}

TEST_F(FreshDatabase, ParametersRowHasItsEightyTwoColumns)
{
    // For an unknown table Qt returns an empty record, so a missing jxc_xtcs would show up as 0
    // columns.
    EXPECT_EQ(db::currentConnection().record("jxc_xtcs").count(), 83);  // with id
}

TEST_F(FreshDatabase, KeysGrowWithInsertionAndAreNotReused)
{
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
    const int third = getSqlValue("select id from jxc_dw where dw_sn='100003'").toInt();
    // The row with the highest id goes. Numbering by highest id plus one, as a plain SQLite
    // integer key does it, would now hand out the same id again: with ids 1, 2 and 3, removing 3
    // gives 3 to the next row. The strict comparison below rejects that.
    execSql("delete from jxc_dw where dw_sn='100003'");
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100004','盒')");
    EXPECT_GT(getSqlValue("select id from jxc_dw where dw_sn='100004'").toInt(), third);
}

TEST_F(FreshDatabase, CodesStockRowsAndNumbersAreUnique)
{
    // The first two collide with seed rows. jxc_kcsp and jxc_jhd start empty, so those statements
    // bring both equal rows themselves.
    const char *duplicates[] = {
        "insert into jxc_dw (dw_sn,dw_name) values ('100001','x')",
        "insert into jxc_goods (g_sn,g_name) values ('00000000','x')",
        "insert into jxc_kcsp (g_sn,ck_sn) values ('1','100001'),('1','100001')",
        "insert into jxc_jhd (gl_djh) values ('CJ26121210001'),('CJ26121210001')",
    };
    for (const char *sql : duplicates)
        EXPECT_THROW(execSql(sql), DbError) << sql;
    // Names are not unique.
    EXPECT_NO_THROW(execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','台')"));
}

TEST_F(FreshDatabase, RecreatingATableRestoresItsSeedRowsOnly)
{
    execSql("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号库')");
    // The row added above shows whether the table is really made anew: if createTable left an
    // existing table alone, 100002 would still be listed.
    schema::createTable(QStringLiteral("jxc_ckxx"));
    EXPECT_EQ(rows("select ck_sn,ck_name from jxc_ckxx"), QStringList{QStringLiteral("100001|主仓库")});
}
