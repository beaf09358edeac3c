/*
 * Keeps the tree of goods classes, where each class has a key, a parent key and a code that goods
 * rows refer to. The functions that create, delete or move classes load all rows inside a
 * transaction and decide on that copy before writing. Deletes and moves gather the affected
 * classes with subtreeKeys(), by parent key, while goods are found through the class code, by
 * prefix or exact match. A move therefore has to keep keys, parent keys, class codes and the codes
 * in goods rows in step.
 */
#include "goodsclassops.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "datamodule.h"
#include "dialect.h"
#include "goodscodes.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

constexpr int kMaxCodeLength = 16;

// The result points into the list, so it is valid only while that list lives and is not changed.
const GoodsClassRow *findKey(const QList<GoodsClassRow> &rows, int key)
{
    for (const GoodsClassRow &r : rows)
        if (r.key == key)
            return &r;
    return nullptr;
}

// The keys of the class and of every class below it, by parent pointers.
QSet<int> subtreeKeys(const QList<GoodsClassRow> &rows, int key)
{
    // Repeats until a pass adds nothing, so the order of the rows does not matter. With 5 under 3
    // listed before 3 under 1, starting from 1, the first pass adds 3, the second 5, and the third
    // ends the loop. A key enters just once, so even a circle of parents ends.
    QSet<int> keys{key};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const GoodsClassRow &r : rows)
            if (!keys.contains(r.key) && keys.contains(r.pid)) {
                keys.insert(r.key);
                grew = true;
            }
    }
    return keys;
}

bool goodsInClassPrefix(const QString &code)
{
    return recordExists(QStringLiteral("select g_sn from jxc_goods where ") + db::likeMatch(QStringLiteral("gc_sn")) +
                            QStringLiteral(" limit 1"),
                        {likePrefixPattern(code)});
}

}  // namespace

QString likePrefixPattern(const QString &key)
{
    // The escaped key of the contains-pattern, without its leading '%'.
    return likePattern(key).mid(1);
}

ClassCreateResult createGoodsClass(int parentKey)
{
    Transaction tx;
    const QList<GoodsClassRow> rows = loadGoodsClassRows();
    const GoodsClassRow *parent = findKey(rows, parentKey);
    if (!parent)
        return {Outcome::refused(QStringLiteral("请选择类别！")), 0};
    if (parent->sn.length() >= kMaxCodeLength)
        return {Outcome::refused(QStringLiteral("该类别层数已到底层，不能添加下级类别！")), 0};
    // Takes one above the highest key. If that is 19, then 20 is skipped and the class gets 21;
    // after 9, key 10 is still used.
    int key = 1;
    for (const GoodsClassRow &r : rows)
        key = std::max(key, r.key + 1);
    // Class numbers that are multiples of ten would share their first goods
    // code with the class of a tenth of the number; such keys are skipped.
    if (key > 10 && key % 10 == 0)
        ++key;
    // The row has to exist before setGoodsClassCodes(), which is given nothing but the key.
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_key,gc_pid,gc_name) values (?,?,?)"),
            {key, parentKey, kNewClassName});
    setGoodsClassCodes(key);
    tx.commit();
    return {Outcome::success(), key};
}

bool renameGoodsClass(int key, const QString &name)
{
    // Blanks go first and the cut follows, so leading blanks do not use up the width. A name of
    // blanks alone leaves the stored one untouched.
    const QString trimmed = name.trimmed().left(kGoodsClassNameWidth);
    if (trimmed.isEmpty())
        return false;
    setGoodsClassName(key, trimmed);
    return true;
}

QString goodsClassName(int key)
{
    return getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_key=?"), {key});
}

