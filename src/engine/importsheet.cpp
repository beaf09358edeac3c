#include "importsheet.h"

namespace {

// Captions are matched as the mapping matches them: blanks around them and
// the case of letters do not count.
bool sameCaption(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasCaption(const QStringList &cells, const QString &caption)
{
    for (const QString &c : cells)
        if (sameCaption(c, caption))
            return true;
    return false;
}

bool hasCaption(const TextRow &row, const QString &caption)
{
    for (const TextRow::Cell &c : row.cells())
        if (sameCaption(c.text, caption))
            return true;
    return false;
}

// A title above the captions is a row or a few: the captions are looked for
// in the first rows only.
constexpr int kCaptionSearchRows = 20;

// The workbook row further down that carries the caption, 0 when none.
int lowerRowOf(const ImportSheet &sheet, const QString &caption)
{
    for (int r = 0; r < qMin(sheet.rowCount(), kCaptionSearchRows); ++r)
        if (hasCaption(sheet.rows[r], caption))
            return sheet.rowNumber(r);
    return 0;
}

QString refusal(const ImportSheet &sheet, const QString &caption, int lowerRow)
{
    const QString head =
        QStringLiteral("工作表第%1行的列标题中没有“%2”，不能进行导入操作！\r\n\r\n").arg(sheet.captionRow).arg(caption);
    if (lowerRow > 0)
        return head +
               QStringLiteral("“%1”在第%2行：请删除它上面的行（例如合并单元格的表头），使列标题位于第一行后再导入。")
                   .arg(caption)
                   .arg(lowerRow);
    return head + QStringLiteral("请按软件提供的Excel模板，在第一行写上各列的标题后再导入。");
}

}  // namespace

QString ImportSheet::uncomputedCell(int row, const QList<int> &columns) const
{
    if (uncomputed.isEmpty())
        return {};
    for (int c : columns)
        if (const auto it = uncomputed.constFind({row, c}); it != uncomputed.cend())
            return it.value();
    return {};
}

QString tooManyLinesText(const ImportSheet &sheet)
{
    return tooManyRowsText(sheet, kMaxDocumentLines, QStringLiteral("一张单据最多只能有%1行商品"),
                           QStringLiteral("请把数据分到几个工作簿中，分几张单据导入。"));
}

QString tooManyRowsText(const ImportSheet &sheet, int limit, const QString &rule, const QString &advice)
{
    if (sheet.rowCount() <= limit && !sheet.beyondRowLimit)
        return {};
    QString text = QStringLiteral("工作表中的数据超过了%1行，").arg(limit) + rule.arg(limit) +
                   QStringLiteral("，不能导入！\r\n\r\n");
    // The file's own record of its size may count rows left empty below
    // the table (formatted, or emptied without being deleted).
    if (sheet.declaredLastRow > 0)
        text += QStringLiteral("工作表记录的范围到第%1行：如果其中多是空行，请在Excel中删除这些空行后保存，再导入；否则")
                    .arg(sheet.declaredLastRow);
    return text + advice;
}

QString uncomputedCellText(const QString &reference)
{
    return QStringLiteral("单元格%1是公式，但文件中没有它的计算结果：请先在Excel中打开并保存该文件，再导入。").arg(reference);
}

QString missingCaptionText(const ImportSheet &sheet, const QString &caption)
{
    if (hasCaption(sheet.captions, caption))
        return {};
    return refusal(sheet, caption, lowerRowOf(sheet, caption));
}

QString displacedCaptionsText(const ImportSheet &sheet, const QStringList &templateCaptions)
{
    for (const QString &caption : templateCaptions)
        if (hasCaption(sheet.captions, caption))
            return {};
    for (const QString &caption : templateCaptions)
        if (const int lower = lowerRowOf(sheet, caption); lower > 0)
            return refusal(sheet, caption, lower);
    return {};
}

Outcome documentSheetCheck(const ImportSheet &sheet, const QStringList &templateCaptions)
{
    if (const QString tooMany = tooManyLinesText(sheet); !tooMany.isEmpty())
        return Outcome::refused(tooMany);
    return Outcome::refusedIf(displacedCaptionsText(sheet, templateCaptions));
}
