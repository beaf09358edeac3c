/*
 * Builds the HTML templates of printed documents and plain lists from a short description of each
 * one's fields, columns, totals and signatures. A Layout comes from documentLayout(), which picks
 * one by report name through build(), or from listLayout(), which makes one from a title and
 * column names. It may pass through withoutFigures(), which drops what prints given names, and
 * templateText() then turns it into text. Values stay as bracketed placeholders such as [gl_djh]
 * all the way through. The two figure lookups read the same layouts, so the kind of a number is
 * stated once, beside its column or amount.
 */
#include "reportlayouts.h"

#include <QRegularExpression>
#include <algorithm>

namespace report {
namespace {

// Discount rates, in the four decimals the sale screen shows them in;
// quantities, prices and amounts print in the formats of the screens,
// which the program hands over with the lines.
const QString kRate = QStringLiteral("0.0000");

// The value is a placeholder, an expression such as [sum(th_zje)], or empty where the paper leaves
// room for a signature.
LayoutField field(const QString &label, const QString &value, bool wide = false) { return {label, value, wide}; }

// An amount variable beside its label.
LayoutField amount(const QString &label, const QString &variable)
{
    // The value has to stay one bare name in brackets: documentSummaryFigures() cuts off the first
    // and last character to get the name back.
    return {label, QStringLiteral("[%1]").arg(variable), false, Figure::Amount};
}

// The width is a percentage of the table, and 0 leaves it to the layout. A format does two things
// in templateText(): it is appended to the placeholder, and it aligns the cell to the right.
LayoutColumn column(const QString &caption, const QString &name, int width, const QString &format = QString(),
                    bool total = false)
{
    return {caption, name, format, total, width};
}

LayoutColumn figure(const QString &caption, const QString &name, int width, Figure kind, bool total = false)
{
    // The format stays empty, so the placeholder carries none. The true marks the column as a
    // number, which keeps it aligned to the right without a format.
    return {caption, name, QString(), total, width, true, kind};
}

// Row number and the goods columns every document line shows.
QList<LayoutColumn> goodsColumns(int nameWidth)
{
    // The widths without the name come to 5 + 12 + 11 + 6 = 34, so a caller shares out 66 between
    // nameWidth and its own columns. The order matters too: build() changes the widths of columns
    // 1 and 3 by position.
    return {column("序号", "rowno", 5), column("商品编号", "g_sn", 12), column("商品名称", "g_name", nameWidth),
            column("规格型号", "gg_name", 11), column("单位", "dw_name", 6)};
}

// Quantity, price and amount of a line, and the line note.
QList<LayoutColumn> withAmounts(const QString &qty, const QString &price, const QString &amount,
                                const QString &note = QStringLiteral("t_ph"))
{
    // With 22 for the name the goods take 56, and the four columns below add 9 + 10 + 12 + 13 =
    // 44, which makes 100.
    QList<LayoutColumn> c = goodsColumns(22);
    c << figure("数量", qty, 9, Figure::Quantity, true) << figure("单价", price, 10, Figure::Price)
      << figure("金额", amount, 12, Figure::Amount, true) << column("备注", note, 13);
    return c;
}

QList<LayoutField> supplierFields()
{
    // Six narrow pairs fill two rows, the wide address takes the third, and the last two start a
    // fourth that appendFieldTable() pads with one empty pair.
    return {field("单号：", "[gl_djh]"),           field("日期：", "[jhDate]"),   field("仓库：", "[ckName]"),
            field("供货商：", "[ghsName]"),        field("联系人：", "[ghsLxr]"), field("电话：", "[ghsTele]"),
            field("地址：", "[ghsAddress]", true), field("经办人：", "[uName]"),  field("备注：", "[Note]")};
}

QList<LayoutField> customerFields()
{
    // The nine narrow pairs come first and fill three whole rows, so neither wide pair cuts a row
    // short.
    return {field("单号：", "[gl_djh]"),          field("日期：", "[jhDate]"),     field("仓库：", "[ckName]"),
            field("客户编号：", "[khBh]"),        field("客户名称：", "[khName]"), field("联系人：", "[khLxr]"),
            field("电话：", "[khTele]"),          field("经办人：", "[uName]"),    field("客户备注：", "[khNote]"),
            field("地址：", "[khAddress]", true), field("备注：", "[Note]", true)};
}

// Production, rework, requisition and department return: department and
// warehouse, valued at cost.
Layout departmentDocument(const QString &title, const QString &department, const QString &prefix,
                          QList<LayoutField> signatures)
{
    Layout l;
    l.name = l.title = title;
    l.fields = {field("单号：", "[gl_djh]"),   field("日期：", "[jhDate]"),  field("仓库：", "[ckName]"),
                field(department, "[deName]"), field("经办人：", "[uName]"), field("备注：", "[Note]")};
    // The prefix makes the names of the line values: "sc" gives sc_sl, sc_dj and sc_zje. The
    // summary below sums the same _zje name, so its figure, its words and the total row all come
    // from the lines.
    l.columns = withAmounts(prefix + "_sl", prefix + "_dj", prefix + "_zje");
    l.summary = {field("金额合计：", "[sum(" + prefix + "_zje)]"),
                 field("金额大写：", "[capital(sum(" + prefix + "_zje))]", true)};
    l.signatures = std::move(signatures);
    return l;
}

// Compares names in lower case only; documentLayout() lowers them first. A name that matches no
// branch gets a Layout to which nothing was added, not an error.
Layout build(const QString &name)
{
    Layout l;
    if (name == QLatin1String("cgjh") || name == QLatin1String("cgth")) {
        const bool receipt = name == QLatin1String("cgjh");
        l.name = l.title = receipt ? QStringLiteral("采购入库单") : QStringLiteral("采购退货单");
        l.firmContacts = true;
        l.fields = supplierFields();
        if (receipt) {
            l.columns = withAmounts("jh_sl", "jh_dj", "jh_zje");
            // Figures and words are separate variables here: xxyf and xxsf print as numbers, yf
            // and sf as the wording. Hiding an amount through withoutFigures() therefore takes
            // both names.
            l.summary = {amount("应付金额：", "xxyf"), amount("实付金额：", "xxsf"), amount("优惠金额：", "xxyh"),
                         field("应付金额大写：", "[yf]", true), field("实付金额大写：", "[sf]", true)};
            l.signatures = {field("审核：", "[checker]"), field("经办人：", "[uName]"), field("仓库验收：", ""),
                            field("供货商签字：", "")};
        } else {
            l.columns = withAmounts("th_sl", "th_dj", "th_zje");
            l.summary = {field("退货金额：", "[sum(th_zje)]"), field("应退金额大写：", "[yf]", true),
                         field("实退金额大写：", "[sf]", true)};
            l.signatures = {field("经办人：", "[uName]"), field("仓库发货：", ""), field("供货商签字：", "")};
        }
        return l;
    }
    if (name == QLatin1String("spxs") || name == QLatin1String("xsth")) {
        const bool sale = name == QLatin1String("spxs");
        l.name = l.title = sale ? QStringLiteral("商品销售单") : QStringLiteral("顾客退货单");
        l.firmContacts = true;
        l.fields = customerFields();
        l.columns = goodsColumns(18);
        // The number and the specification give up one each, so the goods take 5 + 11 + 18 + 10 +
        // 6 = 50. The six columns of a sale need the other half: 8 + 8 + 6 + 8 + 10 + 10.
        l.columns[1].width = 11;
        l.columns[3].width = 10;
        if (sale) {
            l.columns << figure("数量", "ls_sl", 8, Figure::Quantity, true) << figure("单价", "ls_dj", 8, Figure::Price)
                      << column("折扣", "ls_dzl", 6, kRate) << figure("折后价", "sj", 8, Figure::Price)
                      << figure("金额", "ls_zje", 10, Figure::Amount, true) << column("备注", "t_ph", 10);
            // The empty pair takes the third place of the second row, after the two debts.
            // withoutFigures() knows of it and clears the summary when nothing else is left.
            l.summary = {amount("应收金额：", "xxyf"),          amount("实收金额：", "xxsf"),
                         amount("优惠金额：", "xxyh"),          amount("上次欠款：", "khqk"),
                         amount("累计欠款：", "ljqkje"),        field("", ""),
                         field("应收金额大写：", "[yf]", true), field("实收金额大写：", "[sf]", true)};
            l.signatures = {field("审核：", "[checker]"), field("经办人：", "[uName]"), field("客户签收：", "")};
        } else {
            l.columns << figure("数量", "th_sl", 9, Figure::Quantity, true) << figure("单价", "th_dj", 9, Figure::Price)
                      << column("折扣", "th_dzl", 7, kRate) << figure("金额", "th_zje", 11, Figure::Amount, true)
                      << column("备注", "t_ph", 12);
            l.summary = {field("退货金额：", "[sum(th_zje)]"), amount("上次欠款：", "khqk"),
                         amount("累计欠款：", "ljqkje"), field("应退金额大写：", "[yf]", true),
                         field("实退金额大写：", "[sf]", true)};
            l.signatures = {field("经办人：", "[uName]"), field("仓库验收：", ""), field("客户签字：", "")};
        }
        return l;
    }
    if (name == QLatin1String("kcdbd")) {
        l.name = l.title = QStringLiteral("库存调拨单");
        l.fields = {field("单号：", "[gl_djh]"),    field("日期：", "[jhDate]"),   field("经办人：", "[uName]"),
                    field("调出仓库：", "[ckOut]"), field("调入仓库：", "[ckIn]"), field("备注：", "[Note]")};
        l.columns = withAmounts("db_sl", "db_dj", "db_zje");
        // Two amounts, each figure beside its own words: the lines as the
        // transfer valued them, and the goods at their preset sale prices.
        l.summary = {amount("调拨金额：", "dbje"), field("调拨金额大写：", "[dbjedx]", true),
                     amount("售价金额：", "sjje"), field("售价金额大写：", "[yf]", true)};
        l.signatures = {field("经办人：", "[uName]"), field("调出仓库签字：", ""), field("调入仓库签字：", "")};
        return l;
    }
    if (name == QLatin1String("kcpdd")) {
        l.name = l.title = QStringLiteral("库存盘点单");
        l.fields = {field("单号：", "[gl_djh]"), field("日期：", "[jhDate]"), field("备注：", "[Note]")};
        // The goods take 53 with this name width, and the five figures 9 + 9 + 9 + 9 + 11 = 47.
        l.columns = goodsColumns(19);
        l.columns << figure("账面数量", "kc_sl", 9, Figure::Quantity, true)
                  << figure("盘点数量", "pd_sl", 9, Figure::Quantity, true)
                  << figure("差异数量", "cysl", 9, Figure::Quantity, true) << figure("单价", "pd_dj", 9, Figure::Price)
                  << figure("差异金额", "pd_zje", 11, Figure::Amount, true);
        l.summary = {field("差异金额：", "[sum(pd_zje)]"), field("差异金额大写：", "[capital(sum(pd_zje))]", true)};
        l.signatures = {field("盘点人：", ""), field("复核人：", ""), field("仓库负责人：", "")};
        return l;
    }
    // This and the next branch read the same sc_ values, and the two after them the same ly_
    // values. Within a pair only the title, the label of the department and the signatures differ.
    if (name == QLatin1String("scrkd"))
        return departmentDocument("生产入库单", "生产部门：", "sc",
                                  {field("经办人：", "[uName]"), field("交货人：", ""), field("仓库验收：", "")});
    if (name == QLatin1String("sctkd"))
        return departmentDocument("次品返工单", "返工部门：", "sc",
                                  {field("经办人：", "[uName]"), field("仓库发货：", ""), field("部门签收：", "")});
    if (name == QLatin1String("bmlyd"))
        return departmentDocument("部门领用单", "领用部门：", "ly",
                                  {field("经办人：", "[uName]"), field("领用人：", ""), field("仓库发货：", "")});
    if (name == QLatin1String("bmthd"))
        return departmentDocument("部门退回单", "退回部门：", "ly",
                                  {field("经办人：", "[uName]"), field("退回人：", ""), field("仓库验收：", "")});
    if (name == QLatin1String("bsby") || name == QLatin1String("bsby2")) {
        const bool withCost = name == QLatin1String("bsby");
        l.name = withCost ? QStringLiteral("商品报损报溢单") : QStringLiteral("商品报损报溢单（不含金额）");
        // The heading is itself a placeholder, filled in with the values of the document. The name
        // above is fixed text, since it also tells the two variants apart.
        l.title = QStringLiteral("[title]");
        l.fields = {field("单号：", "[gl_djh]"),  field("日期：", "[jhDate]"), field("仓库：", "[ckName]"),
                    field("经办人：", "[uName]"), field("制单：", "[aName]"),  field("备注：", "[dNote]")};
        if (withCost) {
            l.columns = withAmounts("sl", "dj", "zje", "dnote");
            l.summary = {field("金额合计：", "[sum(zje)]"), field("金额大写：", "[capital(sum(zje))]", true)};
        } else {
            // Without price and amount the name and the note take the room: 34 + 30 + 12 + 24 =
            // 100.
            l.columns = goodsColumns(30);
            l.columns << figure("数量", "sl", 12, Figure::Quantity, true) << column("备注", "dnote", 24);
        }
        l.signatures = {field("经办人：", "[uName]"), field("制单：", "[aName]"), field("审核：", "")};
        return l;
    }
    return l;
}

// Label and value pairs, three to a row; a wide pair takes a row of its own.
void appendFieldTable(QString &out, const QList<LayoutField> &fields)
{
    if (fields.isEmpty())
        return;
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n");
    int inRow = 0;
    // Pads an open row with empty pairs up to three, so that every row has six cells and the
    // columns line up. It does nothing when no row is open, so a wide pair after a full row, or
    // the call after the loop, adds no empty row.
    auto closeRow = [&] {
        if (inRow == 0)
            return;
        for (; inRow < 3; ++inRow)
            out += QStringLiteral("<td></td><td></td>");
        out += QStringLiteral("</tr>\n");
        inRow = 0;
    };
    for (const LayoutField &f : fields) {
        if (f.wide) {
            closeRow();
            out += QStringLiteral("<tr><td colspan=\"6\">%1%2</td></tr>\n").arg(f.label, f.value);
            continue;
        }
        if (inRow == 0)
            out += QStringLiteral("<tr>");
        // Both texts go into one arg() call, which replaces them in a single pass; chained calls
        // would also replace a %2 that came in with the label.
        out += QStringLiteral("<td width=\"13%\">%1</td><td width=\"20%\">%2</td>").arg(f.label, f.value);
        if (++inRow == 3)
            closeRow();
    }
    closeRow();
    out += QStringLiteral("</table>\n");
}

QString cellValue(const LayoutColumn &c)
{
    // Gives [jh_sl] for a column without a format and [ls_dzl:0.0000] for a discount rate.
    return c.format.isEmpty() ? QStringLiteral("[%1]").arg(c.field) : QStringLiteral("[%1:%2]").arg(c.field, c.format);
}

}  // namespace

QString templateText(const Layout &layout)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1</title>\n").arg(layout.name);
    out += QStringLiteral("<meta name=\"page-size\" content=\"%1\">\n").arg(layout.pageSize);
    out += QStringLiteral("<meta name=\"orientation\" content=\"%1\">\n").arg(layout.orientation);
    out += QStringLiteral("<meta name=\"margins\" content=\"%1\">\n").arg(layout.margins);
    out += QStringLiteral("<style>\n"
                          "body { font-size: 10pt; }\n"
                          "p { margin-top: 0; margin-bottom: 0; }\n"
                          ".firm { font-size: 16pt; font-weight: bold; }\n"
                          ".title { font-size: 14pt; font-weight: bold; }\n"
                          ".small { font-size: 8pt; }\n"
                          "td { vertical-align: bottom; }\n"
                          "th { font-weight: bold; background-color: #eeeeee; }\n"
                          "</style>\n</head>\n<body>\n");
    out += QStringLiteral("<!-- page-header -->\n<!-- /page-header -->\n");
    // The footer repeats the document number only if there are columns and the first field prints
    // gl_djh, so that field has to stay first in the document layouts. value(0) gives an empty
    // field when there are none, where at(0) would not be allowed. A list starts with its print
    // date and gets page numbers alone.
    out += QStringLiteral("<!-- page-footer -->\n<p class=\"small\" align=\"center\">%1第 [page] 页　共 [pages] 页</p>\n"
                          "<!-- /page-footer -->\n")
               .arg(layout.columns.isEmpty() || !layout.fields.value(0).value.contains(QLatin1String("gl_djh"))
                        ? QString()
                        : QStringLiteral("单号：[gl_djh]　　"));
    if (!layout.fields.isEmpty() || !layout.title.isEmpty()) {
        out += QStringLiteral("<p class=\"firm\" align=\"center\">[comName]</p>\n");
        out += QStringLiteral("<p class=\"title\" align=\"center\">%1</p>\n").arg(layout.title);
        if (layout.firmContacts)
            out += QStringLiteral("<p class=\"small\" align=\"center\">地址：[comAddress]　电话：[comTele]</p>\n");
        out += QStringLiteral("<p></p>\n");
    }
    appendFieldTable(out, layout.fields);