ClassDeleteCheck checkGoodsClassDelete(int key)
{
    const QList<GoodsClassRow> rows = loadGoodsClassRows();
    const GoodsClassRow *row = findKey(rows, key);
    if (!row)
        return ClassDeleteCheck::Protected;
    // Goods are looked for before protection, so a root or cid 2 class with goods reports
    // HasGoods. A key without a row has already counted as Protected.
    if (goodsInClassPrefix(row->sn))
        return ClassDeleteCheck::HasGoods;
    // Goods of a class below it whose code does not carry this class's code.
    for (const int k : subtreeKeys(rows, key)) {
        const GoodsClassRow *r = findKey(rows, k);
        if (r && recordExists(QStringLiteral("select g_sn from jxc_goods where gc_sn=? limit 1"), {r->sn}))
            return ClassDeleteCheck::HasGoods;
    }
    if (row->isRoot() || row->cid == 2)
        return ClassDeleteCheck::Protected;
    return ClassDeleteCheck::Allowed;
}

bool deleteGoodsClass(int key)
{
    Transaction tx;
    if (checkGoodsClassDelete(key) != ClassDeleteCheck::Allowed)
        return false;
    // Deletes the classes below as well, so none is left with a parent that is gone. The check has
    // shown that no goods use their codes.
    const QList<GoodsClassRow> rows = loadGoodsClassRows();
    for (const int k : subtreeKeys(rows, key))
        execSql(QStringLiteral("delete from jxc_goodsclass where gc_key=?"), {k});
    tx.commit();
    return true;
}

QString findGoodsClassName(const QString &text, bool rootByPinyin)
{
    const QString jm = db::likeMatch(QStringLiteral("gc_jm"));
    const QString name = db::likeMatch(QStringLiteral("gc_name"));
    // With rootByPinyin the root can be found by gc_jm but not by its name; without it the root is
    // left out altogether. The brackets are needed because "and" binds tighter than "or".
    const QString where = rootByPinyin ? QStringLiteral("%1 or (%2 and gc_pid<>0)").arg(jm, name)
                                       : QStringLiteral("(%1 or %2) and gc_pid<>0").arg(jm, name);
    const QString pattern = likePrefixPattern(text);
    return getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where ") + where +
                           QStringLiteral(" order by gc_key,id limit 1"),
                       {pattern, pattern});
}

