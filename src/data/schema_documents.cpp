// Goods documents: one header table and one line table per kind. Lines
// carry the document number in gl_djh and the entering operator in a_name,
// so that several operators' unsaved lines under one number stay apart;
// there is no foreign key. None of these tables has seed rows.

#include "schema_decl.h"

namespace schema {

namespace {
using enum Type;
}  // namespace

// Builds a fresh list on each call, which the caller owns; tableMap moves the tables out of it
// once and keeps them by name for findTable. Names stay in lower case, because findTable folds the
// name it looks up and accountSetShortfall compares with folded names. A table added here also
// needs its entry in JXC_TABLES, or allTableNames leaves it out and the shortfall check never asks
// for it. A column added here is at once demanded of every database checked with its columns: a
// new column x of jxc_jhd is reported as "jxc_jhd.x" where it is lacking.
std::vector<Table> documentTables()
{
    // Each entry gives the table name, the columns in creation order and an empty seed list, so
    // createTable inserts only what runtimeSeeds returns for the table. The id is left out because
    // createStatements puts the key first. A text column needs its width, which goes into both its
    // type and its width check: {"gl_djh", VarChar, 16} is checked against 16. The other types
    // leave the width at 0 and get no check. The names are pointers to string literals, which live
    // as long as the program, so tables can be moved and copied freely.
    std::vector<Table> tables;

    // Purchase receipt (CJ): header.
    tables.push_back({"jxc_jhd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ghs_sn", VarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"j_jhrq", VarChar, 32},
                          {"j_yfje", Numeric},
                          {"j_sfje", Numeric},
                          {"u_sn", VarChar, 8},
                          {"j_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                          {"j_status", Int},
                          {"j_checker", NVarChar, 32},
                          {"j_chkrq", VarChar, 16},
                          {"j_yhje", Numeric},
                          {"j_hkje", Numeric},
                          {"j_th", Int},
                          {"j_jsfs", Int},
                      },
                      {}});

