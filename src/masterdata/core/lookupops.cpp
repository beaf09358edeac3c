/*
 * Maintains the three short name lists for units, colours and shelves with one set of routines.
 * lookupTableInfo supplies the table, columns and texts of a kind, and adding and deleting build
 * their statements from it. Only those fixed names are put into the SQL text; codes and names are
 * always bound as values.
 */
#include "lookupops.h"

#include "codes.h"
#include "datamodule.h"
#include "textsafety.h"
#include "transaction.h"

namespace {
const QString kDefaultShelf = QStringLiteral("100001");
}

const LookupTableInfo &lookupTableInfo(LookupKind kind)
{
    static const LookupTableInfo unit{QStringLiteral("jxc_dw"),
                                      QStringLiteral("dw_sn"),
                                      QStringLiteral("dw_name"),
                                      QStringLiteral("id desc"),
                                      QStringLiteral("单位名称必须填写！"),
                                      QStringLiteral("您确定要删除该单位信息吗！")};
    static const LookupTableInfo colour{
        QStringLiteral("jxc_color"),          QStringLiteral("color_sn"),
        QStringLiteral("color_name"),         QStringLiteral("id desc"),
        QStringLiteral("颜色名称必须填写！"), QStringLiteral("您确定要删除该颜色信息吗！")};
    static const LookupTableInfo shelf{QStringLiteral("jxc_hjxx"),
                                       QStringLiteral("hj_sn"),
                                       QStringLiteral("hj_name"),
                                       QStringLiteral("id"),
                                       QStringLiteral("货架名称必须填写！"),
                                       QStringLiteral("您确定要删除该货架信息吗！")};
    switch (kind) {
    case LookupKind::Unit:
        return unit;
    case LookupKind::Colour:
        return colour;
    // Shelf leaves the switch and shares the final return, so a value outside the enum would also
    // be answered with the shelf table.
    case LookupKind::Shelf:
        break;
    }
    return shelf;
}

LookupAddResult addLookupName(LookupKind kind, const QString &typedName)
{
    const LookupTableInfo &t = lookupTableInfo(kind);
    const QString trimmed = typedName.trimmed();
    if (trimmed.isEmpty())
        return {Outcome::refused(t.emptyNameText), {}, {}};
    LookupAddResult r;
    r.name = safeText(trimmed);
    // The next code is fetched inside the transaction that inserts it, so the number and its row
    // belong to one unit of work.
    Transaction tx;
    r.code = getNextSn(t.table, t.codeColumn);
    execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(t.table, t.codeColumn, t.nameColumn),
            {r.code, r.name});
    tx.commit();
    return r;
}

QString lookupDeleteRefusal(LookupKind kind, const QString &code)
{
    if (kind == LookupKind::Shelf && code == kDefaultShelf)
        return QStringLiteral("默认货架不能删除！");
    return {};
}

void deleteLookupEntry(LookupKind kind, const QString &code)
{
    // The refusal is checked again here, so the default shelf stays even when the caller did not
    // ask lookupDeleteRefusal first. The refused call returns without a word.
    if (!lookupDeleteRefusal(kind, code).isEmpty())
        return;
    const LookupTableInfo &t = lookupTableInfo(kind);
    execSql(QStringLiteral("delete from %1 where %2=?").arg(t.table, t.codeColumn), {code});
}
