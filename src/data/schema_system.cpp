// System tables: operators, roles, the operation log, the company row,
// backup settings, skins, tips of the day, the settlement history, the
// catalogue of importable fields and the single row of system parameters.
//
// The company row is not seeded here: its name and telephone are the
// product information of the running program, so the table builder writes
// that row itself.

#include "schema_decl.h"

#include <initializer_list>
#include <utility>

namespace {

// Builds a seed from (column, value) pairs, so that a long row such as the
// parameters row keeps each value next to its column.
schema::Seed seedOf(std::initializer_list<std::pair<const char *, QVariant>> pairs)
{
    // A seed is one row held as two parallel lists: the value at position i belongs to the column
    // at position i. The jxc_admin seed, for example, ends with the columns a_pwd, a_zreoje and
    // the values empty text, 0, while the table declares a_zreoje before a_pwd. That is allowed
    // because the names travel with the values; the pairs need not follow the order of the column
    // list.
    schema::Seed seed;
    // The loop keeps the order of the pairs and appends exactly one name and one value per pass,
    // which is what keeps the two lists equally long. Binding by const reference avoids copying
    // each pair; the array behind the initializer list lives only until the calling expression
    // ends, so the seed must hold its own name and value and no reference to a pair. An empty list
    // gives a seed with no columns and no values.
    for (const auto &[column, value] : pairs) {
        // Column names are plain ASCII, so fromLatin1 turns each byte into one character. Chinese
        // text must not take this path, since its bytes would each become a separate wrong
        // character; it belongs on the value side as a QStringLiteral. The name is not compared
        // with the table's column list here and a repeated name is not merged, so each pair has to
        // spell a declared column exactly and name it once.
        seed.columns << QString::fromLatin1(column);
        // The QVariant keeps the type the caller wrote: 0 and 1 stay integers, while
        // QStringLiteral(u"0") stays text. That difference matters between tables, as the Bit
        // columns of jxc_xtcs are given integers but mr_state of jxc_mryt, a VarChar, is given
        // text. No default is filled in for a column that has no pair; it is simply absent from
        // the seed.
        seed.values << value;
    }
    // One call makes one row. A table with several seeded rows calls this once per row, as the
    // tips and the import catalogue do through their small lambdas, and lists the results in the
    // order wanted.
    return seed;
}

// A text value that must be stored as an empty text, never as NULL.
QString emptyText() { return QStringLiteral(u""); }

// Every right column of the administrator role grants all 32 positions.
QString allRights() { return QStringLiteral(u"11111111111111111111111111111111"); }

}  // namespace