Outcome moveGoodsClass(int sourceKey, int targetKey, ClassMovePosition position)
{
    Transaction tx;
    QList<GoodsClassRow> rows = loadGoodsClassRows();
    const GoodsClassRow *sp = findKey(rows, sourceKey);
    const GoodsClassRow *tp = findKey(rows, targetKey);
    if (!sp || !tp || sp->isRoot())
        return Outcome::refused(QStringLiteral("请选择类别！"));
    // These copies, like rows itself, keep the old keys and codes throughout the move; the
    // mappings below start from them.
    const GoodsClassRow source = *sp;
    const GoodsClassRow target = *tp;
    if (source.key == target.key || source.sn == target.sn)
        return Outcome::refused(QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
    if (target.isRoot() && position != ClassMovePosition::Below)
        return Outcome::refused(QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));
    const QSet<int> subtree = subtreeKeys(rows, source.key);
    if (subtree.contains(target.key))
        return Outcome::refused(QStringLiteral("不能将类别移动到它自己的下级类别中！"));

    // Below makes the target the parent; otherwise the class becomes a sibling and shares the
    // target's parent.
    const int newParentKey = position == ClassMovePosition::Below ? target.key : target.pid;
    const GoodsClassRow *newParent = findKey(rows, newParentKey);
    const bool parentChanges = newParentKey != source.pid;

    // The depth check: the codes below the class keep their tails.
    if (parentChanges) {
        // A code has 4 characters directly under the root and 3 more per level. Moving a class of
        // length 7 under one of length 10 gives it 13; a descendant of length 10 would then have
        // 16, which fits, but one of length 13 would have 19 and stops the move.
        const int newLength = (!newParent || newParent->isRoot()) ? 4 : int(newParent->sn.length()) + 3;
        for (const int k : subtree) {
            const GoodsClassRow *r = findKey(rows, k);
            if (r && r->sn.startsWith(source.sn) && r->sn.length() - source.sn.length() + newLength > kMaxCodeLength)
                return Outcome::refused(
                    position == ClassMovePosition::Below
                        ? QStringLiteral("类别‘%1’ 层数移动之后超过底层，不能移动到下级类别！").arg(r->name)
                        : QStringLiteral("类别‘%1’ 层数移动之后超过底层，不能移动！").arg(r->name));
        }
    }

    // New keys: beside the target the source takes its place in key order
    // and the classes between shift by one, keeping the set of keys.
    QHash<int, int> newKey;
    for (const GoodsClassRow &r : rows)
        newKey.insert(r.key, r.key);
    if (position != ClassMovePosition::Below) {
        QList<int> order;
        for (const GoodsClassRow &r : rows)
            order.append(r.key);
        std::sort(order.begin(), order.end());
        const QList<int> keys = order;
        order.removeOne(source.key);
        // The index is taken after the source is removed, or it would be one too high when the
        // source stood before the target. Example: with keys 1, 2, 3, 4 and class 4 placed before
        // class 2, the order becomes 1, 4, 2, 3, so 4 gets key 2, 2 gets 3 and 3 gets 4.
        const int at = int(order.indexOf(target.key)) + (position == ClassMovePosition::After ? 1 : 0);
        order.insert(at, source.key);
        for (int i = 0; i < order.size(); ++i)
            newKey[order.at(i)] = keys.at(i);
    }
    for (const GoodsClassRow &r : rows) {
        const int key = newKey.value(r.key);
        // Parent keys go through the same mapping, so children follow a parent whose key shifted.
        // A pid that is no class's key stays as it is.
        const int pid = r.key == source.key ? newKey.value(newParentKey, newParentKey) : newKey.value(r.pid, r.pid);
        // Rows are addressed by id because, halfway through, two of them can carry the same
        // gc_key.
        if (key != r.key || pid != r.pid)
            execSql(QStringLiteral("update jxc_goodsclass set gc_key=?,gc_pid=? where id=?"), {key, pid, r.id});
    }

    // A move among siblings ends with the new keys; class codes and goods stay untouched.
    if (parentChanges) {
        const QString oldCode = source.sn;
        // Asked for by the new key, so the key updates above have to come first.
        const QString newCode = getNextClassSn(newKey.value(source.key));
        QHash<QString, QString> codeOf;  // old code -> new code
        for (const int k : subtree) {
            const GoodsClassRow *r = findKey(rows, k);
            if (!r || !r->sn.startsWith(oldCode))
                continue;
            // Only the leading part is exchanged: if 0003 becomes 0001002, then 0003005 becomes
            // 0001002005.
            const QString code = newCode + r->sn.mid(oldCode.length());
            codeOf.insert(r->sn, code);
            execSql(QStringLiteral("update jxc_goodsclass set gc_sn=? where id=?"), {code, r->id});
        }
        // The goods are read first and then moved by id, so that a new code
        // can never be taken for an old one.
        QList<QPair<qint64, QString>> goods;
        QSqlQuery q = openSelectQuery(QStringLiteral("select id,gc_sn from jxc_goods where ") +
                                          db::likeMatch(QStringLiteral("gc_sn")),
                                      {likePrefixPattern(oldCode)});
        while (q.next()) {
            // The prefix search can also return goods whose code belongs to no class moved here;
            // those are not in codeOf and keep their code.
            const QString code = db::valueText(q.value(1));
            if (codeOf.contains(code))
                goods.append({q.value(0).toLongLong(), codeOf.value(code)});
        }
        q.finish();
        for (const auto &[id, code] : goods)
            execSql(QStringLiteral("update jxc_goods set gc_sn=? where id=?"), {code, id});
    }
    tx.commit();
    return Outcome::success();
}

bool goodsClassExists(const QString &classSn)
{
    return recordExists(QStringLiteral("select id from jxc_goodsclass where gc_sn=? limit 1"), {classSn});
}
