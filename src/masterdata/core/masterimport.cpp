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
#include "partnerops.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

const QString kImportedText = QStringLiteral("导入成功");
const QString kFailedPrefix = QStringLiteral("导入失败,");
const QString kDefaultShelfName = QStringLiteral("默认货架");

// Apostrophes in goods codes and names are stored as "‘", as everywhere
// goods are entered.
QString goodsText(const QString &text)
{
    return QString(text).replace(QLatin1Char('\''), QChar(0x2018));
}

// A small list of names (units, sizes, colours, shelves, supplier types)
// that imported rows name: its table, its columns and the values of its
// further columns for a name added.
struct NameList {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QStringList extraColumns = {};
    QVariantList extraValues = {};
};

const NameList kUnits{QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name")};
const NameList kSizes{QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), QStringLiteral("gg_name")};
const NameList kColours{QStringLiteral("jxc_color"), QStringLiteral("color_sn"), QStringLiteral("color_name")};
const NameList kShelves{QStringLiteral("jxc_hjxx"), QStringLiteral("hj_sn"), QStringLiteral("hj_name"),
                        {QStringLiteral("hj_wz"), QStringLiteral("hj_flag")},
                        {QStringLiteral("默认位置"), QStringLiteral("0")}};
const NameList kSupplierTypes{QStringLiteral("jxc_ghstype"), QStringLiteral("gt_sn"), QStringLiteral("gt_name"),
                              {QStringLiteral("gt_default")}, {0}};

PartnerKind partnerKind(MasterImportTarget t)
{
    return t == MasterImportTarget::Supplier ? PartnerKind::Supplier : PartnerKind::Customer;
}

// What an import target is: its table in the catalogue, the field whose
// cell makes a row, and the word of the preview's caption.
struct TargetFacts {
    const char *table;
    const char *nameField;
    const char *previewWord;
};

const TargetFacts &facts(MasterImportTarget t)
{
    static const TargetFacts goods{"jxc_goods", "g_name", "商品资料"};
    static const TargetFacts supplier{"jxc_ghsxx", "ghs_name", "供货商资料"};
    static const TargetFacts customer{"jxc_khxx", "kh_name", "客户资料"};
    return t == MasterImportTarget::Goods ? goods : t == MasterImportTarget::Supplier ? supplier : customer;
}

QString nameField(MasterImportTarget t)
{
    return QLatin1String(facts(t).nameField);
}

}  // namespace

// The names of the small lists during a run, read once per list: a row
// adds the names the list lacks (under the next code, in the row's part of
// the transaction), and the rows after it know them once the row is kept.
class MasterImport::NameLists {
public:
    void ensure(const NameList &list, const QString &name)
    {
        if (name.isEmpty())
            return;
        QSet<QString> &known = names(list);
        if (known.contains(name) || m_rowAdded.contains({list.table, name}))
            return;
        QStringList columns{list.codeColumn, list.nameColumn};
        columns += list.extraColumns;
        QVariantList values{getNextSn(list.table, list.codeColumn), name};
        values += list.extraValues;
        execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(list.table, columns.join(QLatin1Char(',')),
                         QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
        m_rowAdded.insert({list.table, name});
    }
    // The row was kept: its names are in the lists.
    void keepRow()
    {
        for (const auto &[table, name] : std::as_const(m_rowAdded))
            m_names[table].insert(name);
        m_rowAdded.clear();
    }
    // The row was undone, its names with it.
    void dropRow() { m_rowAdded.clear(); }

private:
    QSet<QString> &names(const NameList &list)
    {
        auto it = m_names.find(list.table);
        if (it == m_names.end()) {
            const QStringList stored =
                getSqlColumn(QStringLiteral("select %1 from %2").arg(list.nameColumn, list.table));
            it = m_names.insert(list.table, QSet<QString>(stored.begin(), stored.end()));
        }
        return it.value();
    }

    QHash<QString, QSet<QString>> m_names;  // table -> names
    QSet<QPair<QString, QString>> m_rowAdded;
};

QString MasterImportSummary::message() const
{
    if (stopped)
        return kImportCancelledText;
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(total)
        .arg(imported)
        .arg(failed)
        .arg(cancelled);
}

QString freeGoodsCode(const QString &code)
{
    QString candidate = code;
    while (goodsCodeTaken(candidate)) {
        bool ok = false;
        const qlonglong n = candidate.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("商品编号") + candidate + QStringLiteral("不是数字，不能自动编号！"));
        candidate = QString::number(n + 1).rightJustified(int(candidate.size()), QLatin1Char('0'));
    }
    return candidate;
}

