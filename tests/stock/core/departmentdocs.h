#pragma once
// Requisitions and returns written straight into their tables, for the
// tests of the department kinds: a header of the production department in
// the main warehouse, and lines whose amount is quantity times price.

#include <QString>
#include <QVariant>

#include "datamodule.h"
#include "decimal.h"

namespace departmentdocs {

// A header of a requisition (flag 1) or a return (flag -1).
inline void header(const QString &number, int flag, const QString &date, int status = 0, const QString &note = "",
                   const QString &department = "100002", const QString &warehouse = "100001")
{
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_checker,"
            "ly_chkrq,ly_flag) values (?,?,?,'100001','admin',?,0,?,?,'','',?)",
            {number, warehouse, department, date, note, status, flag});
}

// A line; a return's names its source line and requisition. Returns its id.
inline qint64 line(const QString &number, const QString &goods, const QString &qty, const QString &price, int flag,
                   const QVariant &source = 0, const QString &sourceNumber = "")
{
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph,ly_hhsl,ly_qxsl,id2,"
            "gl_djh2) values (?,?,?,?,?,'admin',?,'',0,0,?,?)",
            {number, goods, qty, price, (Decimal::fromString(qty) * Decimal::fromString(price)).toVariant(), flag,
             source, sourceNumber});
    return getSqlValue("select max(id) from jxc_bmlysp where gl_djh=?", {number}).toLongLong();
}

}  // namespace departmentdocs
