#include "goodscodes.h"

#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "codes.h"
#include "datamodule.h"
#include "pinyin.h"
#include "transaction.h"

namespace {

constexpr int kGoodsSnLength = 8;

// The largest value of the all-digit tails (after `headLength` characters)
// of the given codes; other codes were typed or moved by hand and do not
// count.
std::optional<int> largestTail(const QStringList &codes, int headLength)
{
    std::optional<int> best;
    for (const QString &code : codes) {
        const QString tail = code.mid(headLength);
        if (!allDigits(tail))
            continue;
        const int value = tail.toInt();
        if (!best || value > *best)
            best = value;
    }
    return best;
}

// The first code of a category: the number times 1,000,000 (in 64 bits, so
// that numbers from 2148 on give their digits followed by zeros), cut to
// seven digits, followed by "1".
QString firstGoodsSn(qint64 categoryNumber)
{
    return QString::number(categoryNumber * 1000000).left(kGoodsSnLength - 1) + QLatin1Char('1');
}

}  // namespace

QString getNextClassSn(int gcKey)
{
    const QString key = QString::number(gcKey);
    if (!recordExists(QStringLiteral("select gc_key from jxc_goodsclass where gc_key=?"), {gcKey}))
        throw DbError(QStringLiteral("找不到商品类别：") + key);
    const QString parent = getSqlValue(QStringLiteral("select gc_pid from jxc_goodsclass where gc_key=?"), {gcKey});

    if (parent == QLatin1String("1")) {
        const std::optional<int> largest =
            largestTail(getSqlColumn(QStringLiteral("select gc_sn from jxc_goodsclass where length(gc_sn)=4"), {}), 0);
        if (!largest)
            return QStringLiteral("1000");
        if (*largest >= 9999)
            throw DbError(QStringLiteral("一级商品类别的编号已用完，不能再添加一级类别！"));
        return QString::number(*largest + 1);
    }

    const QString parentSn = getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key=?"), {parent});
    if (parentSn.isEmpty())
        throw DbError(QStringLiteral("上级商品类别没有编号，不能生成类别编号！"));
    const std::optional<int> largest = largestTail(
        getSqlColumn(QStringLiteral("select gc_sn from jxc_goodsclass where gc_sn like ? and length(gc_sn)=?"),
                     {parentSn + QLatin1Char('%'), parentSn.size() + 3}),
        parentSn.size());
    if (!largest)
        return parentSn + QStringLiteral("100");
    // A fourth digit would make the code look like one of a deeper level.
    if (*largest >= 999)
        throw DbError(QStringLiteral("商品类别“") + parentSn +
                      QStringLiteral("”的下级类别编号已用完，不能再添加下级类别！"));
    return parentSn + QStringLiteral("%1").arg(*largest + 1, 3, 10, QLatin1Char('0'));
}

void setGoodsClassCodes(int gcKey)
{
    Transaction tx;
    const QString name = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_key=?"), {gcKey});
    const QString sn = getNextClassSn(gcKey);
    execSql(QStringLiteral("update jxc_goodsclass set gc_jm=?,gc_sn=?,gc_cid=? where gc_key=?"),
            {getPyjmCode(name), sn, gcKey, gcKey});
    tx.commit();
}

void setGoodsClassName(int gcKey, const QString &name)
{
    execSql(QStringLiteral("update jxc_goodsclass set gc_name=?,gc_jm=? where gc_key=?"),
            {name, getPyjmCode(name), gcKey});
}

namespace {
// The category number as a number; refused when it is none (up to twelve
// digits, so that the product with 1,000,000 stays in range).
qint64 categoryNumberOf(const QString &c, const QString &categoryNumber)
{
    bool ok = false;
    const qint64 number = c.toLongLong(&ok);
    if (!ok || number < 1 || c != QString::number(number) || c.size() > 12)
        throw DbError(QStringLiteral("商品类别编号不正确：") + categoryNumber);
    return number;
}
}  // namespace

void GoodsSnSurvey::add(const QString &code)
{
    if (!allDigits(code))
        return;
    newestLength = code.size();
    QString &best = largest[code.size()];
    if (code > best)  // equal lengths: text order is value order
        best = code;
}

GoodsSnSurvey goodsSnSurvey(const QString &categoryNumber)
{
    GoodsSnSurvey survey;
    // Numeric codes that begin with the category's digits, oldest first.
    for (const QString &code : getSqlColumn(QStringLiteral("select g_sn from jxc_goods where g_sn like ? order by id"),
                                            {categoryNumber.trimmed() + QLatin1Char('%')}))
        survey.add(code);
    return survey;
}

QString nextGoodsSn(const QString &categoryNumber, const GoodsSnSurvey &survey)
{
    const QString c = categoryNumber.trimmed();
    const QString first = firstGoodsSn(categoryNumberOf(c, categoryNumber));
    QString result = first;
    if (survey.newestLength >= 0) {
        const QString largest = survey.largest.value(std::min<qsizetype>(survey.newestLength, kGoodsSnLength));
        if (!largest.isEmpty() && largest.toLongLong() != 0) {
            result = QString::number(largest.toLongLong() + 1);
            if (!result.startsWith(c)) {
                // The serial ran past the category's digits at that length:
                // go on among the eight-digit codes.
                const QString largest8 = survey.largest.value(kGoodsSnLength);
                result = largest8.isEmpty() ? first : QString::number(largest8.toLongLong() + 1);
            }
        }
    }
    // Past the last eight-digit code of the category the next number belongs
    // to another category's range: refused rather than issued twice.
    if (!result.startsWith(c))
        throw DbError(QStringLiteral("商品类别“") + c + QStringLiteral("”的商品编号已用完，请手工输入商品编号！"));
    return result;
}

QString getNextGoodsSn(const QString &categoryNumber)
{
    categoryNumberOf(categoryNumber.trimmed(), categoryNumber);
    return nextGoodsSn(categoryNumber, goodsSnSurvey(categoryNumber));
}

QString getImportFieldId(const QString &caption, const QString &table)
{
    return getSqlValue(QStringLiteral("select i_fieldid from jxc_import where i_tablename=? and i_fieldname=?"),
                       {table, caption});
}