    if (!layout.columns.isEmpty()) {
        out += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                              "style=\"border-collapse: collapse; border-color: #000000;\">\n<thead>\n<tr>");
        // A width of 0 writes no width attribute at all, as in the columns of listLayout().
        for (const LayoutColumn &c : layout.columns)
            out += c.width > 0 ? QStringLiteral("<th width=\"%1%\">%2</th>").arg(c.width).arg(c.caption)
                               : QStringLiteral("<th>%1</th>").arg(c.caption);
        // The row between the markers is the pattern of one document line. The total row comes
        // after the closing marker, so that it is not part of the pattern.
        out += QStringLiteral("</tr>\n</thead>\n<!-- lines -->\n<tr>");
        for (const LayoutColumn &c : layout.columns) {
            // The number test comes first; the row number has neither a format nor the number
            // mark, so it reaches the second test and is centred.
            const QString align = !c.format.isEmpty() || c.number     ? QStringLiteral(" align=\"right\"")
                                  : c.field == QLatin1String("rowno") ? QStringLiteral(" align=\"center\"")
                                                                      : QString();
            out += QStringLiteral("<td%1>%2</td>").arg(align, cellValue(c));
        }
        out += QStringLiteral("</tr>\n<!-- /lines -->\n");

        // The total row: "合计" across the columns before the first total.
        qsizetype firstTotal = -1;
        for (qsizetype i = 0; i < layout.columns.size() && firstTotal < 0; ++i)
            if (layout.columns[i].total)
                firstTotal = i;
        out += QStringLiteral("<tr>");
        if (firstTotal < 0) {
            // No column is totalled, as in a list, so one cell across the whole table gives the
            // count of the lines.
            out += QStringLiteral("<td colspan=\"%1\">合计：[count()] 行</td>").arg(layout.columns.size());
        } else {
            if (firstTotal > 0)
                out += QStringLiteral("<td colspan=\"%1\" align=\"center\"><b>合计</b></td>").arg(firstTotal);
            // From the first total on each column gets its own cell, empty if it has no total, so
            // the sums stay under their columns. In a receipt the quantity is column 5: the
            // caption spans 0 to 4, then come the quantity's sum, an empty cell for the price, the
            // amount's sum and an empty cell for the note.
            for (qsizetype i = firstTotal; i < layout.columns.size(); ++i) {
                const LayoutColumn &c = layout.columns[i];
                const QString sum = c.format.isEmpty() ? QStringLiteral("sum(%1)").arg(c.field)
                                                       : QStringLiteral("sum(%1):%2").arg(c.field, c.format);
                out += c.total ? QStringLiteral("<td align=\"right\"><b>[%1]</b></td>").arg(sum)
                               : QStringLiteral("<td></td>");
            }
        }
        out += QStringLiteral("</tr>\n</table>\n");
    }

    if (!layout.summary.isEmpty()) {
        out += QStringLiteral("<p></p>\n");
        appendFieldTable(out, layout.summary);
    }
    if (!layout.signatures.isEmpty()) {
        out += QStringLiteral("<p></p>\n<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
        // Whole division: three signatures get 33 percent each, four get 25. The test for an empty
        // list above also keeps this from dividing by zero.
        const int width = int(100 / layout.signatures.size());
        for (const LayoutField &f : layout.signatures)
            out += QStringLiteral("<td width=\"%1%\">%2%3</td>").arg(width).arg(f.label, f.value);
        out += QStringLiteral("</tr>\n</table>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

// Kept by hand beside build(): a document added there has to be added here as well, in the same
// lower case.
QStringList documentReportNames()
{
    return {QStringLiteral("cgjh"),  QStringLiteral("cgth"),  QStringLiteral("spxs"),  QStringLiteral("xsth"),
            QStringLiteral("kcdbd"), QStringLiteral("kcpdd"), QStringLiteral("scrkd"), QStringLiteral("sctkd"),
            QStringLiteral("bmlyd"), QStringLiteral("bmthd"), QStringLiteral("bsby"),  QStringLiteral("bsby2")};
}

// Lowering the name here makes it match whatever its case, for the two figure lookups below too.
Layout documentLayout(const QString &name) { return build(name.toLower()); }

QHash<QString, Figure> documentFigures(const QString &name)
{
    QHash<QString, Figure> figures;
    // The loop holds a member of the returned Layout directly, which keeps that temporary alive
    // until the loop ends. Columns made by column(), such as the discount rate, are given no kind.
    for (const LayoutColumn &c : documentLayout(name).columns)
        if (c.figure != Figure::None)
            figures.insert(c.field, c.figure);
    return figures;
}

// Covers the amounts printed outside the table: for a sale xxyf, xxsf, xxyh, khqk and ljqkje. A
// sum over the lines is a plain field and is given no kind.
QHash<QString, Figure> documentSummaryFigures(const QString &name)
{
    const Layout l = documentLayout(name);
    QHash<QString, Figure> figures;
    // Strips the brackets, so [xxyf] is entered as xxyf.
    for (const LayoutField &f : l.fields + l.summary)
        if (f.figure != Figure::None)
            figures.insert(f.value.mid(1, f.value.size() - 2), f.figure);
    return figures;
}

// Works on its own copy and returns it. The names have to be in lower case, because the layout's
// names are lowered before the comparison while the list is taken as it is.
Layout withoutFigures(Layout layout, const QStringList &names)
{
    // Matches whole identifiers, so [capital(sum(sc_zje))] is tested as capital, sum and sc_zje,
    // and a hidden name is found inside an expression but not as part of a longer name.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    const auto printsAny = [&](const QString &text) {
        for (auto it = word.globalMatch(text); it.hasNext();)
            if (names.contains(it.next().captured().toLower()))
                return true;
        return false;
    };
    int freed = 0;
    // Runs from the end, so that a removal does not shift the columns still to be looked at. The
    // signed index lets an empty list start at -1 and skip the loop.
    for (qsizetype i = layout.columns.size() - 1; i >= 0; --i)
        if (names.contains(layout.columns.at(i).field.toLower())) {
            freed += layout.columns.at(i).width;
            layout.columns.removeAt(i);
        }
    // The name column takes the freed width, which keeps the sum of the widths. A receipt without
    // jh_dj and jh_zje frees 10 + 12 = 22, and the name grows from 22 to 44. A width of 0 stays
    // unset.
    for (LayoutColumn &c : layout.columns)
        if (c.field == QLatin1String("g_name") && c.width > 0)
            c.width += freed;
    const auto keep = [&](QList<LayoutField> &fields) {
        fields.removeIf([&](const LayoutField &f) { return printsAny(f.value); });
    };
    keep(layout.fields);
    keep(layout.summary);
    keep(layout.signatures);
    // A blank kept to align the amounts has nothing left to align.
    if (std::all_of(layout.summary.cbegin(), layout.summary.cend(),
                    [](const LayoutField &f) { return f.label.isEmpty() && f.value.isEmpty(); }))
        layout.summary.clear();
    return layout;
}

Layout listLayout(const QString &title, const QStringList &columns)
{
    Layout l;
    l.name = l.title = title;
    l.fields = {{QStringLiteral("打印日期："), QStringLiteral("[date]"), false}};
    // The name serves as both caption and placeholder. No column is totalled, so the table ends
    // with the count of its lines, and no width is set.
    for (const QString &c : columns)
        l.columns.append({c, c, QString(), false, 0});
    return l;
}

}  // namespace report
