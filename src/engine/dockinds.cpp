/*
 * Looks up goods document kinds in one constant table, keyed by the two-letter prefix that starts
 * a document number. docKindOf() scans the table and answers nullptr for an unknown prefix;
 * docKind() builds on it and throws instead. Both hand out entries of the same static table, so
 * the results stay valid until the program ends and need no freeing.
 */
#include "dockinds.h"

#include <array>

#include "dberror.h"

namespace {
const std::array<DocKind, 12> &kinds()
{
    // The strings fill DocKind by position, so two swapped columns still compile and only show up
    // as wrong SQL. SC and ST share their tables and columns, as do LY and LT: the table name
    // alone does not tell such kinds apart.
    static const std::array<DocKind, 12> k = {{
        {"CJ", "cj", "jxc_jhd", "jxc_jhsp", "j_status", "j_checker", "j_chkrq", "j_jhrq", "ck_sn", "jh_sl", "jh_dj",
         "jh_zje", "j_note"},
        {"CT", "ct", "jxc_thd", "jxc_thsp", "th_status", "th_checker", "th_chkrq", "th_thrq", "ck_sn", "th_sl", "th_dj",
         "th_zje", "th_note"},
        {"XS", "xs", "jxc_lsxsd", "jxc_lsxssp", "ls_status", "ls_checker", "ls_chkrq", "ls_xsrq", "ck_sn", "ls_sl",
         "ls_dj", "ls_zje", "ls_note"},
        {"XT", "xt", "jxc_xsthd", "jxc_xsthsp", "th_status", "th_checker", "th_chkrq", "th_xsrq", "ck_sn", "th_sl",
         "th_dj", "th_zje", "th_note"},
        {"SC", "sc", "jxc_scrkd", "jxc_scrksp", "sc_status", "sc_checker", "sc_chkrq", "sc_rq", "ck_sn", "sc_sl",
         "sc_dj", "sc_zje", "sc_note"},
        {"ST", "st", "jxc_scrkd", "jxc_scrksp", "sc_status", "sc_checker", "sc_chkrq", "sc_rq", "ck_sn", "sc_sl",
         "sc_dj", "sc_zje", "sc_note"},
        {"LY", "ly", "jxc_bmlyd", "jxc_bmlysp", "ly_status", "ly_checker", "ly_chkrq", "ly_rq", "ck_sn", "ly_sl",
         "ly_dj", "ly_zje", "ly_note"},
        {"LT", "lt", "jxc_bmlyd", "jxc_bmlysp", "ly_status", "ly_checker", "ly_chkrq", "ly_rq", "ck_sn", "ly_sl",
         "ly_dj", "ly_zje", "ly_note"},
        {"DB", "db", "jxc_kcdbd", "jxc_dbsp", "db_status", "db_checker", "db_chkrq", "db_dbrq", "ck_out", "db_sl",
         "db_dj", "db_zje", "db_note"},
        {"PD", "pd", "jxc_kcpd", "jxc_kcpdsp", "pd_status", "pd_checker", "pd_chkrq", "pd_rq", "ck_sn", "pd_sl",
         "pd_dj", "pd_zje", "pd_note"},
        {"BS", "bs", "jxc_bsd", "jxc_bssp", "bs_status", "bs_checker", "bs_chkrq", "bs_bsrq", "ck_sn", "bs_sl", "bs_dj",
         "bs_zje", "bs_note"},
        {"BY", "by", "jxc_byd", "jxc_bysp", "by_status", "by_checker", "by_chkrq", "by_byrq", "ck_sn", "by_sl", "by_dj",
         "by_zje", "by_note"},
    }};
    return k;
}
}  // namespace

const DocKind *docKindOf(const QString &number)
{
    // Case is folded here, so "cj0001" finds the CJ entry. A number shorter than two characters
    // matches nothing.
    const QString prefix = number.left(2).toUpper();
    for (const DocKind &k : kinds())
        if (prefix == QLatin1String(k.prefix))
            return &k;
    return nullptr;
}

const DocKind &docKind(const QString &prefix)
{
    const DocKind *k = docKindOf(prefix);
    // For callers that cannot go on without a kind: the reference returned below never stands for
    // a missing entry.
    if (!k)
        throw DbError(QStringLiteral("未知的单据类型：") + prefix);
    return *k;
}
