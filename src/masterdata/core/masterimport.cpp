/*
 * Imports goods, suppliers or customers from a sheet in three steps that share the mapping and the
 * preview. setSheet matches captions to fields, and setTicked and setField adjust that mapping;
 * buildPreview then lists the rows that have a name, and run writes the selected ones in one
 * transaction. A refused row is marked failed and the others go on, whereas a cancel or an error
 * that leaves the loop puts the preview back as it was. The preview is not rebuilt when the
 * mapping changes, so buildPreview has to be called again after that.
 */
#include "masterimport.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include "actor.h"
#include "codes.h"
#include "datamodule.h"
#include "dberror.h"
#include "goodscodes.h"
#include "goodseditops.h"
#include "importnames.h"
#include "partnerops.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

const QString kImportedText = QStringLiteral("导入成功");

PartnerKind partnerKind(MasterImportTarget t)
{
    return t == MasterImportTarget::Supplier ? PartnerKind::Supplier : PartnerKind::Customer;
}

// What an import target is: its table in the catalogue, the field whose
// cell makes a row, and the word of the preview's caption.
struct TargetFacts {
    const char *table;
    const char *nameField;
    // Holds Chinese text in UTF-8, so it must be read with QString::fromUtf8; the two members
    // above are plain ASCII and go through QLatin1String.
    const char *previewWord;
};

const TargetFacts &facts(MasterImportTarget t)
{
    static const TargetFacts goods{"jxc_goods", "g_name", "商品资料"};
    static const TargetFacts supplier{"jxc_ghsxx", "ghs_name", "供货商资料"};
    static const TargetFacts customer{"jxc_khxx", "kh_name", "客户资料"};
    return t == MasterImportTarget::Goods ? goods : t == MasterImportTarget::Supplier ? supplier : customer;
}

QString nameField(MasterImportTarget t) { return QLatin1String(facts(t).nameField); }

}  // namespace

QString MasterImportSummary::message() const
{
    // A stopped run kept nothing, so its counts are not shown.
    if (stopped)
        return kImportCancelledText;
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(total)
        .arg(imported)
        .arg(failed)
        .arg(cancelled);
}

QString freeGoodsCode(const QString &code, const std::function<bool(const QString &)> &taken)
{
    QString candidate = code;
    // Counts upwards until a code is free and pads with zeros to the width it had: 00099 becomes
    // 00100, while 99 grows to 100. A taken code that is not a number cannot be counted on and
    // throws; a free one is returned unchanged, whatever it contains.
    while (taken(candidate)) {
        bool ok = false;
        const qlonglong n = candidate.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("商品编号") + candidate + QStringLiteral("不是数字，不能自动编号！"));
        candidate = QString::number(n + 1).rightJustified(int(candidate.size()), QLatin1Char('0'));
    }
    return candidate;
}

QString freeGoodsCode(const QString &code)
{
    return freeGoodsCode(code, [](const QString &c) { return goodsCodeTaken(c); });
}

MasterImport::MasterImport(MasterImportTarget target) : m_target(target) {}

QString MasterImport::table() const { return QLatin1String(facts(m_target).table); }

QList<QPair<QString, QString>> MasterImport::catalogue() const
{
    QList<QPair<QString, QString>> fields;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select i_fieldid,i_fieldname from jxc_import where i_tablename=? order by id"), {table()});
    while (q.next())
        fields.append({q.value(0).toString(), q.value(1).toString()});
    return fields;
}

QString MasterImport::fieldCaption(const QString &field) const
{
    for (const auto &[id, caption] : catalogue())
        if (id == field)
            return caption;
    return {};
}

QString MasterImport::tooManyRowsText(const ImportSheet &sheet) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::tooManyRowsText(sheet, kMaxMasterImportRows,
                             QStringLiteral("一次最多只能导入%1条") + QString::fromUtf8(facts(m_target).previewWord),
                             QStringLiteral("请把数据分到几个工作簿中，分几次导入。"));
}

void MasterImport::setSheet(const ImportSheet &sheet)
{
    m_sheet = sheet;
    m_hasSheet = true;
    m_mapping.clear();
    m_preview.clear();
    for (const QString &caption : sheet.captions) {
        const QString field = getImportFieldId(caption.trimmed(), table());
        // One entry is added per caption, matched or not, because the position in m_mapping serves
        // as the column number in the sheet. Leaving out an unknown caption would shift all
        // columns after it.
        m_mapping.append({caption, field, !field.isEmpty()});
    }
}