    // Purchase receipt (CJ): lines.
    tables.push_back({"jxc_jhsp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"jh_dj", Numeric},
                          {"jh_sl", Numeric},
                          {"jh_zje", Numeric},
                          {"g_sn", VarChar, 32},
                          {"a_name", NVarChar, 32},
                          {"t_ph", NVarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Purchase return (CT): header; amounts are stored negative.
    tables.push_back({"jxc_thd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ghs_sn", VarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"th_thrq", VarChar, 32},
                          {"th_yfje", Numeric},
                          {"th_sfje", Numeric},
                          {"th_hkje", Numeric},
                          {"u_sn", VarChar, 8},
                          {"th_note", NVarChar, 200},
                          {"th_status", Int},
                          {"th_checker", NVarChar, 32},
                          {"th_chkrq", VarChar, 32},
                          {"th_jsfs", Int},
                          {"a_name", NVarChar, 32},
                          {"th_qk", Bit},
                      },
                      {}});

    // Purchase return (CT): lines, quantities and amounts positive.
    tables.push_back({"jxc_thsp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"th_dj", Numeric},
                          {"th_sl", Numeric},
                          {"th_zje", Numeric},
                          {"a_name", NVarChar, 32},
                          {"t_ph", NVarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Sale (XS): header.
    tables.push_back({"jxc_lsxsd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"kh_sn", VarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"ls_xsrq", VarChar, 32},
                          {"ls_yfje", Numeric},
                          {"ls_sfje", Numeric},
                          {"u_sn", VarChar, 8},
                          {"ls_note", NVarChar, 200},
                          {"ls_status", Int},
                          {"ls_checker", NVarChar, 32},
                          {"ls_chkrq", VarChar, 16},
                          {"ls_zftype", VarChar, 32},
                          {"ls_transactionid", VarChar, 64},
                          {"ls_jsfs", Int},
                          {"a_name", NVarChar, 32},
                          {"gl_djh2", VarChar, 16},
                          {"ls_yhje", Numeric},
                          {"ls_hkje", Numeric},
                          {"ls_th", Int},
                          {"ls_qk", Bit},
                          {"ls_fdmc", VarChar, 32},
                      },
                      {}});

    // Sale (XS): lines, with cost, discount rate and gift tag.
    tables.push_back({"jxc_lsxssp",
                      {
                          {"gl_djh", VarChar, 16},  {"g_sn", VarChar, 32},
                          {"ls_dj", Numeric},       {"ls_sl", Numeric},
                          {"ls_zje", Numeric},      {"ls_cbj", Numeric},
                          {"ls_zcb", Numeric},      {"a_name", NVarChar, 32},
                          {"ls_dzl", Numeric},      {"id2", Int},
                          {"ls_zhje", Numeric},     {"ls_dhdj", Numeric},
                          {"ls_dhbz", Int},         {"ghs_sn", VarChar, 8},
                          {"gl_djh2", VarChar, 16}, {"t_ph", NVarChar, 64},
                          {"t_zp", NVarChar, 16},   {"t_scrq", VarChar, 16},
                          {"ls_ygmc", VarChar, 64}, {"g_xlh", Text},
                      },
                      {}});

    // Customer return (XT): header; amounts are stored negative.
    tables.push_back({"jxc_xsthd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"kh_sn", VarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"th_xsrq", VarChar, 32},
                          {"th_yfje", Numeric},
                          {"th_sfje", Numeric},
                          {"th_hkje", Numeric},
                          {"u_sn", VarChar, 8},
                          {"th_note", NVarChar, 200},
                          {"th_status", Int},
                          {"th_checker", NVarChar, 32},
                          {"th_chkrq", VarChar, 32},
                          {"th_jsfs", Int},
                          {"a_name", NVarChar, 32},
                          {"th_qk", Bit},
                          {"th_zt", VarChar, 32},
                          {"th_fdmc", VarChar, 50},
                          {"th_lr", Numeric},
                      },
                      {}});

    // Customer return (XT): lines, positive.
    tables.push_back({"jxc_xsthsp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"th_dj", Numeric},
                          {"th_sl", Numeric},
                          {"th_zje", Numeric},
                          {"th_cbj", Numeric},
                          {"th_zcb", Numeric},
                          {"a_name", NVarChar, 32},
                          {"th_dzl", Numeric},
                          {"th_zhje", Numeric},
                          {"t_ph", NVarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Production receipt (SC) and rework return (ST): header; sc_flag is 1
    // for SC and -1 for ST.
    tables.push_back({"jxc_scrkd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ghs_sn", VarChar, 8},
                          {"de_sn", VarChar, 8},
                          {"ck_sn", VarChar, 8},
                          {"sc_rq", VarChar, 32},
                          {"sc_yfje", Numeric},
                          {"sc_sfje", Numeric},
                          {"sc_status", Int},
                          {"sc_checker", NVarChar, 32},
                          {"sc_chkrq", VarChar, 32},
                          {"sc_flag", Int},
                          {"u_sn", VarChar, 8},
                          {"sc_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                          {"sc_sn2", VarChar, 16},
                          {"sc_yhje", Numeric},
                      },
                      {}});

    // Production receipt (SC) and rework return (ST): lines.
    tables.push_back({"jxc_scrksp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"sc_dj", Numeric},
                          {"sc_sl", Numeric},
                          {"sc_zje", Numeric},
                          {"sc_flag", Int},
                          {"g_sn", VarChar, 32},
                          {"a_name", NVarChar, 32},
                          {"t_ph", NVarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Department requisition (LY) and department return (LT): header;
    // ly_flag is 1 for LY and -1 for LT.
    tables.push_back({"jxc_bmlyd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ck_sn", VarChar, 8},
                          {"de_sn", VarChar, 8},
                          {"ly_rq", VarChar, 32},
                          {"ly_sl", Numeric},
                          {"ly_zje", Numeric},
                          {"ly_checker", NVarChar, 32},
                          {"ly_chkrq", VarChar, 32},
                          {"ly_status", Int},
                          {"u_sn", VarChar, 8},
                          {"ly_note", NVarChar, 200},
                          {"ly_flag", Int},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Department requisition (LY) and return (LT): lines. A return line
    // points at the requisition line it returns through id2 and gl_djh2.
    tables.push_back({"jxc_bmlysp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"ly_sl", Numeric},
                          {"ly_hhsl", Numeric},
                          {"ly_qxsl", Numeric},
                          {"ly_dj", Numeric},
                          {"ly_zje", Numeric},
                          {"ly_flag", Int},
                          {"id2", Int},
                          {"gl_djh2", VarChar, 16},
                          {"a_name", NVarChar, 32},
                          {"t_ph", NVarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Transfer (DB): header, from ck_out to ck_in.
    tables.push_back({"jxc_kcdbd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ck_out", VarChar, 8},
                          {"ck_in", VarChar, 8},
                          {"db_dbrq", VarChar, 16},
                          {"db_status", Int},
                          {"db_checker", NVarChar, 32},
                          {"db_chkrq", VarChar, 16},
                          {"u_sn", VarChar, 8},
                          {"db_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Transfer (DB): lines. Here the line note t_ph is varchar, not nvarchar.
    tables.push_back({"jxc_dbsp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"db_sl", Numeric},
                          {"db_dj", Numeric},
                          {"db_sj", Numeric},
                          {"db_zje", Numeric},
                          {"a_name", NVarChar, 32},
                          {"t_ph", VarChar, 64},
                          {"t_scrq", VarChar, 16},
                          {"g_xlh", Text},
                      },
                      {}});

    // Stocktaking (PD): header with counted and book totals.
    tables.push_back({"jxc_kcpd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"pd_sl", Numeric},
                          {"kc_sl", Numeric},
                          {"pd_rq", VarChar, 16},
                          {"pd_note", NVarChar, 200},
                          {"pd_status", Int},
                          {"pd_checker", NVarChar, 32},
                          {"pd_chkrq", VarChar, 16},
                          {"ck_sn", VarChar, 8},
                          {"u_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Stocktaking (PD): lines; the difference is pd_sl minus kc_sl.
    tables.push_back({"jxc_kcpdsp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"pd_sl", Numeric},
                          {"pd_dj", Numeric},
                          {"pd_zje", Numeric},
                          {"id2", Int},
                          {"kc_sl", Numeric},
                          {"kc_zsl", Numeric},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Loss report (BS): header.
    tables.push_back({"jxc_bsd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ck_sn", VarChar, 8},
                          {"bs_bsrq", VarChar, 32},
                          {"bs_status", Int},
                          {"bs_checker", NVarChar, 32},
                          {"bs_chkrq", VarChar, 16},
                          {"u_sn", VarChar, 8},
                          {"bs_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Loss report (BS): lines.
    tables.push_back({"jxc_bssp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"bs_sl", Numeric},
                          {"bs_dj", Numeric},
                          {"bs_zje", Numeric},
                          {"bs_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Overflow report (BY): header, the loss header with by_ columns.
    tables.push_back({"jxc_byd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ck_sn", VarChar, 8},
                          {"by_byrq", VarChar, 32},
                          {"by_status", Int},
                          {"by_checker", NVarChar, 32},
                          {"by_chkrq", VarChar, 16},
                          {"u_sn", VarChar, 8},
                          {"by_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Overflow report (BY): lines.
    tables.push_back({"jxc_bysp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"by_sl", Numeric},
                          {"by_dj", Numeric},
                          {"by_zje", Numeric},
                          {"by_note", NVarChar, 200},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Production plan: header. No screen fills the plan tables; the data
    // settlement still deletes and counts their settled rows.
    tables.push_back({"jxc_plan",
                      {
                          {"gl_djh", VarChar, 16},
                          {"jg_ddh", VarChar, 32},
                          {"jg_ddbh", VarChar, 32},
                          {"jg_khbh", VarChar, 32},
                          {"jg_jhrq", VarChar, 16},
                          {"jg_rq", VarChar, 16},
                          {"jg_note", NVarChar, 200},
                          {"jg_jsyq", Text},
                          {"jg_status", Int},
                          {"jg_checker", NVarChar, 32},
                          {"jg_chkrq", VarChar, 16},
                          {"kh_sn", VarChar, 8},
                          {"de_sn", VarChar, 8},
                          {"u_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Production plan: product lines.
    tables.push_back({"jxc_planlb",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"jg_sl", Numeric},
                          {"g_tsjf", Numeric},
                          {"jg_cb", Numeric},
                          {"jg_zcb", Numeric},
                          {"id2", Int},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Production plan: material lines.
    tables.push_back({"jxc_planpl",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"pl_gsn", VarChar, 32},
                          {"pl_sl", Numeric},
                          {"pl_dj", Numeric},
                          {"pl_cb", Numeric},
                          {"pl_zsl", Numeric},
                          {"pl_zcb", Numeric},
                          {"pl_note", NVarChar, 200},
                          {"ck_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Processing document (JG): header. Nothing fills it, but the approval
    // lock and the data settlement read it.
    tables.push_back({"jxc_scjgd",
                      {
                          {"gl_djh", VarChar, 16},
                          {"ck_sn", VarChar, 8},
                          {"de_sn", VarChar, 8},
                          {"jg_scrq", VarChar, 16},
                          {"jg_note", NVarChar, 200},
                          {"jg_status", Int},
                          {"jg_checker", NVarChar, 32},
                          {"jg_chkrq", VarChar, 16},
                          {"u_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Processing document (JG): product lines.
    tables.push_back({"jxc_scjgdlb",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"jg_sl", Numeric},
                          {"jg_rgf", Numeric},
                          {"jg_zrgf", Numeric},
                          {"jg_bfsl", Numeric},
                          {"jg_cb", Numeric},
                          {"jg_zcb", Numeric},
                          {"id2", Int},
                          {"jg_ddh", VarChar, 32},
                          {"pl_flag", VarChar, 1},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // Processing document (JG): material lines.
    tables.push_back({"jxc_scjgdpl",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"pl_gsn", VarChar, 32},
                          {"pl_sl", Numeric},
                          {"pl_dj", Numeric},
                          {"pl_cb", Numeric},
                          {"pl_zsl", Numeric},
                          {"pl_zcb", Numeric},
                          {"pl_note", NVarChar, 200},
                          {"id2", Int},
                          {"pl_flag", VarChar, 1},
                          {"ck_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // The material lines of jxc_scjgdpl without id2; created, never used.
    tables.push_back({"jxc_scjgdpltmp",
                      {
                          {"gl_djh", VarChar, 16},
                          {"g_sn", VarChar, 32},
                          {"pl_gsn", VarChar, 32},
                          {"pl_sl", Numeric},
                          {"pl_dj", Numeric},
                          {"pl_cb", Numeric},
                          {"pl_zsl", Numeric},
                          {"pl_zcb", Numeric},
                          {"pl_note", NVarChar, 200},
                          {"pl_flag", VarChar, 1},
                          {"ck_sn", VarChar, 8},
                          {"a_name", NVarChar, 32},
                      },
                      {}});

    // The order of the list does not decide the order of creation, which JXC_TABLES gives: jxc_jhd
    // stands before jxc_jhsp here but after it there. The name is what ties a table to the rest,
    // and a second table of the same name would replace the first in tableMap. createStatements
    // picks the indexes whose table name is equal, and serverFillFactor finds jxc_dbsp by name to
    // fill its pages to 70 percent on the server. Renaming a table here therefore means renaming
    // it in those places too, or it is created without its indexes and page room.
    return tables;
}

}  // namespace schema
