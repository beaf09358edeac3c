#include "schema_build.h"

namespace schema {

const std::vector<Index> &indexes()
{
    static const std::vector<Index> list = {
        // One stock row per goods item and warehouse.
        {"jxc_kcsp", {"g_sn", "ck_sn"}, true},
        // Goods and master codes are issued once.
        {"jxc_goods", {"g_sn"}, true},
        {"jxc_dw", {"dw_sn"}, true},
        {"jxc_ggxh", {"gg_sn"}, true},
        {"jxc_color", {"color_sn"}, true},
        {"jxc_hjxx", {"hj_sn"}, true},
        {"jxc_dept", {"de_sn"}, true},
        {"jxc_ghstype", {"gt_sn"}, true},
        {"jxc_user", {"u_sn"}, true},
        {"jxc_ckxx", {"ck_sn"}, true},
        {"jxc_ghsxx", {"ghs_sn"}, true},
        {"jxc_khxx", {"kh_sn"}, true},
        {"jxc_zone", {"z_sn"}, true},
        {"jxc_admin", {"a_sn"}, true},
        {"jxc_role", {"r_sn"}, true},
        {"jxc_xtzt", {"zt_sn"}, true},
        // Document numbers are unique per header table.
        {"jxc_jhd", {"gl_djh"}, true},
        {"jxc_thd", {"gl_djh"}, true},
        {"jxc_lsxsd", {"gl_djh"}, true},
        {"jxc_xsthd", {"gl_djh"}, true},
        {"jxc_scrkd", {"gl_djh"}, true},
        {"jxc_bmlyd", {"gl_djh"}, true},
        {"jxc_kcdbd", {"gl_djh"}, true},
        {"jxc_kcpd", {"gl_djh"}, true},
        {"jxc_bsd", {"gl_djh"}, true},
        {"jxc_byd", {"gl_djh"}, true},
        // Lines are read by their document number.
        {"jxc_jhsp", {"gl_djh"}, false},
        {"jxc_thsp", {"gl_djh"}, false},
        {"jxc_lsxssp", {"gl_djh"}, false},
        {"jxc_xsthsp", {"gl_djh"}, false},
        {"jxc_scrksp", {"gl_djh"}, false},
        {"jxc_bmlysp", {"gl_djh"}, false},
        {"jxc_dbsp", {"gl_djh"}, false},
        {"jxc_kcpdsp", {"gl_djh"}, false},
        {"jxc_bssp", {"gl_djh"}, false},
        {"jxc_bysp", {"gl_djh"}, false},
        // The ledger replay walks one goods item in one warehouse in date and
        // insertion order; cancelling finds a document's rows by number.
        {"jxc_goodslist", {"g_sn", "ck_sn", "gl_kdrq", "id"}, false},
        // The stock card lists one goods item warehouse by warehouse (by
        // name) in replay order, a page at a time.
        {"jxc_goodslist", {"g_sn", "ck_name", "gl_kdrq", "id"}, false},
        // A goods item's rows of a few dates over every warehouse (the stock
        // card of this month of an item with a long history): bounded by
        // the item and the dates at once, where the pair's indexes hold the
        // item's whole history before its dates and the date's index every
        // goods item of those dates.
        {"jxc_goodslist", {"g_sn", "gl_kdrq"}, false},
        {"jxc_goodslist", {"gl_djh"}, false},
        // A replay that starts before a pair's first row takes the average of
        // the pair's carry-forward row, an opening row: found among the few
        // opening rows of the pair instead of a walk of its whole history.
        {"jxc_goodslist", {"g_sn", "ck_sn", "gl_kdrq", "id"}, false, "gl_flag='qc'", "qc"},
        // The statistics read one period: the date alone keeps the index
        // narrow and leaves the replay's updates (which never move a row's
        // date) without index work.
        {"jxc_goodslist", {"gl_kdrq"}, false},
        // The partner ledger is replayed per partner in date order.
        {"jxc_ysyfk", {"k_ghskh", "k_rq", "id"}, false},
        {"jxc_ysyfk", {"gl_djh"}, false},
        {"jxc_tempspxf", {"a_name"}, false},
        // The lists name each goods item's category by its code.
        {"jxc_goodsclass", {"gc_sn"}, false},
    };
    return list;
}

}  // namespace schema
