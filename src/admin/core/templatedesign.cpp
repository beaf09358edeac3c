/*
 * Supplies the report designer with its button catalogue, the text of a template and data to
 * preview it with. A template is known throughout by its base name, which a button carries and
 * loadTemplate(), saveTemplate() and previewData() take. Captions and bases of document and list
 * templates come from their DocumentKind; the others are written out here. previewData() reads the
 * database for the variables but returns the lines as a statement for the caller to run.
 */
#include "templatedesign.h"

#include <QDir>
#include <QFile>

#include "datamodule.h"
#include "documentkind.h"
#include "printdata.h"
#include "runtime.h"
#include "userfolder.h"
#include "wholefile.h"

namespace design {

namespace {

// A template of no document kind: statistics, stock and master lists.
TemplateButton plain(const char *caption, const char *base)
{
    return {QString::fromUtf8(caption), QString::fromLatin1(base)};
}

// The document template of a kind, and its list templates.
TemplateButton documentOf(const char *prefix)
{
    const DocumentKind &k = documentKind(QLatin1String(prefix));
    return {kindText(k.templates.caption), QLatin1String(k.templates.document)};
}

// The buttons come in the order of the second argument, so a caller can leave some out: PD asks
// for three and gets no Summary button.
QList<TemplateButton> listsOf(const char *prefix,
                              std::initializer_list<ListTemplate> which = {ListTemplate::Pending, ListTemplate::Documents,
                                                                           ListTemplate::Summary, ListTemplate::Detail})
{
    const DocumentKind &k = documentKind(QLatin1String(prefix));
    QList<TemplateButton> buttons;
    for (ListTemplate t : which)
        buttons.append({listTemplateCaption(k, t), listTemplate(k, t)});
    return buttons;
}

}  // namespace

const QList<TemplateGroup> &templateGroups()
{
    using T = ListTemplate;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order here is the order of groups and buttons.
    static const QList<TemplateGroup> groups = {
        {QStringLiteral("表单类"),
         {documentOf("CJ"), documentOf("CT"), documentOf("SC"), documentOf("ST"), documentOf("LY"), documentOf("LT"),
          plain("商品销售单", "spxs"), plain("顾客退货单", "xsth")}},
        {QStringLiteral("入库管理类"),
         listsOf("CJ") + listsOf("CT") + listsOf("SC") + listsOf("ST") +
             QList<TemplateButton>{plain("入库统计表", "rktjb"), plain("退货统计表", "thtjb")}},
        {QStringLiteral("出库管理类"),
         listsOf("LY") + listsOf("LT") +
             QList<TemplateButton>{plain("出库统计表", "cktjb"), plain("退库统计表", "tktjb"),
                                   plain("部门领用综合表", "bmlyzhb"), plain("待审核销售单", "spxsdsh"),
                                   plain("商品销售据表", "spxsdjb"), plain("商品销售汇总表", "spxshzb"),
                                   plain("商品销售明细表", "spxsmxb"), plain("顾客退货待审核", "xsthdsh"),
                                   plain("顾客退货单据表", "xsthdjb"), plain("顾客退货汇总表", "xsthhzb"),
                                   plain("顾客退货明细表", "xsthmxb")}},
        {QStringLiteral("库存管理类"), listsOf("PD", {T::Pending, T::Documents, T::Detail}) +
                                           QList<TemplateButton>{plain("库存报警表", "kcbjb"), plain("库存查询表", "kccx"),
                                                                 documentOf("PD"), documentOf("DB")} +
                                           listsOf("DB") + QList<TemplateButton>{documentOf("BS")}},
        {QStringLiteral("统计报表类"),
         {plain("进销存明细表", "jxcmxb"), plain("进销存汇总表", "jxchzb"), plain("收货对账单", "shdzd"),
          plain("发货对账单", "fhdzd"), plain("发货成本单据表", "fhcbdjb"), plain("发货成本汇总表", "fhcbhzb"),
          plain("销售毛利单据表", "xsmldjb"), plain("销售毛利汇总表", "xsmlhzb")}},
        {QStringLiteral("往来账款类"),
         {plain("应收款登记表", "yskdjb"), plain("收款登记表", "skdjb"), plain("应收款汇总表", "yshzb"),
          plain("应付款登记表", "yfkdjb"), plain("付款登记表", "fkdjb"), plain("应付款汇总表", "yfkhzb"),
          plain("应收款明细表", "yskmxb"), plain("应付款明细表", "yfkmxb")}},
        {QStringLiteral("系统设置类"),
         {plain("商品信息表", "spxx"), plain("供货商信息表", "ghsxx"), plain("客户信息表", "khxx"),
          plain("仓库信息表", "ckxxb"), plain("员工信息表", "ygxxb")}},
    };
    return groups;
}

// Where saveTemplate() writes. loadTemplate() asks userOrShippedFile() for its path instead, so
// the file read can be a different one from the file saved.
QString templateFile(const QString &base)
{
    return UserFolder::file(QStringLiteral("report/") + base + QStringLiteral(".html"));
}

LoadedTemplate loadTemplate(const QString &base)
{
    const QString path = userOrShippedFile(QStringLiteral("report/") + base + QStringLiteral(".html"));
    QFile f(path);
    // Both failures return an empty text with a notice. After a good read the notice is empty,
    // which tells a template that really is blank from one that could not be loaded.
    if (!f.exists())
        return {QString(), QStringLiteral("报表模板文件不存在：") + QDir::toNativeSeparators(path) +
                               QStringLiteral("\n将打开一个空白模板，保存后即生成该文件。")};
    if (!f.open(QIODevice::ReadOnly))
        return {QString(), QStringLiteral("报表模板文件无法读取：") + QDir::toNativeSeparators(path) +
                               QStringLiteral("，") + f.errorString()};
    return {QString::fromUtf8(f.readAll()), QString()};
}

Outcome saveTemplate(const QString &base, const QString &text)
{
    const QString path = templateFile(base);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written aside and renamed over the old file: a print never reads
    // half a template.
    WholeFile f(path);
    // The chain stops at the first failure, so commit() is reached only after open() and write()
    // succeeded, and a failed write leaves the old template in place.
    if (!f.open() || f.device()->write(text.toUtf8()) < 0 || !f.commit())
        return Outcome::refused(QStringLiteral("报表模板保存失败：") + f.errorText());
    return Outcome::success();
}

namespace {

// Compares only with the document template of a kind, not with its list templates. On null
// previewData() goes on to the master lists.
const DocumentKind *kindOfTemplate(const QString &base)
{
    for (const DocumentKind &k : documentKinds())
        if (base == QLatin1String(k.templates.document))
            return &k;
    return nullptr;
}

// The master lists and the statements of their rows.
QString masterListSql(const QString &base)
{
    // Keyed by template base; for any other base value() gives an empty string, which
    // previewData() takes as no list. The left join keeps goods without a class, and the barcode
    // filter drops null as well as blank codes.
    static const QHash<QString, QString> lists = {
        {QStringLiteral("spxx"),
         QStringLiteral("select a.*,b.gc_name from jxc_goods a left join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                        "order by a.g_sn")},
        {QStringLiteral("ghsxx"), QStringLiteral("select * from jxc_ghsxx order by id")},
        {QStringLiteral("khxx"), QStringLiteral("select * from jxc_khxx order by id")},
        {QStringLiteral("ckxxb"), QStringLiteral("select * from jxc_ckxx order by id")},
        {QStringLiteral("ygxxb"), QStringLiteral("select * from jxc_user order by id")},
        // The labels: one of each goods item that has a barcode, with the
        // columns the label screen prints.
        {QStringLiteral("txm"),
         QStringLiteral("select id,g_sptm as tm_code,g_sn,g_name,g_sptm,dw_name,gg_name,color_name,g_sj "
                        "from jxc_goods where coalesce(trim(g_sptm),'')<>'' order by g_sn limit 100")},
    };
    return lists.value(base);
}

}  // namespace

PreviewData previewData(const QString &base)
{
    PreviewData d;
    const Runtime &r = runtime();
    // The firm's variables go in first: insert() replaces an equal key, so a header variable of
    // the same name added below wins.
    d.variables.insert(QStringLiteral("comname"), r.companyName);
    d.variables.insert(QStringLiteral("comtele"), r.companyTele);
    d.variables.insert(QStringLiteral("comaddress"), r.companyAddress);
    d.variables.insert(QStringLiteral("company"), r.companyShortName);

    if (const DocumentKind *k = kindOfTemplate(base)) {
        QString sql = QStringLiteral("select gl_djh from ") + QLatin1String(k->storage.header);
        // Kinds that share a header table are told apart by a flag column. Without this condition
        // the newest row could belong to another kind.
        if (k->storage.sharedFlag)
            sql += QStringLiteral(" where ") + QLatin1String(k->storage.sharedFlag) + QStringLiteral("=") +
                   QString::number(k->storage.sharedFlagValue);
        sql += QStringLiteral(" order by id desc limit 1");
        const QString number = getSqlValue(sql);
        // No document of the kind yet: the result holds only the firm's variables, with linesSql
        // and source empty.
        if (number.isEmpty())
            return d;
        const PrintVariables v = setPrintVariables(number, QLatin1String(k->words.print));
        for (auto it = v.values.constBegin(); it != v.values.constEnd(); ++it)
            d.variables.insert(it.key().toLower(), it.value());
        // The number is the one bound value, so a kind's lines statement needs exactly one
        // placeholder. A kind without such a statement still gets its header variables and source.
        if (!k->print.lines.isEmpty()) {
            d.linesSql = k->print.lines;
            d.linesParams = {number};
        }
        d.source = QStringLiteral("单据 ") + number;
        return d;
    }
    // The list statements have no placeholders, so linesParams stays empty. A base that matches
    // neither a kind nor a list returns with the firm's variables alone.
    const QString listSql = masterListSql(base);
    if (!listSql.isEmpty()) {
        d.linesSql = listSql;
        d.source = QStringLiteral("当前资料");
    }
    return d;
}

}  // namespace design
