/*
 * Decides whether goods run short in a warehouse and whether that stops the operation or only
 * asks. The check of one quantity and the check of a whole document both end in shortageOf, so the
 * setting is applied the same way to either. Nothing is written here: the caller gets an action
 * with its text, and a default result means nothing is short.
 */
#include "stockshortage.h"

#include "datamodule.h"
#include "documentkind.h"
#include "params.h"
#include "prices.h"
#include "runtime.h"

bool negativeStockAllowed() { return isTrue(runtime().param(QStringLiteral("cs_kc"))); }

StockShortage shortageOf(const QString &question, const QString &refusal)
{
    if (negativeStockAllowed())
        return {ShortageAction::Ask, question};
    return {ShortageAction::Refuse, refusal};
}

StockShortage goodsShortage(const QString &warehouse, const QString &goods, const Decimal &wanted,
                            const QString &question, const QString &refusal)
{
    // Equal is enough: 5 wanted of 5 in stock passes, 6 is short.
    if (!(wanted > getStockQty(warehouse, goods)))
        return {};
    return shortageOf(question, refusal);
}

StockShortage documentShortage(const DocumentKind &k, const QString &number, const QString &warehouse, LineDirection lines)
{
    if (!k.approval.stockShort.question)
        return {};
    // Only a goods item the document takes out on balance can be short.
    const QString goods = getSqlValue(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%3%1) as sl from %2 where gl_djh=? and g_sn<>'00000000' "
                       "group by g_sn) a left join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? "
                       "where a.sl>0 and a.sl>coalesce(b.kc_sl,0) order by a.g_sn limit 1")
            .arg(QLatin1String(k.storage.lineQty), QLatin1String(k.storage.lines),
                 lines == LineDirection::BringsIn ? QStringLiteral("-") : QString()),
        {number, warehouse});
    // Lines of 5 and -2 sum to 3, short at stock 2; with BringsIn they sum to -3, which a.sl>0
    // leaves out.
    if (goods.isEmpty())
        return {};
    const QString head = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“") + goods;
    // The refusal ends the approval: it names the goods fully, so that it
    // can be found without its code.
    const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {goods});
    return shortageOf(head + kindText(k.approval.stockShort.question),
                      head + QLatin1Char(' ') + name + kindText(k.approval.stockShort.refusal));
}
