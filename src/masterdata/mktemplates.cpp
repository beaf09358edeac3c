// Build tool: writes the Excel templates of the imports into the program
// folder's 模板文件, one workbook per import with the captions its first row
// must carry. The goods, supplier and customer captions are the import
// catalogue's (jxc_import of the shipped database), so a template always
// matches what the import maps; the purchase receipt's and the
// stocktaking's columns are read by position. Codes, barcodes and telephone
// numbers are text columns, so that leading zeros typed there stay. The
// captions of the columns a row cannot do without are red, as the import
// buttons' hint says.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <xlsxwriter.h>

namespace {

bool writeTemplate(const QString &path, const QStringList &captions, const QStringList &textCaptions,
                   const QStringList &required)
{
    QFile::remove(path);
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *head = workbook_add_format(book);
    format_set_bold(head);
    lxw_format *requiredHead = workbook_add_format(book);
    format_set_bold(requiredHead);
    format_set_font_color(requiredHead, LXW_COLOR_RED);
    lxw_format *text = workbook_add_format(book);
    format_set_num_format(text, "@");
    for (int c = 0; c < captions.size(); ++c) {
        const bool asText = textCaptions.contains(captions[c]);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 16, asText ? text : nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions[c].toUtf8().constData(),
                               required.contains(captions[c]) ? requiredHead : head);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: jxc-mktemplates <program folder>\n");
        return 2;
    }
    const QString folder = args.first();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("templates"));
    db.setDatabaseName(folder + QStringLiteral("/data/template/jxc.db"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        std::fprintf(stderr, "jxc-mktemplates: cannot open the shipped database\n");
        return 1;
    }
    auto captionsOf = [&db](const char *table) {
        QStringList captions;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select i_fieldname from jxc_import where i_tablename=? order by id"));
        q.addBindValue(QString::fromLatin1(table));
        q.exec();
        while (q.next())
            captions << q.value(0).toString();
        return captions;
    };
    const QString out = folder + QStringLiteral("/模板文件/");
    QDir().mkpath(out);
    const QStringList textColumns{QStringLiteral("商品编号"), QStringLiteral("商品条码"), QStringLiteral("联系电话")};
    const bool ok =
        writeTemplate(out + QStringLiteral("商品信息模板.xlsx"), captionsOf("jxc_goods"), textColumns,
                      {QStringLiteral("商品名称")}) &&
        writeTemplate(out + QStringLiteral("供货商模板.xlsx"), captionsOf("jxc_ghsxx"), textColumns,
                      {QStringLiteral("供货商名称")}) &&
        writeTemplate(out + QStringLiteral("客户模板.xlsx"), captionsOf("jxc_khxx"), textColumns,
                      {QStringLiteral("客户名称")}) &&
        writeTemplate(out + QStringLiteral("采购进货单模板.xlsx"),
                      {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                       QStringLiteral("备注")},
                      textColumns, {QStringLiteral("商品编号"), QStringLiteral("数量")}) &&
        writeTemplate(out + QStringLiteral("配料模板.xlsx"), {QStringLiteral("商品编号"), QStringLiteral("数量")},
                      textColumns, {QStringLiteral("商品编号"), QStringLiteral("数量")})
        // The transfer's columns are read by position; the fifth is not read.
        && writeTemplate(out + QStringLiteral("库存调拨单模板.xlsx"),
                         {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                          QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("数量")},
                         textColumns, {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量")})
        // The sale import reads the code, the name, the price, the rate and the quantity.
        && writeTemplate(out + QStringLiteral("商品销售单模板.xlsx"),
                         {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                          QStringLiteral("规格型号"), QStringLiteral("颜色"), QStringLiteral("单价"),
                          QStringLiteral("打折率"), QStringLiteral("数量")},
                         textColumns, {QStringLiteral("商品编号"), QStringLiteral("单价"), QStringLiteral("数量")})
        // The stocktaking import reads the counted quantity first, then the code.
        && writeTemplate(out + QStringLiteral("库存盘点模板.xlsx"), {QStringLiteral("数量"), QStringLiteral("商品编号")},
                         textColumns, {QStringLiteral("数量"), QStringLiteral("商品编号")});
    if (!ok) {
        std::fprintf(stderr, "jxc-mktemplates: cannot write the templates\n");
        return 1;
    }
    return 0;
}
