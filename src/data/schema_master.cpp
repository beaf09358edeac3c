// Master data: goods and their categories, units, colours, specifications,
// shelves, suppliers, customers, regions, quotes, bills of materials,
// warehouses, departments and employees. Columns are listed in the order
// the tables are created; the seed rows are what a fresh account set holds.

#include "schema_decl.h"

namespace schema {

namespace {

using enum Type;

// One seed insert; column names are plain ASCII identifiers.
Seed seed(std::initializer_list<const char *> columns, QVariantList values)
{
    // Columns and values are paired by position, so the first name takes the first value and so on
    // to the end. The caller must pass lists of equal length in the same order, because they are
    // not compared here. The order need not follow the table's column list: the goods seed names
    // g_zdkc right after g_sj and puts g_sj1 to g_sj5 last, with their five zeros last among the
    // values too. To add a column to a seed, insert its name and its value at the same position; a
    // value slipped in alone shifts each later value onto the wrong column.
    Seed s;
    for (const char *c : columns)
        s.columns << QString::fromLatin1(c);
    // The list is a by-value parameter, so its contents can be moved into the seed; values must
    // not be read after this. Each entry keeps the type the caller wrote: a bare 0 or 1 is held as
    // an int, also for Bit and Numeric columns, and codes are strings. Codes have to stay quoted,
    // since "00000000" written as a number would be held as 0 and lose its eight digits. A column
    // left out of both lists simply has no entry here, which differs from passing empty(), an
    // entry that holds a text of length zero.
    s.values = std::move(values);
    // One call yields one row, so a table with several starting rows calls seed() once for each
    // and lists the results in its third brace group; jxc_dw does so twice, for "100001" and
    // "100002". Nothing is written to a database at this point: the seed only describes the
    // insert. The table name is not part of what is filled in here; a seed belongs to the table
    // whose entry it is nested in, so moving it to another entry also changes which columns its
    // names must match.
    return s;
}

// An empty text, distinct from NULL: the seeds store '' in these columns.
QString empty() { return QStringLiteral(u""); }

}  // namespace

// Builds the description of the master tables as plain data: each entry holds a table name, its
// columns in creation order and its seed rows, where an empty third group means that the table
// starts without rows. A column gives its name and type, and the VarChar and NVarChar ones also a
// length, while Numeric, Int, Bit and Text go without. Every call assembles a new vector that the
// caller owns, unlike indexes(), which hands out a reference to one static list. The two are tied
// by text alone: indexes() repeats table and column names from here, so a rename has to be made in
// both.
std::vector<Table> masterTables()
{
    // The seeds refer to each other by literal codes, so a code must be changed wherever it is
    // used. The discount item's ghs_sn "100001" is the general supplier and its gc_cid 2 is the
    // default category, whose gc_pid 1 is in turn the gc_cid of the root; the general customer's
    // kt_sn "1000" is the first price level. Equal codes in different tables are unrelated: "1000"
    // is also a category. Within a table that has a unique index in indexes(), codes must differ:
    // a second "100001" in jxc_dw would clash on dw_sn, while the "100001" of jxc_color does not.
    std::vector<Table> tables;

    // Goods items. "00000000" is the built-in discount item on which the
    // balancing of documents books price differences; it is disabled so that
    // no picker offers it, and its empty category code keeps it out of lists.
    tables.push_back(
        {"jxc_goods",
         {
             {"g_sn", VarChar, 32},
             {"g_name", NVarChar, 64},
             {"g_jm", VarChar, 32},
             {"g_jj", Numeric},
             {"g_sj", Numeric},
             {"g_sj1", Numeric},
             {"g_sj2", Numeric},
             {"g_sj3", Numeric},
             {"g_sj4", Numeric},
             {"g_sj5", Numeric},
             {"g_zdkc", Int},
             {"g_tjsp", Bit},
             {"g_sccs", NVarChar, 200},
             {"g_bz", NVarChar, 200},
             {"g_kc", Numeric},
             {"g_scjj", Numeric},
             {"g_cbj", Numeric},
             {"g_cgpl", Int},
             {"g_xspl", Int},
             {"g_jgpl", Int},
             {"g_plpl", Int},
             {"g_jy", Bit},
             {"bl", Int},
             {"g_sptm", VarChar, 64},
             {"g_pjjj", Numeric},
             {"g_zbq", VarChar, 64},
             {"g_dzll", Numeric},
             {"g_hyj", Numeric},
             {"g_tj", Numeric},
             {"g_tjqx", Bit},
             {"g_ks", VarChar, 32},
             {"g_js", VarChar, 32},
             {"g_dxdz", Bit},
             {"g_updatepos", VarChar, 64},
             {"g_iszp", Bit},
             {"g_zpjf", Numeric},
             {"g_zpck", VarChar, 8},
             {"g_clxs", Numeric},
             {"g_yjlx", NVarChar, 64},
             {"g_tym", NVarChar, 64},
             {"g_sy", Bit},
             {"g_tcje", Numeric},
             {"g_bzq", Numeric},
             {"g_tclb", Int},
             {"g_tc", Numeric},
             {"g_tssp", Bit},
             {"g_tsjf", Numeric},
             {"gc_cid", Int},
             {"gc_sn", VarChar, 16},
             {"dw_name", NVarChar, 64},
             {"gg_name", NVarChar, 128},
             {"color_name", NVarChar, 64},
             {"gg_jm", VarChar, 64},
             {"color_jm", VarChar, 64},
             {"hj_name", NVarChar, 64},
             {"ghs_sn", VarChar, 8},
         },
         {
             seed({"g_sn",   "g_name", "g_jm",    "g_jj",    "g_sj",       "g_zdkc", "g_tjsp", "g_sccs", "g_bz",
                   "g_kc",   "g_scjj", "g_cbj",   "g_cgpl",  "g_xspl",     "g_jy",   "g_sptm", "g_pjjj", "ghs_sn",
                   "gc_cid", "gc_sn",  "dw_name", "gg_name", "color_name", "g_dzll", "g_hyj",  "g_tj",   "g_tjqx",
                   "g_dxdz", "g_iszp", "g_zpjf",  "hj_name", "g_sj1",      "g_sj2",  "g_sj3",  "g_sj4",  "g_sj5"},
                  {QStringLiteral(u"00000000"),                            // g_sn
                   QStringLiteral(u"优惠商品"),                            // g_name
                   QStringLiteral(u"YHSP"),                                // g_jm
                   0,                                                      // g_jj
                   0,                                                      // g_sj
                   0,                                                      // g_zdkc
                   0,                                                      // g_tjsp
                   empty(),                                                // g_sccs
                   QStringLiteral(u"在销售或进货有优惠时,平衡商品总额!"),  // g_bz
                   0,                                                      // g_kc
                   0,                                                      // g_scjj
                   0,                                                      // g_cbj
                   0,                                                      // g_cgpl
                   0,                                                      // g_xspl
                   1,                                                      // g_jy
                   empty(),                                                // g_sptm
                   0,                                                      // g_pjjj
                   QStringLiteral(u"100001"),                              // ghs_sn
                   2,                                                      // gc_cid
                   empty(),                                                // gc_sn
                   empty(),                                                // dw_name
                   empty(),                                                // gg_name
                   empty(),                                                // color_name
                   1,                                                      // g_dzll
                   0,                                                      // g_hyj
                   0,                                                      // g_tj
                   0,                                                      // g_tjqx
                   0,                                                      // g_dxdz
                   0,                                                      // g_iszp
                   0,                                                      // g_zpjf
                   empty(),                                                // hj_name
                   0,
                   0,
                   0,
                   0,
                   0}),  // g_sj1..g_sj5
         }});

    // The goods category tree: a root without code and the default category
    // "1000" under it.
    tables.push_back({"jxc_goodsclass",
                      {
                          {"gc_sn", VarChar, 16},
                          {"gc_name", NVarChar, 64},
                          {"gc_jm", VarChar, 32},
                          {"gc_key", Int},
                          {"gc_pid", Int},
                          {"gc_cid", Int},
                      },
                      {
                          seed({"gc_name", "gc_pid", "gc_cid", "gc_sn", "gc_jm", "gc_key"},
                               {QStringLiteral(u"所有类别"), 0, 1, empty(), QStringLiteral(u"SYLB"), 1}),
                          seed({"gc_name", "gc_pid", "gc_cid", "gc_sn", "gc_jm", "gc_key"},
                               {QStringLiteral(u"默认类别"), 1, 2, QStringLiteral(u"1000"), QStringLiteral(u"MRLB"), 2}),
                      }});

    // Units of measure.
    tables.push_back({"jxc_dw",
                      {
                          {"dw_sn", VarChar, 8},
                          {"dw_name", NVarChar, 64},
                      },
                      {
                          seed({"dw_sn", "dw_name"}, {QStringLiteral(u"100001"), QStringLiteral(u"台")}),
                          seed({"dw_sn", "dw_name"}, {QStringLiteral(u"100002"), QStringLiteral(u"套")}),
                      }});

    // Colours.
    tables.push_back({"jxc_color",
                      {
                          {"color_sn", VarChar, 8},
                          {"color_name", NVarChar, 64},
                          {"color_jm", VarChar, 64},
                          {"color_date", VarChar, 32},
                          {"color_click", Int},
                      },
                      {
                          seed({"color_sn", "color_name", "color_jm", "color_date", "color_click"},
                               {QStringLiteral(u"100001"), QStringLiteral(u"红色"), QStringLiteral(u"FXG"),
                                QStringLiteral(u"2012-01-01"), 0}),
                          seed({"color_sn", "color_name", "color_jm", "color_date", "color_click"},
                               {QStringLiteral(u"100002"), QStringLiteral(u"蓝色"), QStringLiteral(u"MKE B"),
                                QStringLiteral(u"2012-01-01"), 0}),
                      }});

    // Specifications; goods keep theirs as free text, only the goods import
    // adds to this list.
    tables.push_back({"jxc_ggxh",
                      {
                          {"gg_sn", VarChar, 8},
                          {"gg_name", NVarChar, 64},
                      },
                      {
                          seed({"gg_sn", "gg_name"}, {QStringLiteral(u"100001"), QStringLiteral(u"华硕")}),
                          seed({"gg_sn", "gg_name"}, {QStringLiteral(u"100002"), QStringLiteral(u"捷波")}),
                      }});

    // Shelves; the built-in shelf "100001" carries the flag "1".
    tables.push_back(
        {"jxc_hjxx",
         {
             {"hj_sn", VarChar, 8},
             {"hj_name", NVarChar, 64},
             {"hj_wz", NVarChar, 32},
             {"hj_flag", VarChar, 1},
         },
         {
             seed({"hj_sn", "hj_name", "hj_wz", "hj_flag"}, {QStringLiteral(u"100001"), QStringLiteral(u"默认货架"),
                                                             QStringLiteral(u"默认位置"), QStringLiteral(u"1")}),
         }});

    // Suppliers; the general supplier "100001" is the default one.
    tables.push_back(
        {"jxc_ghsxx",
         {
             {"ghs_sn", VarChar, 8},
             {"ghs_name", NVarChar, 128},
             {"ghs_jm", VarChar, 128},
             {"ghs_lxr", NVarChar, 32},
             {"ghs_tele", VarChar, 64},
             {"ghs_address", NVarChar, 128},
             {"ghs_note", Text},
             {"ghs_lwje", Numeric},
             {"ghs_default", Bit},
             {"ghs_pl", Int},
             {"ghs_forbid", Bit},
             {"gt_name", NVarChar, 32},
             {"z_name", NVarChar, 32},
         },
         {
             seed({"ghs_sn", "ghs_name", "ghs_jm", "ghs_lxr", "ghs_tele", "ghs_address", "ghs_note", "ghs_lwje",
                   "ghs_default", "ghs_pl", "ghs_forbid", "gt_name", "z_name"},
                  {QStringLiteral(u"100001"), QStringLiteral(u"普通供货商"), QStringLiteral(u"PTGHS"), empty(), empty(),
                   empty(), QStringLiteral(u"普通供货商为一些零碎的,不固定的商品供货商"), 0, 1, 0, 0, empty(), empty()}),
         }});

    // Supplier types.
    tables.push_back(
        {"jxc_ghstype",
         {
             {"gt_sn", VarChar, 8},
             {"gt_name", NVarChar, 32},
             {"gt_default", Bit},
         },
         {
             seed({"gt_sn", "gt_name", "gt_default"}, {QStringLiteral(u"100001"), QStringLiteral(u"A级供货商"), 0}),
             seed({"gt_sn", "gt_name", "gt_default"}, {QStringLiteral(u"100002"), QStringLiteral(u"B级供货商"), 0}),
             seed({"gt_sn", "gt_name", "gt_default"}, {QStringLiteral(u"100003"), QStringLiteral(u"C级供货商"), 0}),
         }});

    // Regions of suppliers and customers.
    tables.push_back({"jxc_zone",
                      {
                          {"z_sn", VarChar, 8},
                          {"z_name", NVarChar, 32},
                          {"z_jm", VarChar, 32},
                          {"z_default", Bit},
                      },
                      {
                          seed({"z_sn", "z_name", "z_jm", "z_default"},
                               {QStringLiteral(u"100001"), QStringLiteral(u"省会地区"), QStringLiteral(u"SHDQ"), 0}),
                          seed({"z_sn", "z_name", "z_jm", "z_default"},
                               {QStringLiteral(u"100002"), QStringLiteral(u"地市区域"), QStringLiteral(u"DSDQ"), 0}),
                          seed({"z_sn", "z_name", "z_jm", "z_default"},
                               {QStringLiteral(u"100003"), QStringLiteral(u"其他区域"), QStringLiteral(u"QTDQ"), 0}),
                      }});

    // Customers; the general customer "100001" is the default one and buys
    // at the retail level "1000" (its level name stays empty).
    tables.push_back({"jxc_khxx",
                      {
                          {"kh_sn", VarChar, 8},
                          {"kh_name", NVarChar, 128},
                          {"kh_jm", VarChar, 128},
                          {"kh_lxr", NVarChar, 32},
                          {"kh_tele", VarChar, 64},
                          {"kh_address", NVarChar, 128},
                          {"kh_note", Text},
                          {"kh_lwje", Numeric},
                          {"kh_default", Bit},
                          {"kh_pl", Int},
                          {"kh_forbid", Bit},
                          {"kt_sn", VarChar, 8},
                          {"kt_name", NVarChar, 32},
                          {"z_name", NVarChar, 32},
                      },
                      {
                          seed({"kh_sn", "kh_name", "kh_jm", "kh_lxr", "kh_tele", "kh_address", "kh_note", "kh_lwje",
                                "kh_default", "kh_pl", "kh_forbid", "kt_name", "z_name", "kt_sn"},
                               {QStringLiteral(u"100001"), QStringLiteral(u"普通客户"), QStringLiteral(u"PTKH"), empty(),
                                empty(), empty(), empty(), 0, 1, 0, 0, empty(), empty(), QStringLiteral(u"1000")}),
                      }});

    // Customer price levels: "1000" sells at g_sj, "1001" to "1005" at
    // g_sj1 to g_sj5. The list is fixed; only the names may change.
    tables.push_back(
        {"jxc_khtype",
         {
             {"kt_sn", VarChar, 8},
             {"kt_name", NVarChar, 32},
             {"kt_default", Bit},
         },
         {
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1000"), QStringLiteral(u"零售客户"), 0}),
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1001"), QStringLiteral(u"一级"), 0}),
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1002"), QStringLiteral(u"二级"), 0}),
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1003"), QStringLiteral(u"三级"), 0}),
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1004"), QStringLiteral(u"四级"), 0}),
             seed({"kt_sn", "kt_name", "kt_default"}, {QStringLiteral(u"1005"), QStringLiteral(u"五级"), 0}),
         }});

    // Customer quotes and last sale prices, one row per customer and item.
    tables.push_back({"jxc_khbj",
                      {
                          {"g_sn", VarChar, 32},
                          {"kh_sn", VarChar, 8},
                          {"kb_dj", Numeric},
                          {"kb_date", VarChar, 32},
                          {"kb_note", NVarChar, 32},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Bills of materials: one row per component of a composite item. The
    // components of an item still being entered wait under g_sn "-1".
    tables.push_back({"jxc_plxx",
                      {
                          {"g_sn", VarChar, 32},
                          {"pl_gsn", VarChar, 32},
                          {"pl_sl", Numeric},
                          {"pl_note", NVarChar, 200},
                          {"ck_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // The same columns as jxc_plxx in another order; created, never used.
    tables.push_back({"jxc_plxxtmp",
                      {
                          {"g_sn", VarChar, 32},
                          {"pl_gsn", VarChar, 32},
                          {"ck_sn", VarChar, 8},
                          {"pl_sl", Numeric},
                          {"pl_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Warehouses; the main warehouse "100001" is the default one and open to
    // the operator "admin". Its telephone and address stay NULL.
    tables.push_back(
        {"jxc_ckxx",
         {
             {"ck_sn", VarChar, 8},
             {"ck_name", NVarChar, 64},
             {"ck_jm", VarChar, 32},
             {"ck_fzr", VarChar, 32},
             {"ck_aname", NVarChar, 200},
             {"ck_asn", VarChar, 200},
             {"ck_tele", VarChar, 32},
             {"ck_address", NVarChar, 64},
             {"ck_note", NVarChar, 200},
             {"ck_default", Bit},
             {"ck_pos", Bit},
         },
         {
             seed({"ck_sn", "ck_name", "ck_jm", "ck_fzr", "ck_aname", "ck_asn", "ck_default", "ck_note", "ck_pos"},
                  {QStringLiteral(u"100001"), QStringLiteral(u"主仓库"), QStringLiteral(u"ZCK"), QStringLiteral(u"小李"),
                   QStringLiteral(u"admin,"), QStringLiteral(u"100001,"), 1, QStringLiteral(u"各种商品"), 0}),
         }});

    // Departments.
    tables.push_back({"jxc_dept",
                      {
                          {"de_sn", VarChar, 8},
                          {"de_name", NVarChar, 16},
                      },
                      {
                          seed({"de_sn", "de_name"}, {QStringLiteral(u"100001"), QStringLiteral(u"默认部门")}),
                          seed({"de_sn", "de_name"}, {QStringLiteral(u"100002"), QStringLiteral(u"生产部")}),
                          seed({"de_sn", "de_name"}, {QStringLiteral(u"100003"), QStringLiteral(u"设备部")}),
                          seed({"de_sn", "de_name"}, {QStringLiteral(u"100004"), QStringLiteral(u"工程部")}),
                          seed({"de_sn", "de_name"}, {QStringLiteral(u"100005"), QStringLiteral(u"其他部门")}),
                      }});

    // Employees, the handlers of documents (not logins). The default
    // employee "100001" is offered everywhere and bound to all warehouses
    // ("-1"); its note and u_fdmc stay NULL.
    tables.push_back({"jxc_user",
                      {
                          {"u_sn", VarChar, 8},
                          {"u_name", NVarChar, 32},
                          {"u_jm", VarChar, 32},
                          {"u_duty", NVarChar, 32},
                          {"u_tele", VarChar, 32},
                          {"u_address", NVarChar, 128},
                          {"u_note", NVarChar, 200},
                          {"u_tc", Numeric},
                          {"u_cgpl", Int},
                          {"u_xspl", Int},
                          {"u_cg", Bit},
                          {"u_xs", Bit},
                          {"u_kc", Bit},
                          {"u_jy", Bit},
                          {"u_tcfs", Int},
                          {"u_zdlr", Numeric},
                          {"u_tctxt", NVarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"ck_name", NVarChar, 64},
                          {"u_fdmc", VarChar, 64},
                      },
                      {
                          seed({"u_sn", "u_name", "u_jm", "u_duty", "u_tele", "u_address", "u_tc", "u_cgpl", "u_xspl",
                                "u_cg", "u_xs", "u_kc", "ck_sn", "ck_name", "u_jy", "u_tcfs", "u_zdlr", "u_tctxt"},
                               {QStringLiteral(u"100001"), QStringLiteral(u"默认员工"), QStringLiteral(u"MRYG"),
                                empty(), empty(), empty(), 0, 0, 0, 1, 1, 1, QStringLiteral(u"-1"),
                                QStringLiteral(u"所有仓库"), 0, 0, 0, QStringLiteral(u"按销售额提成")}),
                      }});

    // The entries leave in the order they were pushed, from jxc_goods to jxc_user, and returning
    // the local vector moves or elides it instead of copying the nested lists. A new master table
    // has to be pushed before this line, and if it is searched by a code it needs its own entry in
    // indexes(), since nothing here declares a key. Four of the tables have no entry there:
    // jxc_khtype, jxc_khbj, jxc_plxx and jxc_plxxtmp. The one row per customer and item noted for
    // jxc_khbj is therefore not enforced by either list and rests on the code that writes the
    // rows.
    return tables;
}

}  // namespace schema