MasterImport::MasterImport(MasterImportTarget target) : m_target(target) {}

QString MasterImport::table() const
{
    return QLatin1String(facts(m_target).table);
}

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

void MasterImport::setSheet(const ImportSheet &sheet)
{
    m_sheet = sheet;
    m_hasSheet = true;
    m_mapping.clear();
    m_preview.clear();
    for (const QString &caption : sheet.captions) {
        const QString field = getImportFieldId(caption.trimmed(), table());
        m_mapping.append({caption, field, !field.isEmpty()});
    }
}

void MasterImport::setTicked(int column, bool ticked)
{
    if (column < 0 || column >= m_mapping.size())
        return;
    ImportMappingRow &m = m_mapping[column];
    m.ticked = ticked;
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

QString MasterImport::cellOf(int row, const QString &field) const
{
    return m_sheet.cell(row, columnOf(field));
}

QString MasterImport::uncomputedOf(int row) const
{
    QList<int> read;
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
        if (name.isEmpty() && m_sheet.uncomputedCell(r, {columnOf(nameField(m_target))}).isEmpty())
            continue;
        ImportPreviewRow p;
        p.sheetRow = r;
        p.selected = selectAll;
        if (goodsTarget) {
            if (goods.autoNumber) {
                p.code = freeGoodsCode(next);
                next = QString::number(p.code.toLongLong() + 1).rightJustified(int(p.code.size()), QLatin1Char('0'));
            } else {
                p.code = goodsText(cellOf(r, QStringLiteral("g_sn")).trimmed());
            }
            p.text = QLatin1Char('[') + (p.code.isEmpty() ? QStringLiteral("------") : p.code) + QLatin1Char(']')
                + goodsText(name.trimmed()).left(64);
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
    return QStringLiteral("选择要导入的 ") + QString::fromUtf8(facts(m_target).previewWord) + QStringLiteral("（共%1条记录）").arg(m_preview.size());
}

MasterImportSummary MasterImport::run(const GoodsImportOptions &goods, const WorkProgress &progress)
{
    MasterImportSummary s;
    QList<int> rows;  // the preview rows to write
    for (int i = 0; i < m_preview.size(); ++i) {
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

    struct Stopped {};
    const QList<ImportPreviewRow> before = m_preview;
    try {
        NameLists lists;
        Transaction tx;
        int done = 0;
        for (int i : rows) {
            ImportPreviewRow &p = m_preview[i];
            QString refusal = uncomputedOf(p.sheetRow);
            if (refusal.isEmpty()) {
                try {
                    Savepoint part;
                    refusal = m_target == MasterImportTarget::Goods ? importGoods(p, goods, lists)
                                                                    : importPartner(p, lists);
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
            }
            if (refusal.isEmpty()) {
                p.state = ImportRowState::Imported;
                p.status = kImportedText;
                ++s.imported;
            } else {
                p.state = ImportRowState::Failed;
                p.status = refusal;
                ++s.failed;
            }
            if (progress && !progress(++done, int(rows.size())))
                throw Stopped();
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

QString MasterImport::importGoods(ImportPreviewRow &p, const GoodsImportOptions &o, NameLists &lists)
{
    const int r = p.sheetRow;
    const QString name = goodsText(cellOf(r, QStringLiteral("g_name")).trimmed()).left(64);
    if (name.isEmpty())
        return kFailedPrefix + QStringLiteral("商品名称不能为空!");

    GoodsInput in;
    const QString qtyText = cellOf(r, QStringLiteral("g_kc")).trimmed();
    if (!qtyText.isEmpty()) {
        const std::optional<Decimal> qty = Decimal::parse(qtyText);
        if (!qty)
            return kFailedPrefix + QStringLiteral("期初库存必须是数字!");
        if (qty->isNegative())
            return kFailedPrefix + QStringLiteral("期初库存不能小于0!");
        in.openingQty = *qty;
    }
    in.minStock = cellOf(r, QStringLiteral("g_zdkc")).trimmed();
    if (!in.minStock.isEmpty()) {
        bool whole = false;
        in.minStock.toInt(&whole);
        if (!whole)
            return kFailedPrefix + QStringLiteral("最低库存必须是整数!");
    }
    if (o.warehouseSn.isEmpty())
        return kFailedPrefix + QStringLiteral("请添加仓库信息！");

    Transaction tx;
    QString code;
    if (o.autoNumber) {
        // The proposed code, unless another item took it meanwhile.
        code = !p.code.isEmpty() && !goodsCodeTaken(p.code) ? p.code : freeGoodsCode(getNextGoodsSn(o.classCid));
    } else {
        code = goodsText(cellOf(r, QStringLiteral("g_sn")).trimmed());
        if (code.isEmpty())
            code = freeGoodsCode(getNextGoodsSn(o.classCid));
        else if (goodsCodeTaken(code))
            return kFailedPrefix + QStringLiteral("商品编号已经存在!");
    }
    if (o.uniqueNames && goodsNameTaken(name))
        return kFailedPrefix + QStringLiteral("商品名称已经存在!");

    in.classSn = o.classSn;
    in.classCid = o.classCid.toInt();
    in.code = code;
    in.name = name;
    in.unit = cellOf(r, QStringLiteral("dw_name")).trimmed();
    in.spec = cellOf(r, QStringLiteral("gg_name")).trimmed();
    in.colour = cellOf(r, QStringLiteral("color_name")).trimmed();
    in.shelf = columnOf(QStringLiteral("hj_name")) >= 0 ? cellOf(r, QStringLiteral("hj_name")).trimmed()
                                                         : kDefaultShelfName;
    in.origin = cellOf(r, QStringLiteral("g_sccs")).trimmed();
    in.note = cellOf(r, QStringLiteral("g_bz")).trimmed();
    in.barcode = cellOf(r, QStringLiteral("g_sptm")).trimmed();

    lists.ensure(kUnits, in.unit);
    lists.ensure(kSizes, in.spec);
    lists.ensure(kColours, in.colour);
    lists.ensure(kShelves, in.shelf);

    const GoodsSaveResult saved = addGoodsItem(in, o.warehouseSn, o.warehouseName);
    if (!saved.saved())
        return kFailedPrefix + saved.message;
    tx.commit();
    p.code = code;
    p.text = QLatin1Char('[') + code + QLatin1Char(']') + name;
    return {};
}

QString MasterImport::importPartner(const ImportPreviewRow &p, NameLists &lists)
{
    const PartnerKind kind = partnerKind(m_target);
    const bool supplier = kind == PartnerKind::Supplier;
    const QString prefix = supplier ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    const QString noun = supplier ? QStringLiteral("供货商") : QStringLiteral("客户");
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
    const QString group =
        safeText2(cellOf(p.sheetRow, supplier ? QStringLiteral("gt_name") : QStringLiteral("kt_name")).trimmed().left(16));

    Transaction tx;
    if (partnerNameTaken(kind, storedPartnerInput(in).name))
        return kFailedPrefix + noun + QStringLiteral("已经存在!");
    if (supplier) {
        in.group = group;
        lists.ensure(kSupplierTypes, group);
    } else {
        // Price levels are fixed: an unknown level is the retail level.
        const QString level =
            group.isEmpty() ? QString() : getSqlValue(QStringLiteral("select kt_sn from jxc_khtype where kt_name=?"), {group});
        in.group = level.isEmpty() ? kRetailLevelSn : level;
        in.groupName = level.isEmpty()
                           ? getSqlValue(QStringLiteral("select kt_name from jxc_khtype where kt_sn=?"), {kRetailLevelSn})
                           : group;
    }
    addPartner(kind, in, Decimal(), sessionActor());
    tx.commit();
    return {};
}
