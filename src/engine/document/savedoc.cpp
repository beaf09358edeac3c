/*
 * Checks an operator's draft lines and turns them into a stored document with a header row.
 * saveCheck may replace values.partner, so the same HeaderValues must go on to saveDocument
 * afterwards. Inside its transaction saveDocument itself repeats the tests for lines, settled
 * period and forbidden quantities, but not those for partner, handler, paid amount and warehouse:
 * callers need saveCheck to have passed first.
 */
#include "savedoc.h"

#include <QDate>

#include "datamodule.h"
#include "drafts.h"
#include "paidsettlement.h"
#include "partnerpresence.h"
#include "rights.h"
#include "settledperiod.h"
#include "transaction.h"

namespace {
const QString kNoLines = QStringLiteral("单据中没有业务发生，不能保存！");

// The partner the field shows: the chosen one when the text is its name,
// else the one enabled partner with that name; empty when there is none.
QString shownPartner(const PartnerAccount &p, const QString &chosen, const QString &text)
{
    const QString select = QStringLiteral("select %1 from %2 where %3=?")
                               .arg(QLatin1String(p.key), QLatin1String(p.table), QLatin1String(p.nameColumn));
    // A chosen partner is kept while its name still equals the text, even if it is disabled or
    // shares the name with others; the forbid column is tested only when the name alone decides.
    if (!chosen.isEmpty() &&
        getSqlColumn(select + QStringLiteral(" and %1=?").arg(QLatin1String(p.key)), {text, chosen}).size() == 1)
        return chosen;
    // A null in the forbid column counts as 0, so such a partner is enabled.
    const QString enabled = p.forbid ? QStringLiteral(" and coalesce(%1,0)=0").arg(QLatin1String(p.forbid)) : QString();
    const QStringList found = getSqlColumn(select + enabled, {text});
    return found.size() == 1 ? found.first() : QString();
}

}  // namespace

QString saveRefusal(const DocumentKind &k, const KindRules &rules, const QString &number, HeaderValues &values)
{
    return saveCheck(k, rules, number, values).outcome.message();
}

CheckResult saveCheck(const DocumentKind &k, const KindRules &rules, const QString &number, HeaderValues &values)
{
    const auto refused = CheckResult::refused;
    DraftLines drafts(k, values.operatorName);
    const int lines = drafts.count(number);
    if (lines == 0)
        return refused(k.texts.noLinesRefusal ? kindText(k.texts.noLinesRefusal) : kNoLines);
    if (const QString settled = settledPeriodRefusal(values.date, SettledAction::Save); !settled.isEmpty())
        return refused(settled);
    const QString partnerRefusal = kindText(k.texts.partnerRefusal);
    if (k.partner && !partnerRefusal.isEmpty()) {
        const QString text = values.partnerText.trimmed();
        if (text.isEmpty())
            return refused(partnerRefusal);
        // Kept aside because the next line overwrites values.partner, and the refusal below needs
        // the old key to tell a deleted partner from a name that matches none or several.
        const QString chosen = values.partner;
        values.partner = shownPartner(*k.partner, chosen, text);
        if (values.partner.isEmpty()) {
            // The partner chosen was deleted since: say so, not "choose one".
            if (!chosen.isEmpty() && !partnerExists(*k.partner, chosen))
                return refused(partnerGoneRefusal(*k.partner, text));
            return refused(partnerRefusal);
        }
    }
    if (values.handler.isEmpty())
        return refused(QStringLiteral("请选择经办人！"));
    if (values.paid)
        if (const QString paid = paidLengthRefusal(k, storedPaid(values.paid, *values.paid), QStringLiteral("保存"));
            !paid.isEmpty())
            return refused(paid);
    if (values.warehouse.isEmpty())
        return refused(k.texts.warehouseRefusal ? kindText(k.texts.warehouseRefusal) : QStringLiteral("请选择仓库！"));
    // Kinds without a partner table can still require values.partner; here it is tested for being
    // empty, with no lookup by name, and only after the warehouse.
    if (!k.partner && !partnerRefusal.isEmpty() && values.partner.isEmpty())
        return refused(partnerRefusal);
    if (const QString qty = forbiddenQtyRefusal(k, number, values.operatorName); !qty.isEmpty())
        return refused(qty);
    return rules.checkSave({number, lines, drafts.total(number)}, values);
}

QString saveDocument(const DocumentKind &k, const KindRules &rules, const QString &number, const HeaderValues &values)
{
    // Compares addresses, not contents: rules must have been built on this very DocumentKind
    // object, and an equal copy is refused too.
    if (&rules.kind() != &k)
        throw DbError(QStringLiteral("单据类型不符：") + QLatin1String(k.prefix));
    Transaction tx;
    DraftLines drafts(k, values.operatorName);
    // The final number may differ from the one passed in, so every later step uses saved; number
    // would miss drafts that were moved.
    const QString saved = drafts.numberForSave(number, values.date);
    const int lines = drafts.count(saved);
    if (lines == 0)
        throw DbError(kNoLines);
    if (const QString settled = settledPeriodRefusal(values.date, SettledAction::Save); !settled.isEmpty())
        throw DbError(settled);
    // A line written since the check (or past it) is refused all the same.
    if (const QString qty = forbiddenQtyRefusal(k, saved); !qty.isEmpty())
        throw DbError(qty);

    HeaderRow row = rules.headerRow(values, drafts.total(saved));
    // Each prepend goes to the front, so the row ends up as gl_djh, a_name, then the kind's own
    // columns.
    row.prepend({QStringLiteral("a_name"), values.operatorName});
    row.prepend({QStringLiteral("gl_djh"), saved});
    QStringList columns, marks;
    QVariantList params;
    // The three lists grow together, which keeps each value at its column's position: a row of
    // gl_djh, a_name and x gives "(gl_djh,a_name,x) values (?,?,?)".
    for (const auto &[column, value] : row) {
        columns << column;
        marks << QStringLiteral("?");
        params << value;
    }
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(QLatin1String(k.storage.header), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
    rules.afterHeaderInsert(saved, values);
    // With approveOnSave set, no pending log line is written. The text takes the number as its
    // first marker and the line count as its second.
    if (!values.approveOnSave && k.texts.pendingSaveLog)
        writeLogAs(values.operatorName, kindText(k.texts.pendingSaveLog).arg(saved).arg(lines));
    tx.commit();
    return saved;
}