// Builds the definitions in memory and returns them; nothing here touches a database. Each entry
// has three parts: the table name, its columns in creation order, and its seed rows, where {}
// stands for no rows. For jxc_company the {} goes together with runtimeSeeds, which recognises
// that table by its literal name and fills c_sn, c_name, c_jc and c_tele, so renaming the table or
// one of those columns has to be done in both places. The body can write Table and Type without a
// prefix because it belongs to namespace schema; the return type and seedOf stand outside that
// scope and need schema::.
std::vector<schema::Table> schema::systemTables()
{
    // Some seeds below refer to each other by value, and nothing here checks the links. The r_sn
    // "100001" of the admin operator has to equal the r_sn of the seeded role, or the operator
    // would point to a role that does not exist. The a_name "admin" in jxc_skin has to equal the
    // a_name in jxc_admin in the same way. Change such a value in both tables together. Seeds must
    // also fit the declared lengths: the right strings have 32 positions in columns of 64, which
    // leaves room for more.
    std::vector<Table> tables;

    // Login operators. The seeded "admin" has role "100001" and an empty
    // password; a_fdmc stays NULL.
    tables.push_back({"jxc_admin",
                      {
                          {"a_sn", Type::VarChar, 8},
                          {"a_name", Type::NVarChar, 32},
                          {"r_sn", Type::VarChar, 8},
                          {"a_zreoje", Type::Numeric},
                          {"a_pwd", Type::VarChar, 128},
                          {"a_fdmc", Type::VarChar, 64},
                      },
                      {
                          seedOf({{"a_sn", QStringLiteral(u"100001")},
                                  {"a_name", QStringLiteral(u"admin")},
                                  {"r_sn", QStringLiteral(u"100001")},
                                  {"a_pwd", emptyText()},
                                  {"a_zreoje", 0}}),
                      }});

    // Roles with one right string per module ("1"/"0" per position).
    tables.push_back({"jxc_role",
                      {
                          {"r_sn", Type::VarChar, 8},
                          {"r_name", Type::NVarChar, 32},
                          {"cggl", Type::VarChar, 64},
                          {"xsgl", Type::VarChar, 64},
                          {"kcgl", Type::VarChar, 64},
                          {"wlzk", Type::VarChar, 64},
                          {"tjgl", Type::VarChar, 64},
                          {"rcgl", Type::VarChar, 64},
                          {"qtcz", Type::VarChar, 64},
                      },
                      {
                          seedOf({{"r_sn", QStringLiteral(u"100001")},
                                  {"r_name", QStringLiteral(u"系统管理员")},
                                  {"cggl", allRights()},
                                  {"xsgl", allRights()},
                                  {"kcgl", allRights()},
                                  {"wlzk", allRights()},
                                  {"tjgl", allRights()},
                                  {"rcgl", allRights()},
                                  {"qtcz", allRights()}}),
                      }});

    // Operation log, one row per logged action.
    tables.push_back({"jxc_log",
                      {
                          {"log_time", Type::VarChar, 32},
                          {"a_name", Type::NVarChar, 32},
                          {"log_note", Type::NVarChar, 200},
                      },
                      {}});

    // The single company row used by the print headers. Its seed comes from
    // the product information at run time and is written by the builder.
    tables.push_back({"jxc_company",
                      {
                          {"c_sn", Type::VarChar, 8},
                          {"c_name", Type::NVarChar, 32},
                          {"c_jc", Type::NVarChar, 32},
                          {"c_tele", Type::VarChar, 32},
                          {"c_address", Type::NVarChar, 128},
                      },
                      {}});

    // Backup settings, at most one row; the backup dialog writes it.
    tables.push_back({"jxc_backup",
                      {
                          {"back_auto", Type::Bit},
                          {"back_sj", Type::Int},
                          {"back_days", Type::Int},
                          {"back_path", Type::NVarChar, 200},
                          {"back_exit", Type::Bit},
                      },
                      {}});

    // The skin chosen by each operator.
    tables.push_back({"jxc_skin",
                      {
                          {"skin_name", Type::VarChar, 64},
                          {"a_name", Type::NVarChar, 32},
                      },
                      {
                          seedOf({{"skin_name", QStringLiteral(u"iMaginary")}, {"a_name", QStringLiteral(u"admin")}}),
                      }});

    // Tips of the day; mr_state "1" marks the tip shown last. The seed date
    // is deliberately written without leading zeros.
    const auto tip = [](const QString &text) {
        // Only the text differs from tip to tip, so the other two columns are fixed here. Every
        // tip starts with mr_state "0", which means that in a new database none is marked as shown
        // last. The flag is a one-character text, so it is written as "0" and not as the integer
        // 0. The date also goes into a text column and is therefore stored character by character;
        // no date type adds the leading zeros.
        return seedOf({{"mr_ts", text}, {"mr_state", QStringLiteral(u"0")}, {"mr_rq", QStringLiteral(u"2011-1-1")}});
    };
    // The six calls to tip give six rows in the order written. A further tip is one more call in
    // the list, and its text has to fit the 200 characters of mr_ts. Texts are passed on
    // unchanged: neither the lambda nor seedOf trims them, which is why the blank at the end of
    // the last tip survives. The second tip explains the goods numbering with 5400012, where 54 is
    // the category and 00012 the running number within it, so it has to be reworded if that rule
    // changes.
    tables.push_back(
        {"jxc_mryt",
         {
             {"mr_ts", Type::NVarChar, 200},
             {"mr_state", Type::VarChar, 1},
             {"mr_rq", Type::VarChar, 32},
         },
         {
             tip(QStringLiteral(
                 u"同一个操作员不可以同时在不同的机器上登录，因为系统要记录下一些操作的操作员。单据的单号中也有操作员的编号，如果同时登录可能会造成单据号的重复。")),
             tip(QStringLiteral(
                 u"商品的自动编号规则：例如商品编号5400012，其中54是该商品的类别号，00012是该类商品的序号，由00001开始向后排。")),
             tip(QStringLiteral(
                 u"普通供货商是指那些零散的，或者是因为某种原因不能记录下具体信息的商品供应商，统称为普通供货商。")),
             tip(QStringLiteral(u"普通客户是指那些零散的，或者是因为某种原因不能记录下具体信息的客户,统称为普通客户。")),
             tip(QStringLiteral(
                 u"系统中默认采用小单位，即以销售时的最小销售单位为准；采购进货时的进货单位也是以最小单位为准。")),
             // The trailing blank belongs to the tip.
             tip(QStringLiteral(u"系统对商品成本价，采用加权平均算法! ")),
         }});

    // History of data settlements, one row per settled kind and run.
    tables.push_back({"jxc_nj",
                      {
                          {"nj_jsrq", Type::VarChar, 16},
                          {"nj_year", Type::VarChar, 16},
                          {"nj_xm", Type::NVarChar, 32},
                          {"nj_ds", Type::Int},
                          {"nj_sl", Type::Numeric},
                          {"nj_je", Type::Numeric},
                      },
                      {}});

    // Catalogue of the fields the Excel imports of goods, suppliers and
    // customers can fill: target column, expected header caption, table.
    const auto field = [](const char *id, const QString &caption, const char *table) {
        // Turns one catalogue line into a seed. The identifier and table name are ASCII and arrive
        // as plain C strings, whereas the caption is Chinese and so comes in as a QString. For
        // example, field("g_sn", caption, "jxc_goods") gives i_fieldid g_sn, i_fieldname the
        // caption and i_tablename jxc_goods. The identifier alone does not single out a row:
        // z_name is listed for both jxc_ghsxx and jxc_khxx. Captions repeat too, the one for g_bz,
        // ghs_note and kh_note being the same, so a lookup by either needs i_tablename as well.
        return seedOf({{"i_fieldid", QString::fromLatin1(id)},
                       {"i_fieldname", caption},
                       {"i_tablename", QString::fromLatin1(table)}});
    };
    // The rows are grouped by target table: eleven for jxc_goods, then seven for jxc_ghsxx and
    // seven for jxc_khxx. A new importable field needs a row here with the caption expected in the
    // workbook header. Its identifier is also what a row of jxc_importchk refers to, and i_fieldid
    // is 32 characters wide in both tables, so the two widths should be changed together. Some
    // rows name a descriptive column, such as gt_name or kt_name, and not a code.
    tables.push_back({"jxc_import",
                      {
                          {"i_fieldid", Type::VarChar, 32},
                          {"i_fieldname", Type::VarChar, 32},
                          {"i_tablename", Type::VarChar, 32},
                      },
                      {
                          field("g_sn", QStringLiteral(u"商品编号"), "jxc_goods"),
                          field("g_name", QStringLiteral(u"商品名称"), "jxc_goods"),
                          field("dw_name", QStringLiteral(u"单位"), "jxc_goods"),
                          field("gg_name", QStringLiteral(u"规格型号"), "jxc_goods"),
                          field("color_name", QStringLiteral(u"颜色"), "jxc_goods"),
                          field("g_zdkc", QStringLiteral(u"最低库存"), "jxc_goods"),
                          field("g_kc", QStringLiteral(u"期初库存"), "jxc_goods"),
                          field("g_sptm", QStringLiteral(u"商品条码"), "jxc_goods"),
                          field("hj_name", QStringLiteral(u"所在货架"), "jxc_goods"),
                          field("g_sccs", QStringLiteral(u"生产厂商"), "jxc_goods"),
                          field("g_bz", QStringLiteral(u"备注"), "jxc_goods"),
                          field("ghs_name", QStringLiteral(u"供货商名称"), "jxc_ghsxx"),
                          field("ghs_lxr", QStringLiteral(u"联系人"), "jxc_ghsxx"),
                          field("ghs_tele", QStringLiteral(u"联系电话"), "jxc_ghsxx"),
                          field("gt_name", QStringLiteral(u"供货商类型"), "jxc_ghsxx"),
                          field("z_name", QStringLiteral(u"所属地区"), "jxc_ghsxx"),
                          field("ghs_address", QStringLiteral(u"联系地址"), "jxc_ghsxx"),
                          field("ghs_note", QStringLiteral(u"备注"), "jxc_ghsxx"),
                          field("kh_name", QStringLiteral(u"客户名称"), "jxc_khxx"),
                          field("kh_lxr", QStringLiteral(u"联系人"), "jxc_khxx"),
                          field("kh_tele", QStringLiteral(u"联系电话"), "jxc_khxx"),
                          field("kt_name", QStringLiteral(u"客户类型"), "jxc_khxx"),
                          field("z_name", QStringLiteral(u"所属地区"), "jxc_khxx"),
                          field("kh_address", QStringLiteral(u"联系地址"), "jxc_khxx"),
                          field("kh_note", QStringLiteral(u"备注"), "jxc_khxx"),
                      }});

    // The single row of system parameters. Bits are seeded as integers
    // (1 stores true); the text columns get an empty text, not NULL, because
    // readers compare them as text (cs_employdate empty means "no upgrade
    // step applied yet").
    tables.push_back({"jxc_xtcs",
                      {
                          {"cs_cgdj", Type::Int},
                          {"cs_xsdj", Type::Int},
                          {"cs_xgdj", Type::Bit},
                          {"cs_kc", Type::Bit},
                          {"cs_ysdh", Type::Bit},
                          {"cs_spbh", Type::Bit},
                          {"cs_ct", Type::Bit},
                          {"cs_xt", Type::Bit},
                          {"cs_cgyh", Type::Int},
                          {"cs_xsyh", Type::Int},
                          {"cs_shdj", Type::Bit},
                          {"cs_shtc", Type::Bit},
                          {"cs_xjyh", Type::Bit},
                          {"cs_cbjs", Type::Int},
                          {"cs_xsws", Type::Int},
                          {"cs_zjews", Type::Bit},
                          {"cs_jews", Type::Int},
                          {"cs_pyjm", Type::Bit},
                          {"cs_zjbj", Type::Bit},
                          {"cs_ys", Type::Bit},
                          {"cs_huojia", Type::Bit},
                          {"cs_chandi", Type::Bit},
                          {"cs_ts", Type::VarChar, 64},
                          {"cs_tx", Type::Bit},
                          {"cs_mryt", Type::Bit},
                          {"cs_posfkws", Type::Int},
                          {"cs_posblur", Type::Bit},
                          {"cs_poshooktoday", Type::Bit},
                          {"cs_barcode", Type::Bit},
                          {"cs_barunique", Type::Bit},
                          {"cs_zerocost", Type::Bit},
                          {"cs_possk", Type::Bit},
                          {"cs_xsjgts", Type::Int},
                          {"cs_djsh", Type::Int},
                          {"cs_employ", Type::Bit},
                          {"cs_employts", Type::Int},
                          {"cs_employdate", Type::VarChar, 20},
                          {"cs_wxzf", Type::Bit},
                          {"cs_mchid", Type::VarChar, 64},
                          {"cs_key", Type::VarChar, 64},
                          {"cs_kp", Type::Bit},
                          {"cs_hs", Type::Bit},
                          {"cs_hcj", Type::Bit},
                          {"cs_sprk", Type::Bit},
                          {"cs_spck", Type::Bit},
                          {"cs_lsj", Type::Bit},
                          {"cs_jhzk", Type::Bit},
                          {"cs_zdzk", Type::Numeric},
                          {"cs_cgje", Type::Int},
                          {"cs_xsje", Type::Int},
                          {"cs_dbdj", Type::Int},
                          {"cs_activate", Type::Bit},
                          {"cs_activatets", Type::Int},
                          {"cs_djrq", Type::Int},
                          {"cs_dysx", Type::Int},
                          {"cs_cs001", Type::Bit},
                          {"cs_cs002", Type::Bit},
                          {"cs_cs003", Type::Bit},
                          {"cs_cs004", Type::Int},
                          {"cs_cs005", Type::Int},
                          {"cs_cs006", Type::Int},
                          {"cs_cs007", Type::Bit},
                          {"cs_cs008", Type::Bit},
                          {"cs_cs009", Type::Bit},
                          {"cs_cs010", Type::Bit},
                          {"cs_cs011", Type::Bit},
                          {"cs_cs012", Type::Bit},
                          {"cs_cs013", Type::Bit},
                          {"cs_cs014", Type::Bit},
                          {"cs_cs015", Type::Bit},
                          {"cs_cs016", Type::Bit},
                          {"cs_cs017", Type::Bit},
                          {"cs_cs018", Type::Bit},
                          {"cs_cs019", Type::Bit},
                          {"cs_cs020", Type::Bit},
                          {"cs_bcqdy", Type::Bit},
                          {"cs_djzddy", Type::Bit},
                          {"cs_djzddysl", Type::Int},
                          {"cs_tmzdsc", Type::Bit},
                          {"cs_tmtype", Type::Int},
                          {"cs_tmscff", Type::Int},
                          {"cs_posrq", Type::Bit},
                      },
                      {
                          // Values are assigned in this order, which differs from the
                          // creation order after cs_employdate.
                          seedOf({{"cs_cgdj", 0},
                                  {"cs_xsdj", 1},
                                  {"cs_xgdj", 1},
                                  {"cs_kc", 1},
                                  {"cs_ysdh", 0},
                                  {"cs_spbh", 1},
                                  {"cs_ct", 1},
                                  {"cs_xt", 1},
                                  {"cs_cgyh", 0},
                                  {"cs_xsyh", 0},
                                  {"cs_shdj", 0},
                                  {"cs_shtc", 0},
                                  {"cs_xjyh", 0},
                                  {"cs_cbjs", 2},
                                  {"cs_xsws", 2},
                                  {"cs_zjews", 0},
                                  {"cs_jews", 0},
                                  {"cs_pyjm", 0},
                                  {"cs_zjbj", 1},
                                  {"cs_ys", 0},
                                  {"cs_huojia", 0},
                                  {"cs_chandi", 0},
                                  {"cs_ts", emptyText()},
                                  {"cs_tx", 1},
                                  {"cs_mryt", 1},
                                  {"cs_posfkws", 0},
                                  {"cs_posblur", 0},
                                  {"cs_poshooktoday", 0},
                                  {"cs_barcode", 0},
                                  {"cs_barunique", 0},
                                  {"cs_zerocost", 0},
                                  {"cs_possk", 1},
                                  {"cs_xsjgts", 1},
                                  {"cs_djsh", 0},
                                  {"cs_employ", 0},
                                  {"cs_employts", 0},
                                  {"cs_employdate", emptyText()},
                                  {"cs_wxzf", 0},
                                  {"cs_mchid", emptyText()},
                                  {"cs_key", emptyText()},
                                  {"cs_activate", 0},
                                  {"cs_dbdj", 0},
                                  {"cs_activatets", 1},
                                  {"cs_djrq", 0},
                                  {"cs_dysx", 0},
                                  {"cs_cs001", 0},
                                  {"cs_cs002", 0},
                                  {"cs_cs003", 0},
                                  {"cs_cs004", 0},
                                  {"cs_cs005", 0},
                                  {"cs_cs006", 0},
                                  {"cs_cs007", 0},
                                  {"cs_cs008", 0},
                                  {"cs_cs009", 0},
                                  {"cs_cs010", 0},
                                  {"cs_cs011", 0},
                                  {"cs_cs012", 0},
                                  {"cs_cs013", 1},
                                  {"cs_cs014", 0},
                                  {"cs_cs015", 0},
                                  {"cs_cs016", 0},
                                  {"cs_cs017", 0},
                                  {"cs_cs018", 0},
                                  {"cs_cs019", 0},
                                  {"cs_cs020", 0},
                                  {"cs_bcqdy", 0},
                                  {"cs_djzddy", 0},
                                  {"cs_djzddysl", 0},
                                  {"cs_tmzdsc", 0},
                                  {"cs_tmtype", 0},
                                  {"cs_tmscff", 0},
                                  {"cs_posrq", 0},
                                  {"cs_kp", 0},
                                  {"cs_hs", 0},
                                  {"cs_hcj", 0},
                                  {"cs_sprk", 0},
                                  {"cs_spck", 0},
                                  {"cs_lsj", 0},
                                  {"cs_jhzk", 0},
                                  {"cs_zdzk", 0},
                                  {"cs_cgje", 0},
                                  {"cs_xsje", 0}}),
                      }});

    // The caller receives a list of its own: every call builds all ten tables afresh, in the order
    // they were pushed, and changing one result does not affect another. The last of them,
    // jxc_xtcs, has a seed pair for every column it declares. A new parameter therefore takes two
    // edits, one in the column list and one in the seed; with the column alone, the seed would
    // carry no value for it. Among the numbered parameters cs_cs001 to cs_cs020 only cs_cs013
    // starts at 1, which is easy to lose when that block is copied or reordered.
    return tables;
}
