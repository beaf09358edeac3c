/*
 * Stores each role as a name and seven right strings, and converts between those strings and the
 * ticks of the editor's tree. For editing, roleRightStrings reads the strings and ticksFromStrings
 * turns them into ticks; stringsFromTicks makes the strings that addRole and modifyRole write. The
 * order of rightGroups ties a tick to its character, and the order of kStoredModules ties a string
 * to its column. Names and built-in roles are checked inside the transaction that saves.
 */
#include "roleops.h"

#include <QSqlQuery>

#include "codes.h"
#include "datamodule.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// These are column names of jxc_role, joined into the SQL as they stand. Reading and writing both
// go by this order, and the insert in addRole has a fixed number of placeholders that must grow
// with the list.
const QStringList kStoredModules = {"cggl", "xsgl", "kcgl", "tjgl", "qtcz", "wlzk", "rcgl"};

// Returns an empty string when the name is free. The typed name is compared in the form in which
// it is stored, without regard to case; a valid excludeId leaves out the role being edited, which
// would otherwise clash with itself.
QString nameRefusal(const QString &name, const QVariant &excludeId)
{
    QString sql = QStringLiteral("select count(*) from jxc_role where lower(trim(r_name))=lower(?)");
    QVariantList params{safeText2(name.trimmed())};
    if (excludeId.isValid()) {
        sql += QStringLiteral(" and id<>?");
        params << excludeId;
    }
    if (getSqlValue(sql, params).toInt() > 0)
        return QStringLiteral("角色名称已经存在，请重新输入！");
    return QString();
}

// Every stored module, the tree's groups in their length, the others empty.
QVariantList stringValues(const RightStrings &strings)
{
    // Gives one value per stored module, in column order, even for a module the map lacks; a
    // missing value would shift the later ones into the wrong columns.
    QVariantList values;
    for (const QString &m : kStoredModules)
        values << strings.value(m, QStringLiteral(u""));
    return values;
}

}  // namespace

// The order of the items is part of the stored data: "入库统计" is ninth in its group, so it is the
// ninth character of cggl. Inserting, removing or moving an item would give the strings already
// stored another meaning, while a new item at the end of a group reads as unticked in older,
// shorter strings.
const QList<RightGroup> &rightGroups()
{
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<RightGroup> groups = {
        {QStringLiteral("入库管理"),
         QStringLiteral("cggl"),
         {QStringLiteral("采购入库录入"), QStringLiteral("采购入库审核"), QStringLiteral("采购退货录入"),
          QStringLiteral("采购退货审核"), QStringLiteral("生产入库录入"), QStringLiteral("生产入库审核"),
          QStringLiteral("次品返工录入"), QStringLiteral("次品返工审核"), QStringLiteral("入库统计"),
          QStringLiteral("退货统计"), QStringLiteral("商品库存查询"), QStringLiteral("采购入库取消审核"),
          QStringLiteral("采购退货取消审核"), QStringLiteral("生产入库取消审核"), QStringLiteral("次品返工取消审核"),
          QStringLiteral("允许在采购进货待审核界面添加商品"), QStringLiteral("允许删除采购进货待审核单据")}},
        {QStringLiteral("出库管理"),
         QStringLiteral("xsgl"),
         {QStringLiteral("部门领用录入"), QStringLiteral("部门领用审核"), QStringLiteral("部门退回录入"),
          QStringLiteral("部门退回审核"), QStringLiteral("出库统计"), QStringLiteral("退库统计"),
          QStringLiteral("商品库存查询"), QStringLiteral("部门领用取消审核"), QStringLiteral("部门退回取消审核")}},
        {QStringLiteral("库存管理"),
         QStringLiteral("kcgl"),
         {QStringLiteral("库存盘点录入"), QStringLiteral("库存盘点审核"), QStringLiteral("商品库存查询"),
          QStringLiteral("库存报警"), QStringLiteral("库存调拨"), QStringLiteral("库存调拨审核"),
          QStringLiteral("库存报损报溢"), QStringLiteral("报损报溢审核"), QStringLiteral("库存调拨取消审核"),
          QStringLiteral("库存盘点取消审核"), QStringLiteral("报损报溢取消审核"), QStringLiteral("库存核对")}},
        {QStringLiteral("统计报表"),
         QStringLiteral("tjgl"),
         {QStringLiteral("进销存明细表"), QStringLiteral("进销存汇总表"), QStringLiteral("收货对帐单"),
          QStringLiteral("发货对帐单"), QStringLiteral("商品库存查询")}},
        {QStringLiteral("其它操作"),
         QStringLiteral("qtcz"),
         {QStringLiteral("商品管理"), QStringLiteral("供货商设置"), QStringLiteral("部门管理"),
          QStringLiteral("系统设置"), QStringLiteral("操作员设置"), QStringLiteral("角色管理"),
          QStringLiteral("帐套管理"), QStringLiteral("报表设计"), QStringLiteral("备份/恢复数据库"),
          QStringLiteral("数据清理"), QStringLiteral("期初建账"), QStringLiteral("仓库设置"),
          QStringLiteral("员工设置"), QStringLiteral("数据结算")}},
    };
    return groups;
}

