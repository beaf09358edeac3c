#include "templatedesign.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "datamodule.h"
#include "documentkind.h"
#include "printdata.h"
#include "programfolder.h"
#include "runtime.h"

namespace design {

const QList<TemplateGroup> &templateGroups()
{
    static const QList<TemplateGroup> groups = {
        {QStringLiteral("表单类"),
         {{QStringLiteral("采购入库单"), QStringLiteral("cgjh")}, {QStringLiteral("采购退货单"), QStringLiteral("cgth")},
          {QStringLiteral("生产入库单"), QStringLiteral("scrkd")}, {QStringLiteral("次品返工单"), QStringLiteral("sctkd")},
          {QStringLiteral("部门领用单"), QStringLiteral("bmlyd")}, {QStringLiteral("部门退回单"), QStringLiteral("bmthd")}}},
        {QStringLiteral("入库管理类"),
         {{QStringLiteral("待审核采购单"), QStringLiteral("cgjhdsh")}, {QStringLiteral("采购入库单据表"), QStringLiteral("cgjhdjb")},
          {QStringLiteral("采购入库汇总表"), QStringLiteral("cgjhhzb")}, {QStringLiteral("采购入库明细表"), QStringLiteral("cgjhmxb")},
          {QStringLiteral("采购退货待审核"), QStringLiteral("cgthdsh")}, {QStringLiteral("采购退货单据表"), QStringLiteral("cgthdjb")},
          {QStringLiteral("采购退货汇总表"), QStringLiteral("cgthhzb")}, {QStringLiteral("采购退货明细表"), QStringLiteral("cgthmxb")},
          {QStringLiteral("生产入库待审核"), QStringLiteral("scrkdsh")}, {QStringLiteral("生产入库单据表"), QStringLiteral("scrkdjb")},
          {QStringLiteral("生产入库汇总表"), QStringLiteral("scrkhzb")}, {QStringLiteral("生产入库明细表"), QStringLiteral("scrkmxb")},
          {QStringLiteral("生产退库待审核"), QStringLiteral("sctkdsh")}, {QStringLiteral("生产退库单据表"), QStringLiteral("sctkdjb")},
          {QStringLiteral("生产退库汇总表"), QStringLiteral("sctkhzb")}, {QStringLiteral("生产退库明细表"), QStringLiteral("sctkmxb")},
          {QStringLiteral("入库统计表"), QStringLiteral("rktjb")}, {QStringLiteral("退货统计表"), QStringLiteral("thtjb")}}},
        {QStringLiteral("出库管理类"),
         {{QStringLiteral("部门领用待审核"), QStringLiteral("bmlydsh")}, {QStringLiteral("部门领用单据表"), QStringLiteral("bmlydjb")},
          {QStringLiteral("部门领用汇总表"), QStringLiteral("bmlyhzb")}, {QStringLiteral("部门领用明细表"), QStringLiteral("bmlymxb")},
          {QStringLiteral("部门退回待审核"), QStringLiteral("bmthdsh")}, {QStringLiteral("部门退回单据表"), QStringLiteral("bmthdjb")},
          {QStringLiteral("部门退回汇总表"), QStringLiteral("bmthhzb")}, {QStringLiteral("部门退回明细表"), QStringLiteral("bmthmxb")},
          {QStringLiteral("出库统计表"), QStringLiteral("cktjb")}, {QStringLiteral("退库统计表"), QStringLiteral("tktjb")},
          {QStringLiteral("部门领用综合表"), QStringLiteral("bmlyzhb")}}},
        {QStringLiteral("库存管理类"),
         {{QStringLiteral("库存盘点待审核"), QStringLiteral("kcpddsh")}, {QStringLiteral("库存盘点单据表"), QStringLiteral("kcpddjb")},
          {QStringLiteral("库存盘点明细表"), QStringLiteral("kcpdmxb")}, {QStringLiteral("库存报警表"), QStringLiteral("kcbjb")},
          {QStringLiteral("库存查询表"), QStringLiteral("kccx")}, {QStringLiteral("库存盘点单"), QStringLiteral("kcpdd")},
          {QStringLiteral("库存调拨单"), QStringLiteral("kcdbd")}, {QStringLiteral("库存调拨待审核"), QStringLiteral("kcdbdsh")},
          {QStringLiteral("库存调拨单据表"), QStringLiteral("kcdbdjb")}, {QStringLiteral("库存调拨汇总表"), QStringLiteral("kcdbhzb")},
          {QStringLiteral("库存调拨明细表"), QStringLiteral("kcdbmxb")}, {QStringLiteral("商品报损报溢单"), QStringLiteral("bsby")}}},
        {QStringLiteral("统计报表类"),
         {{QStringLiteral("进销存明细表"), QStringLiteral("jxcmxb")}, {QStringLiteral("进销存汇总表"), QStringLiteral("jxchzb")},
          {QStringLiteral("收货对账单"), QStringLiteral("shdzd")}, {QStringLiteral("发货对账单"), QStringLiteral("fhdzd")}}},
        {QStringLiteral("系统设置类"),
         {{QStringLiteral("商品信息表"), QStringLiteral("spxx")}, {QStringLiteral("供货商信息表"), QStringLiteral("ghsxx")},
          {QStringLiteral("客户信息表"), QStringLiteral("khxx")}, {QStringLiteral("仓库信息表"), QStringLiteral("ckxxb")},
          {QStringLiteral("员工信息表"), QStringLiteral("ygxxb")}}},
    };
    return groups;
}

QString templateFile(const QString &base) { return ProgramFolder::file(QStringLiteral("report/") + base + QStringLiteral(".html")); }

LoadedTemplate loadTemplate(const QString &base)
{
    const QString path = templateFile(base);
    QFile f(path);
    if (!f.exists())
        return {QString(), QStringLiteral("报表模板文件不存在：") + QDir::toNativeSeparators(path) +
                               QStringLiteral("\n将打开一个空白模板，保存后即生成该文件。")};
    if (!f.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("报表模板文件无法读取：") + QDir::toNativeSeparators(path) + QStringLiteral("，") +
                               f.errorString()};
    return {QString::fromUtf8(f.readAll()), QString()};
}

QString saveTemplate(const QString &base, const QString &text)
{
    const QString path = templateFile(base);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed over the old file: a print never reads
    // half a template.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return QStringLiteral("报表模板保存失败：") + QDir::toNativeSeparators(path) + QStringLiteral("，") + f.errorString();
    return QString();
}

namespace {

const DocumentKind *kindOfTemplate(const QString &base)
{
    for (const DocumentKind &k : documentKinds())
        if (base == QLatin1String(k.docTemplate))
            return &k;
    return nullptr;
}

// The master lists and the statements of their rows.
QString masterListSql(const QString &base)
{
    static const QHash<QString, QString> lists = {
        {QStringLiteral("spxx"), QStringLiteral("select a.*,b.gc_name from jxc_goods a left join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                                                "order by a.g_sn")},
        {QStringLiteral("ghsxx"), QStringLiteral("select * from jxc_ghsxx order by id")},
        {QStringLiteral("khxx"), QStringLiteral("select * from jxc_khxx order by id")},
        {QStringLiteral("ckxxb"), QStringLiteral("select * from jxc_ckxx order by id")},
        {QStringLiteral("ygxxb"), QStringLiteral("select * from jxc_user order by id")},
        // The labels: one of each goods item that has a barcode, with the
        // columns the label screen prints.
        {QStringLiteral("txm"), QStringLiteral("select id,g_sptm as tm_code,g_sn,g_name,g_sptm,dw_name,gg_name,color_name,g_sj "
                                               "from jxc_goods where coalesce(trim(g_sptm),'')<>'' order by g_sn limit 100")},
    };
    return lists.value(base);
}

}  // namespace

PreviewData previewData(const QString &base)
{
    PreviewData d;
    const Runtime &r = runtime();
    d.variables.insert(QStringLiteral("comname"), r.companyName);
    d.variables.insert(QStringLiteral("comtele"), r.companyTele);
    d.variables.insert(QStringLiteral("comaddress"), r.companyAddress);
    d.variables.insert(QStringLiteral("company"), r.companyShortName);

    if (const DocumentKind *k = kindOfTemplate(base)) {
        QString sql = QStringLiteral("select gl_djh from ") + QLatin1String(k->header);
        if (k->sharedFlag)
            sql += QStringLiteral(" where ") + QLatin1String(k->sharedFlag) + QStringLiteral("=") + QString::number(k->sharedFlagValue);
        sql += QStringLiteral(" order by id desc limit 1");
        const QString number = getSqlValue(sql);
        if (number.isEmpty())
            return d;
        const PrintVariables v = setPrintVariables(number, QLatin1String(k->printWord));
        for (auto it = v.values.constBegin(); it != v.values.constEnd(); ++it)
            d.variables.insert(it.key().toLower(), it.value());
        if (k->printLines) {
            d.linesSql = QLatin1String(k->printLines);
            d.linesParams = {number};
        }
        d.source = QStringLiteral("单据 ") + number;
        return d;
    }
    const QString listSql = masterListSql(base);
    if (!listSql.isEmpty()) {
        d.linesSql = listSql;
        d.source = QStringLiteral("当前资料");
    }
    return d;
}

}  // namespace design