void MasterImport::setTicked(int column, bool ticked)
{
    if (column < 0 || column >= m_mapping.size())
        return;
    ImportMappingRow &m = m_mapping[column];
    m.ticked = ticked;
    // Unticking drops the field, so ticking again looks it up from the caption and a field chosen
    // by hand is lost. With an unknown caption the column stays ticked without a field and is not
    // read.
    if (!ticked)
        m.field.clear();
    else if (m.field.isEmpty())
        m.field = getImportFieldId(m.caption.trimmed(), table());
}

void MasterImport::setField(int column, const QString &field)
{
    if (column < 0 || column >= m_mapping.size())
        return;
    m_mapping[column].field = field;
    m_mapping[column].ticked = !field.isEmpty();
}

QString MasterImport::mappingCaption() const
{
    return QStringLiteral("请选择要导入的字段（共%1个字段）").arg(m_mapping.size());
}

int MasterImport::columnOf(const QString &field) const
{
    // Searched from the right, so when two ticked columns carry the same field the last one is
    // used.
    for (int c = int(m_mapping.size()) - 1; c >= 0; --c)
        if (m_mapping[c].ticked && m_mapping[c].field == field)
            return c;
    return -1;
}

QString MasterImport::missingNameText() const
{
    const QString field = nameField(m_target);
    if (columnOf(field) >= 0)
        return {};
    const QString caption = fieldCaption(field);
    const QString missing = missingCaptionText(m_sheet, caption);
    if (!missing.isEmpty())
        return missing;
    // The caption is there, its column not ticked.
    return QStringLiteral("没有选择导入“%1”列，不能进行导入操作！").arg(caption);
}

QString MasterImport::cellOf(int row, const QString &field) const { return m_sheet.cell(row, columnOf(field)); }

QString MasterImport::uncomputedOf(int row) const
{
    QList<int> read;
    // Only columns that are really imported count; an uncomputed cell in an unticked column does
    // not fail the row.
    for (int c = 0; c < m_mapping.size(); ++c)
        if (m_mapping[c].ticked && !m_mapping[c].field.isEmpty())
            read << c;
    const QString cell = m_sheet.uncomputedCell(row, read);
    return cell.isEmpty() ? QString() : kFailedPrefix + uncomputedCellText(cell);
}

void MasterImport::buildPreview(bool selectAll, const GoodsImportOptions &goods)
{
    m_preview.clear();
    const bool goodsTarget = m_target == MasterImportTarget::Goods;
    QString next;
    if (goodsTarget && goods.autoNumber)
        next = getNextGoodsSn(goods.classCid);
    for (int r = 0; r < m_sheet.rowCount(); ++r) {
        const QString name = cellOf(r, nameField(m_target));
        // A row without a name is left out, unless its name cell is empty because it was not
        // computed. That row stays in the preview so that the import can report it as failed.
        if (name.isEmpty() && m_sheet.uncomputedCell(r, {columnOf(nameField(m_target))}).isEmpty())
            continue;
        ImportPreviewRow p;
        // Skipped rows make preview and sheet positions differ, so each entry remembers its sheet
        // row for reading the cells later.
        p.sheetRow = r;
        p.selected = selectAll;
        if (goodsTarget) {
            if (goods.autoNumber) {
                p.code = freeGoodsCode(next);
                // The codes handed out so far are only in the preview, where freeGoodsCode cannot
                // find them, so the next search starts one above the last: after 00012 it starts
                // at 00013.
                next = QString::number(p.code.toLongLong() + 1).rightJustified(int(p.code.size()), QLatin1Char('0'));
            } else {
                p.code = goodsText(cellOf(r, QStringLiteral("g_sn")).trimmed());
            }
            p.text = QLatin1Char('[') + (p.code.isEmpty() ? QStringLiteral("------") : p.code) + QLatin1Char(']') +
                     goodsText(name.trimmed()).left(64);
        } else {
            p.text = name;
        }
        m_preview.append(p);
    }
}

void MasterImport::selectAll(bool selected)
{
    for (ImportPreviewRow &p : m_preview)
        p.selected = selected;
}

QString MasterImport::previewCaption() const
{
    return QStringLiteral("选择要导入的 ") + QString::fromUtf8(facts(m_target).previewWord) +
           QStringLiteral("（共%1条记录）").arg(m_preview.size());
}