// The result has the shape of rightGroups whatever was stored. A missing module or a string that
// is too short leaves the remaining items unticked, and characters beyond the last item are
// ignored.
QList<QList<bool>> ticksFromStrings(const RightStrings &strings)
{
    QList<QList<bool>> ticks;
    for (const RightGroup &g : rightGroups()) {
        const QString s = strings.value(g.module);
        QList<bool> group;
        for (int i = 0; i < g.items.size(); ++i)
            group << (i < s.size() && s.at(i) == QLatin1Char('1'));
        ticks << group;
    }
    return ticks;
}

// The string length comes from the group and not from the ticks. Ticks of true, false, true for
// tjgl, which has five items, give "10100".
RightStrings stringsFromTicks(const QList<QList<bool>> &ticks)
{
    RightStrings strings;
    const QList<RightGroup> &groups = rightGroups();
    for (int g = 0; g < groups.size(); ++g) {
        QString s;
        // Both sizes are tested before the subscripts, so a missing group or a short list of ticks
        // yields "0" for the items it doesn't cover.
        for (int i = 0; i < groups[g].items.size(); ++i)
            s += g < ticks.size() && i < ticks[g].size() && ticks[g][i] ? QLatin1Char('1') : QLatin1Char('0');
        strings.insert(groups[g].module, s);
    }
    // modifyRole writes all seven columns, so saving these strings also replaces whatever the role
    // held in these two.
    strings.insert(QStringLiteral("wlzk"), QString());
    strings.insert(QStringLiteral("rcgl"), QString());
    return strings;
}

RightStrings roleRightStrings(const QString &roleSn)
{
    RightStrings strings;
    QSqlQuery q = openSelectQuery(QStringLiteral("select ") + kStoredModules.join(QLatin1Char(',')) +
                                      QStringLiteral(" from jxc_role where r_sn=?"),
                                  {roleSn});
    // The columns were selected in the order of kStoredModules, so column i belongs to module i.
    // Without a row the map stays empty, which ticksFromStrings shows as nothing ticked.
    if (q.next())
        for (int i = 0; i < kStoredModules.size(); ++i)
            strings.insert(kStoredModules[i], db::valueText(q.value(i)));
    q.finish();
    return strings;
}

RoleSaveResult addRole(const QString &name, const RightStrings &strings)
{
    // Needs no database, so it comes before the transaction is opened.
    if (name.trimmed().isEmpty())
        return {Outcome::refused(QStringLiteral("角色名称必须填写！")), {}};
    Transaction tx;
    if (const QString refusal = nameRefusal(name, QVariant()); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    const QString sn = getNextSn(QStringLiteral("jxc_role"), QStringLiteral("r_sn"));
    // Nine placeholders: the code, the name and the seven modules.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,") + kStoredModules.join(QLatin1Char(',')) +
                QStringLiteral(") values (?,?,?,?,?,?,?,?,?)"),
            QVariantList{sn, safeText2(name.trimmed())} + stringValues(strings));
    tx.commit();
    return {Outcome::success(), sn};
}

RoleSaveResult modifyRole(qint64 id, const QString &name, const RightStrings &strings)
{
    if (name.trimmed().isEmpty())
        return {Outcome::refused(QStringLiteral("角色名称必须填写！")), {}};
    Transaction tx;
    // The code is read from the row itself, so the built-in role is recognised by what is stored
    // and not by what the caller believes it is editing.
    const QString sn = getSqlValue(QStringLiteral("select r_sn from jxc_role where id=?"), {id});
    if (const QString refusal = roleModifyRefusal(sn); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    if (const QString refusal = nameRefusal(name, id); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    // Builds "r_name=?,cggl=?" and so on through rcgl; the values follow in the same order, with
    // the id last. r_sn is not among the columns, so the operators that refer to the role keep it.
    QString sets = QStringLiteral("r_name=?");
    for (const QString &m : kStoredModules)
        sets += QLatin1Char(',') + m + QStringLiteral("=?");
    execSql(QStringLiteral("update jxc_role set ") + sets + QStringLiteral(" where id=?"),
            QVariantList{safeText2(name.trimmed())} + stringValues(strings) + QVariantList{id});
    tx.commit();
    return {Outcome::success(), sn};
}

RoleName roleNameOf(qint64 id)
{
    RoleName r;
    QSqlQuery q = openSelectQuery(QStringLiteral("select r_name,r_sn from jxc_role where id=?"), {id});
    if (q.next())
        r = {db::valueText(q.value(0)), db::valueText(q.value(1))};
    q.finish();
    return r;
}

QString roleModifyRefusal(const QString &roleSn)
{
    if (roleSn == kBuiltInRoleSn)
        return QStringLiteral("系统管理员不能修改！");
    return QString();
}

QString roleDeleteRefusal(const QString &roleSn)
{
    // Asked first, so a built-in role that has operators is refused as being in use.
    if (recordExists(QStringLiteral("select 1 from jxc_admin where r_sn=?"), {roleSn}))
        return QStringLiteral("该角色已在使用，不能删除！");
    if (roleSn == kBuiltInRoleSn)
        return QStringLiteral("系统管理员不能删除！");
    return QString();
}

void deleteRole(const QString &roleSn)
{
    // The statement repeats both conditions of roleDeleteRefusal, so a role given to an operator
    // after that question was asked stays in place.
    execSql(QStringLiteral("delete from jxc_role where r_sn=? and r_sn<>? and not exists "
                           "(select 1 from jxc_admin where jxc_admin.r_sn=jxc_role.r_sn)"),
            {roleSn, kBuiltInRoleSn});
}

QSqlQuery openRoleList() { return openSelectQuery(QStringLiteral("select * from jxc_role order by id")); }
