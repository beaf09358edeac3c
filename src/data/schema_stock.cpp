// Stock, ledger and scratch tables: what the postings keep (stock per
// warehouse, the movement ledger, the partner ledger) and the per-operator
// scratch space of pickers, imports, statistics and the label printer.
// None of them is seeded; a fresh database holds them empty.

#include "schema_decl.h"

std::vector<schema::Table> schema::stockTables()
{
    std::vector<Table> tables;

    // Stock of one goods item in one warehouse; at most one row per
    // (g_sn, ck_sn), inserted by the first posting that touches the pair.
    tables.push_back({"jxc_kcsp",
                      {
                          {"kc_sl", Type::Numeric},
                          {"kc_cbj", Type::Numeric},
                          {"kc_xssl", Type::Numeric},
                          {"kc_jgsl", Type::Numeric},
                          {"kc_scsl", Type::Numeric},
                          {"kc_sccb", Type::Numeric},
                          {"g_sn", Type::VarChar, 32},
                          {"ck_sn", Type::VarChar, 8},
                      },
                      {}});

    // Movement ledger: one row per posted document line and warehouse,
    // plus opening-stock and carry-forward rows; replayed by (gl_kdrq, id).
    // gl_lineid, this program's own, names the document line a row was
    // posted from (its id), so that what a replay books reaches that line
    // whatever other lines of the goods item the document has.
    tables.push_back({"jxc_goodslist",
                      {
                          {"gl_flag", Type::VarChar, 8},
                          {"gl_djh", Type::VarChar, 16},
                          {"gl_kdrq", Type::VarChar, 32},
                          {"g_sn", Type::VarChar, 32},
                          {"g_name", Type::NVarChar, 64},
                          {"g_jm", Type::VarChar, 32},
                          {"dw_name", Type::NVarChar, 64},
                          {"gl_dj", Type::Numeric},
                          {"gl_cbj", Type::Numeric},
                          {"gl_zcb", Type::Numeric},
                          {"gl_sl", Type::Numeric},
                          {"gl_dzl", Type::Numeric},
                          {"gl_zje", Type::Numeric},
                          {"gl_lr", Type::Numeric},
                          {"gl_kc", Type::Numeric},
                          {"gl_pjjj", Type::Numeric},
                          {"gl_kczje", Type::Numeric},
                          {"gl_sqsl", Type::Numeric},
                          {"gl_sqje", Type::Numeric},
                          {"gl_checker", Type::NVarChar, 32},
                          {"gl_chkrq", Type::VarChar, 32},
                          {"u_name", Type::NVarChar, 32},
                          {"a_name", Type::NVarChar, 32},
                          {"ck_sn", Type::VarChar, 8},
                          {"ck_name", Type::NVarChar, 64},
                          {"ghs_sn", Type::VarChar, 8},
                          {"ghs_name", Type::NVarChar, 128},
                          {"gg_name", Type::NVarChar, 64},
                          {"color_name", Type::NVarChar, 64},
                          {"gl_sysl", Type::Numeric},
                          {"id2", Type::Int},
                          {"gl_djh2", Type::VarChar, 16},
                          {"gl_fdmc", Type::NVarChar, 128},
                          {"gl_note", Type::NVarChar, 200},
                          {"gl_bz", Type::NVarChar, 64},
                          {"gl_dqkc", Type::Numeric},
                          {"t_ph", Type::NVarChar, 64},
                          {"t_zp", Type::NVarChar, 16},
                          {"t_scrq", Type::VarChar, 16},
                          {"g_xlh", Type::Text},
                          {"gl_lineid", Type::Int},
                      },
                      {}});

    // Partner ledger of receivables and payables, one row per approved
    // movement of money owed; the running balance is replayed by (k_rq, id).
    tables.push_back({"jxc_ysyfk",
                      {
                          {"gl_djh", Type::VarChar, 16},
                          {"k_rq", Type::VarChar, 32},
                          {"k_fkfs", Type::VarChar, 32},
                          {"k_yfje", Type::Numeric},
                          {"k_sfje", Type::Numeric},
                          {"k_qcje", Type::Numeric},
                          {"k_yhje", Type::Numeric},
                          {"k_ljje", Type::Numeric},
                          {"k_flag", Type::Int},
                          {"k_type", Type::VarChar, 4},
                          {"k_djlx", Type::VarChar, 4},
                          {"k_djtxt", Type::NVarChar, 16},
                          {"gl_djh2", Type::VarChar, 16},
                          {"k_note", Type::NVarChar, 200},
                          {"u_sn", Type::VarChar, 8},
                          {"a_name", Type::NVarChar, 32},
                          {"k_ghskh", Type::VarChar, 8},
                      },
                      {}});

    // Registrations of receivables and payables, receipts, payments and
    // opening balances, pending or approved; approval copies a row into
    // jxc_ysyfk, so the leading columns match that table.
    tables.push_back(
        {"jxc_ysyfk_dj",
         {
             {"gl_djh", Type::VarChar, 16},     {"k_rq", Type::VarChar, 32},     {"k_fkfs", Type::VarChar, 32},
             {"k_yfje", Type::Numeric},         {"k_sfje", Type::Numeric},       {"k_qcje", Type::Numeric},
             {"k_yhje", Type::Numeric},         {"k_ljje", Type::Numeric},       {"k_flag", Type::Int},
             {"k_type", Type::VarChar, 4},      {"k_djlx", Type::VarChar, 4},    {"k_djtxt", Type::NVarChar, 16},
             {"gl_djh2", Type::VarChar, 16},    {"k_note", Type::NVarChar, 200}, {"k_check", Type::Bit},
             {"k_checker", Type::NVarChar, 32}, {"k_chkrq", Type::VarChar, 16},  {"u_sn", Type::VarChar, 8},
             {"a_name", Type::NVarChar, 32},    {"k_ghskh", Type::VarChar, 8},
         },
         {}});

    // Scratch lines of the goods pickers and the Excel imports; every row
    // belongs to the operator in a_name.
    tables.push_back({"jxc_tempspxf",
                      {
                          {"g_sn", Type::VarChar, 32},  {"ts_dj", Type::Numeric},      {"ts_cbj", Type::Numeric},
                          {"ts_zcb", Type::Numeric},    {"ts_sl", Type::Numeric},      {"ts_je", Type::Numeric},
                          {"ts_tax", Type::Numeric},    {"ts_taxdj", Type::Numeric},   {"ts_taxje", Type::Numeric},
                          {"ts_lsj", Type::Numeric},    {"ts_zje", Type::Numeric},     {"a_name", Type::NVarChar, 32},
                          {"ts_dzl", Type::Numeric},    {"ts_zhdj", Type::Numeric},    {"ts_note", Type::NVarChar, 200},
                          {"t_zp", Type::NVarChar, 16}, {"ghs_sn", Type::VarChar, 8},  {"t_ddh", Type::VarChar, 32},
                          {"t_ph", Type::VarChar, 64},  {"t_scrq", Type::VarChar, 16}, {"gl_djh2", Type::VarChar, 16},
                          {"hy_sn", Type::VarChar, 8},  {"g_xlh", Type::Text},
                      },
                      {}});

    // Per-operator scratch rows of the in-out summary, the stock as at a
    // date and the stock check.
    tables.push_back({"jxc_jxchz",
                      {
                          {"g_sn", Type::VarChar, 32},
                          {"hz_txt1", Type::NVarChar, 32},
                          {"hz_txt2", Type::NVarChar, 32},
                          {"id2", Type::Int},
                          {"hz_flag", Type::VarChar, 4},
                          {"hz_kc", Type::Numeric},
                          {"hz_kczje", Type::Numeric},
                          {"hz_rksl", Type::Numeric},
                          {"hz_rkzje", Type::Numeric},
                          {"hz_cksl", Type::Numeric},
                          {"hz_ckzje", Type::Numeric},
                          {"hz_glkc", Type::Numeric},
                          {"hz_glkczje", Type::Numeric},
                          {"a_name", Type::NVarChar, 32},
                      },
                      {}});

    // One row per column of the workbook being imported, with the field
    // of the import catalogue it maps to.
    tables.push_back({"jxc_importchk",
                      {
                          {"i_fieldid", Type::VarChar, 32},
                          {"i_excelfield", Type::VarChar, 64},
                          {"i_sele", Type::Bit},
                          {"i_image", Type::Int},
                      },
                      {}});

    // One row per data row of the workbook in the import preview.
    tables.push_back({"jxc_importdata",
                      {
                          {"id_exceldata", Type::VarChar, 128},
                          {"id_status", Type::VarChar, 64},
                          {"id_sele", Type::Bit},
                          {"id_image", Type::Int},
                      },
                      {}});

    // Barcode print queue: goods items queued and their number of labels.
    tables.push_back({"jxc_tm",
                      {
                          {"g_sn", Type::VarChar, 32},
                          {"tm_sl", Type::Numeric},
                      },
                      {}});

    // The labels of one print run, one row per label.
    tables.push_back({"jxc_txm",
                      {
                          {"tm_code", Type::VarChar, 64},
                      },
                      {}});

    // Payment-gateway transactions; created so that the table exists, but
    // nothing writes or reads it.
    tables.push_back({"jxc_wxfk",
                      {
                          {"gl_djh", Type::VarChar, 16},         {"auth_code", Type::VarChar, 32},
                          {"out_trade_no", Type::VarChar, 32},   {"total_fee", Type::Numeric},
                          {"refund_fee", Type::Numeric},         {"mch_create_ip", Type::VarChar, 16},
                          {"service", Type::VarChar, 64},        {"out_refund_no", Type::VarChar, 32},
                          {"err_code", Type::VarChar, 32},       {"err_msg", Type::NVarChar, 32},
                          {"refund_id", Type::VarChar, 64},      {"trade_type", Type::VarChar, 32},
                          {"transaction_id", Type::VarChar, 64}, {"out_transaction_id", Type::VarChar, 64},
                          {"mch_id", Type::VarChar, 32},         {"time_end", Type::VarChar, 32},
                          {"wx_flag", Type::VarChar, 4},         {"wx_time", Type::VarChar, 32},
                          {"a_name", Type::NVarChar, 32},
                      },
                      {}});

    return tables;
}
