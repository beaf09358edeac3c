/*
 * Copies an approved receipt's lines into draft lines of a purchase return and reports the header
 * values the return starts with. Everything from reading the receipt to inserting the lines runs
 * in one transaction, and commit() is reached only after at least one line has been copied.
 * Refusals and database errors both come back in the outcome.
 */
#include "wholereturn.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dberror.h"
#include "drafts.h"
#include "transaction.h"

WholeReturn copyReceiptToReturn(const QString &receipt, const QString &shownReturnNumber, const QString &operatorName,
                                const QString &today)
{
    WholeReturn out;
    const DocumentKind &receiptKind = documentKind(QStringLiteral("CJ"));
    const DocumentKind &returnKind = documentKind(QStringLiteral("CT"));
    // Compares addresses, not contents, so it relies on documentKindOf and documentKind handing
    // out the same object for a kind.
    if (documentKindOf(receipt) != &receiptKind) {
        out.outcome = Outcome::refused(
            QStringLiteral("单据%1不是%2，不能整单退货！").arg(receipt, kindText(receiptKind.name)));
        return out;
    }
    try {
        Transaction tx;
        // The inner joins give no row when the supplier, warehouse or handler is gone, so that
        // case gets the same refusal as an unknown receipt.
        QSqlQuery head = openSelectQuery(
            QStringLiteral("select a.ghs_sn,b.ghs_name,a.ck_sn,c.ck_name,a.u_sn,d.u_name,a.j_note,a.j_yfje,a.j_sfje,"
                           "a.j_status from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn "
                           "and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=?"),
            {receipt});
        if (!head.next()) {
            out.outcome = Outcome::refused(QStringLiteral("单据%1不存在，不能整单退货！").arg(receipt));
            return out;
        }
        // Values are read by position: index 9 is j_status, the last column selected, and must
        // move with the select list.
        if (head.value(9).toInt() != 1) {
            out.outcome = Outcome::refused(QStringLiteral("单据%1还未审核，不能整单退货！").arg(receipt));
            return out;
        }
        out.supplier = db::valueText(head.value(0));
        out.supplierName = db::valueText(head.value(1));
        out.warehouse = db::valueText(head.value(2));
        out.warehouseName = db::valueText(head.value(3));
        out.handler = db::valueText(head.value(4));
        out.handlerName = db::valueText(head.value(5));
        out.note = db::valueText(head.value(6));
        out.due = Decimal::fromString(db::valueText(head.value(7)));
        out.paid = Decimal::fromString(db::valueText(head.value(8)));
        head.finish();

        // The number must be claimed before the insert, since each copied line carries it.
        out.number = DraftLines(returnKind, operatorName).claim(shownReturnNumber, today);
        // The lines go under the operator who makes the return, not the one who entered the
        // receipt, and are inserted in the receipt's order.
        out.lines = execSql(QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name,t_ph) "
                                           "select ?,jh_dj,jh_sl,jh_zje,g_sn,?,t_ph from jxc_jhsp where gl_djh=? "
                                           "order by id"),
                            {out.number, operatorName, receipt});
        // Starting again from an empty result keeps the claimed number and the header values read
        // above out of a refusal.
        if (out.lines == 0) {
            out = WholeReturn{};
            out.outcome = Outcome::refused(QStringLiteral("单据%1没有商品，不能整单退货！").arg(receipt));
            return out;
        }
        tx.commit();
    } catch (const DbError &e) {
        WholeReturn failed;
        failed.outcome = Outcome::refused(e.message());
        return failed;
    }
    return out;
}