MasterImportSummary MasterImport::run(const GoodsImportOptions &goods, const WorkProgress &progress)
{
    MasterImportSummary s;
    QList<int> rows;  // the preview rows to write
    for (int i = 0; i < m_preview.size(); ++i) {
        // Rows imported by an earlier run are left out of the counts as well, while failed ones
        // are tried again. With 10 rows, 3 of them imported and 2 not selected, total is 7,
        // cancelled is 2 and 5 are written.
        if (m_preview[i].state == ImportRowState::Imported)
            continue;
        ++s.total;
        if (m_preview[i].selected)
            rows << i;
        else
            ++s.cancelled;
    }
    if (rows.isEmpty())
        return s;

    // Carries a cancel out of the loop past tx.commit(), so the transaction ends uncommitted.
    struct Stopped {};
    // Rows are marked as imported before the commit, so this copy is needed to take the marks back
    // when the transaction fails or is cancelled.
    const QList<ImportPreviewRow> before = m_preview;
    try {
        Transaction tx;
        int done = 0;
        // Called once for each row in rows with its preview index; an empty refusal means success.
        const RowEnd ended = [&](int index, const QString &refusal) {
            ImportPreviewRow &p = m_preview[index];
            if (refusal.isEmpty()) {
                p.state = ImportRowState::Imported;
                p.status = kImportedText;
                ++s.imported;
            } else {
                p.state = ImportRowState::Failed;
                p.status = refusal;
                ++s.failed;
            }
            // Progress is asked before the commit, so a cancel at the last row still undoes the
            // whole run.
            if (progress && !progress(++done, int(rows.size())))
                throw Stopped();
        };
        if (m_target == MasterImportTarget::Goods && m_writing.inSets) {
            importGoodsInSets(rows, goods, ended);
        } else {
            // One object serves all rows, so each list is read once and a name added by one kept
            // row is known to the next.
            NameLists lists;
            for (int i : rows)
                ended(i, importRowAlone(m_preview[i], goods, lists));
        }
        tx.commit();
    } catch (const Stopped &) {
        m_preview = before;
        MasterImportSummary stopped;
        stopped.stopped = true;
        return stopped;
    } catch (...) {
        m_preview = before;
        throw;
    }
    return s;
}

QString MasterImport::importRowAlone(ImportPreviewRow &p, const GoodsImportOptions &o, NameLists &lists)
{
    QString refusal = uncomputedOf(p.sheetRow);
    if (!refusal.isEmpty())
        return refusal;
    try {
        // Gives the row its own part of the transaction, so a failure takes back this row alone,
        // with any list names it added. The names become known to later rows only after release
        // has succeeded.
        Savepoint part;
        refusal = m_target == MasterImportTarget::Goods ? importGoods(p, o, lists) : importPartner(p, lists);
        if (refusal.isEmpty()) {
            part.release();
            lists.keepRow();
        }
    } catch (const ConnectionLostError &) {
        throw;  // no later row could be written either
    } catch (const DbError &e) {
        refusal = kFailedPrefix + e.message();
    }
    if (!refusal.isEmpty())
        lists.dropRow();
    return refusal;
}

QString MasterImport::importPartner(const ImportPreviewRow &p, NameLists &lists)
{
    const PartnerKind kind = partnerKind(m_target);
    const bool supplier = kind == PartnerKind::Supplier;
    const QString prefix = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    const QString noun = supplier ? QStringLiteral("供货商") : QStringLiteral("客户");
    // Blanks are trimmed before the cut, so leading ones do not use up the allowed length.
    auto cell = [&](const char *suffix, int length) {
        return cellOf(p.sheetRow, prefix + QLatin1String(suffix)).trimmed().left(length);
    };
    PartnerInput in;
    in.name = cell("name", 64);
    if (in.name.isEmpty())
        return kFailedPrefix + noun + QStringLiteral("名称不能为空!");
    in.contact = cell("lxr", 16);
    in.telephone = cell("tele", 32);
    in.address = cell("address", 64);
    in.note = cell("note", 200);
    in.zone = cellOf(p.sheetRow, QStringLiteral("z_name")).trimmed().left(16);
    const QString group = safeText2(
        cellOf(p.sheetRow, supplier ? QStringLiteral("gt_name") : QStringLiteral("kt_name")).trimmed().left(16));

    Transaction tx;
    // The name is compared in the form storedPartnerInput gives it, not as it stands in the cell.
    if (partnerNameTaken(kind, storedPartnerInput(in).name))
        return kFailedPrefix + noun + QStringLiteral("已经存在!");
    if (supplier) {
        in.group = group;
        // A supplier type that is not in the list yet is added with the row; an empty one adds
        // nothing.
        lists.ensure(kSupplierTypes, group);
    } else {
        // Price levels are fixed: an unknown level is the retail level.
        const QString level = group.isEmpty()
                                  ? QString()
                                  : getSqlValue(QStringLiteral("select kt_sn from jxc_khtype where kt_name=?"), {group});
        // The customer gets the level's code and name as a pair: when the lookup finds nothing,
        // both are taken from the retail level and the text in the cell is dropped.
        in.group = level.isEmpty() ? kRetailLevelSn : level;
        in.groupName = level.isEmpty()
                           ? getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {kRetailLevelSn})
                           : group;
    }
    addPartner(kind, in, Decimal(), sessionActor());
    tx.commit();
    return {};
}
