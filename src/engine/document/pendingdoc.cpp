/*
 * Deletes a pending document, or one line of it, and reports the result as an Outcome. Both
 * deletions put the status test into the delete statement and read the row count, so an approval
 * that came first shows up as no row deleted. Database errors are caught and returned as refusals
 * with their message.
 */
#include "pendingdoc.h"

#include "datamodule.h"
#include "rights.h"
#include "transaction.h"

Outcome notPending(const QString &number)
{
    return Outcome::refused(QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(number));
}

Outcome deletePendingDocument(const DocumentKind &k, const QString &number, const QString &operatorName)
{
    try {
        Transaction tx;
        // The header goes first because its row count decides: unless exactly one pending header
        // was deleted, the lines below are not touched.
        if (execSql(QStringLiteral("delete from %1 where gl_djh=? and %2=0")
                        .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.status)),
                    {number}) != 1)
            return notPending(number);
        execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(QLatin1String(k.storage.lines)), {number});
        const QString log = k.texts.deleteLog ? kindText(k.texts.deleteLog)
                                              : QStringLiteral("删除") + kindText(k.name) + QStringLiteral("：");
        // Logged before the commit, so a DbError from the log write also stops the deletion from
        // being committed.
        writeLogAs(operatorName, log + number);
        tx.commit();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    return Outcome::success();
}

LineDeletion deletePendingLine(const DocumentKind &k, const KindRules &rules, qint64 lineId)
{
    LineDeletion result;
    const QString lines = QLatin1String(k.storage.lines);
    const QString header = QLatin1String(k.storage.header);
    try {
        Transaction tx;
        // The number has to be read now, since it cannot be looked up through the line once that
        // is deleted.
        const QString number = getSqlValue(QStringLiteral("select gl_djh from %1 where id=?").arg(lines), {lineId});
        if (execSql(QStringLiteral("delete from %1 where id=? and exists (select 1 from %2 where %2.gl_djh=%1.gl_djh "
                                   "and %2.%3=0)")
                        .arg(lines, header, QLatin1String(k.storage.status)),
                    {lineId}) != 1) {
            result.outcome = notPending(number);
            return result;
        }
        // Asked after the delete, so it sees the remaining lines: none left removes the header,
        // otherwise its totals are refreshed.
        if (!recordExists(QStringLiteral("select 1 from %1 where gl_djh=?").arg(lines), {number})) {
            execSql(QStringLiteral("delete from %1 where gl_djh=? and %2=0").arg(header, QLatin1String(k.storage.status)),
                    {number});
            result.documentRemoved = true;
        } else {
            rules.refreshPendingTotals(number);
        }
        tx.commit();
    } catch (const DbError &e) {
        // A fresh result is returned because documentRemoved may already be true when a later
        // step, such as the commit, fails.
        return {Outcome::refused(e.message()), false};
    }
    return result;
}
