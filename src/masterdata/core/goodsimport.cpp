// The goods rows of the import: each row read and checked, then written
// alone (checked against the database) or with a set of rows (checked in
// memory against what was read once).

#include <QSet>

#include "dberror.h"
#include "goodsbatch.h"
#include "goodscodes.h"
#include "goodseditops.h"
#include "importnames.h"
#include "masterimport.h"
#include "transaction.h"

namespace {

const QString kDefaultShelfName = QStringLiteral("默认货架");

// What a goods row's code and name are checked against.
class GoodsBook {
public:
    virtual ~GoodsBook() = default;
    virtual bool codeTaken(const QString &code) = 0;
    virtual bool nameTaken(const QString &name) = 0;
    // The next code of the category (getNextGoodsSn).
    virtual QString nextCode(const QString &classCid) = 0;
};

// The goods as stored.
class StoredGoods : public GoodsBook {
public:
    bool codeTaken(const QString &code) override { return goodsCodeTaken(code); }
    bool nameTaken(const QString &name) override { return goodsNameTaken(name); }
    QString nextCode(const QString &classCid) override { return getNextGoodsSn(classCid); }
};

// The goods as stored when first asked, and the rows of the run accepted
// since (written or waiting with their set); forget() reads them again.
class RunGoods : public GoodsBook {
public:
    bool codeTaken(const QString &code) override { return codes().contains(code.trimmed()); }
    bool nameTaken(const QString &name) override
    {
        if (!m_names) {
            const QStringList stored = getSqlColumn(QStringLiteral("select g_name from jxc_goods"));
            m_names = QSet<QString>(stored.begin(), stored.end());
        }
        return m_names->contains(name.trimmed());
    }
    QString nextCode(const QString &classCid) override
    {
        const QString c = classCid.trimmed();
        if (!m_survey || m_surveyed != c) {
            // The stored codes, then those accepted since, which may wait
            // with their set.
            m_survey = goodsSnSurvey(c);
            m_surveyed = c;
            for (const QString &code : std::as_const(m_accepted))
                if (code.startsWith(c))
                    m_survey->add(code);
        }
        return nextGoodsSn(classCid, *m_survey);
    }
    // An accepted row's code and name as the goods row stores them.
    void add(const QString &code, const QString &name)
    {
        m_accepted << code;
        codes().insert(code);
        if (m_names)
            m_names->insert(name);
        if (m_survey && code.startsWith(m_surveyed))
            m_survey->add(code);
    }
    void forget()
    {
        m_accepted.clear();
        m_codes.reset();
        m_names.reset();
        m_survey.reset();
    }

private:
    QSet<QString> &codes()
    {
        if (!m_codes) {
            const QStringList stored = getSqlColumn(QStringLiteral("select g_sn from jxc_goods"));
            m_codes = QSet<QString>(stored.begin(), stored.end());
        }
        return *m_codes;
    }

    std::optional<QSet<QString>> m_codes;
    std::optional<QSet<QString>> m_names;
    std::optional<GoodsSnSurvey> m_survey;
    QString m_surveyed;
    QStringList m_accepted;  // since the goods were read, oldest first
};

// A goods row read from the sheet and checked: its fields, or the refusal.
// The code is the proposed one unless the book has it taken (automatic
// numbering), or the sheet's (else the next free one).
QString readGoodsRow(const MasterImport &import, const ImportPreviewRow &p, const GoodsImportOptions &o,
                     GoodsBook &book, GoodsInput &in)
{
    const int r = p.sheetRow;
    const auto cell = [&](const char *field) { return import.cellOf(r, QLatin1String(field)).trimmed(); };
    const QString name = goodsText(cell("g_name")).left(64);
    if (name.isEmpty())
        return kFailedPrefix + QStringLiteral("商品名称不能为空!");

    const QString qtyText = cell("g_kc");
    if (!qtyText.isEmpty()) {
        const std::optional<Decimal> qty = Decimal::parse(qtyText);
        if (!qty)
            return kFailedPrefix + QStringLiteral("期初库存必须是数字!");
        if (qty->isNegative())
            return kFailedPrefix + QStringLiteral("期初库存不能小于0!");
        in.openingQty = *qty;
    }
    in.minStock = cell("g_zdkc");
    if (!in.minStock.isEmpty()) {
        bool whole = false;
        in.minStock.toInt(&whole);
        if (!whole)
            return kFailedPrefix + QStringLiteral("最低库存必须是整数!");
    }
    if (o.warehouseSn.isEmpty())
        return kFailedPrefix + QStringLiteral("请添加仓库信息！");

    const auto taken = [&book](const QString &c) { return book.codeTaken(c); };
    QString code;
    if (o.autoNumber) {
        code = !p.code.isEmpty() && !book.codeTaken(p.code) ? p.code : freeGoodsCode(book.nextCode(o.classCid), taken);
    } else {
        code = goodsText(cell("g_sn"));
        if (code.isEmpty())
            code = freeGoodsCode(book.nextCode(o.classCid), taken);
        else if (book.codeTaken(code))
            return kFailedPrefix + QStringLiteral("商品编号已经存在!");
    }
    if (o.uniqueNames && book.nameTaken(name))
        return kFailedPrefix + QStringLiteral("商品名称已经存在!");

    in.classSn = o.classSn;
    in.classCid = o.classCid.toInt();
    in.code = code;
    in.name = name;
    in.unit = cell("dw_name");
    in.spec = cell("gg_name");
    in.colour = cell("color_name");
    in.shelf = import.columnOf(QStringLiteral("hj_name")) >= 0 ? cell("hj_name") : kDefaultShelfName;
    in.origin = cell("g_sccs");
    in.note = cell("g_bz");
    in.barcode = cell("g_sptm");
    return {};
}

QString previewText(const GoodsInput &in) { return QLatin1Char('[') + in.code + QLatin1Char(']') + in.name; }

}  // namespace

QString MasterImport::importGoods(ImportPreviewRow &p, const GoodsImportOptions &o, NameLists &lists)
{
    StoredGoods book;
    GoodsInput in;
    Transaction tx;
    if (const QString refusal = readGoodsRow(*this, p, o, book, in); !refusal.isEmpty())
        return refusal;
    lists.ensure(kUnits, in.unit);
    lists.ensure(kSizes, in.spec);
    lists.ensure(kColours, in.colour);
    lists.ensure(kShelves, in.shelf);
    const GoodsSaveResult saved = addGoodsItem(in, o.warehouseSn, o.warehouseName);
    if (!saved.outcome.ok())
        return kFailedPrefix + saved.outcome.message();
    tx.commit();
    p.code = in.code;
    p.text = previewText(in);
    return {};
}

void MasterImport::importGoodsInSets(const QList<int> &rows, const GoodsImportOptions &o, const RowEnd &ended)
{
    // The rows of the set so far, in order: refused ones with their reason,
    // accepted ones with their goods item.
    struct Pending {
        int index;
        QString refusal;
        GoodsInput item;
    };
    QList<Pending> set;
    QList<GoodsInput> items;
    RunGoods book;
    QueuedNames names;
    const int perSet = std::max(m_writing.rowsPerSet, 1);

    const auto writeSet = [&] {
        bool written = true;
        if (!items.isEmpty()) {
            try {
                Savepoint part;
                names.write(perSet);
                addGoodsItems(items, o.warehouseSn, o.warehouseName, perSet);
                part.release();
            } catch (const ConnectionLostError &) {
                throw;
            } catch (const DbError &) {
                written = false;
            }
        }
        if (written) {
            for (const Pending &r : std::as_const(set)) {
                if (r.refusal.isEmpty()) {
                    m_preview[r.index].code = r.item.code;
                    m_preview[r.index].text = previewText(r.item);
                }
                ended(r.index, r.refusal);
            }
        } else {
            // The database refused a row of the set: each row again alone,
            // against the database, as it would have gone row by row; what
            // the run knows is read again after them.
            book.forget();
            names.forget();
            NameLists lists;
            for (const Pending &r : std::as_const(set))
                ended(r.index, importRowAlone(m_preview[r.index], o, lists));
        }
        set.clear();
        items.clear();
    };

    for (int i : rows) {
        const ImportPreviewRow &p = m_preview[i];
        GoodsInput in;
        QString refusal = uncomputedOf(p.sheetRow);
        if (refusal.isEmpty()) {
            try {
                refusal = readGoodsRow(*this, p, o, book, in);
            } catch (const ConnectionLostError &) {
                throw;
            } catch (const DbError &e) {
                refusal = kFailedPrefix + e.message();
            }
        }
        if (refusal.isEmpty()) {
            if (const QString check = checkGoodsInput(in, false); !check.isEmpty()) {
                // Alone, the row adds its new names before this check, and
                // the database may refuse one of them first: it goes alone.
                if (names.lacks(kUnits, in.unit) || names.lacks(kSizes, in.spec) || names.lacks(kColours, in.colour) ||
                    names.lacks(kShelves, in.shelf)) {
                    writeSet();
                    NameLists lists;
                    ended(i, importRowAlone(m_preview[i], o, lists));
                    continue;
                }
                refusal = kFailedPrefix + check;
            }
        }
        if (refusal.isEmpty()) {
            names.add(kUnits, in.unit);
            names.add(kSizes, in.spec);
            names.add(kColours, in.colour);
            names.add(kShelves, in.shelf);
            book.add(in.code.trimmed(), in.name.trimmed());
            items << in;
        }
        set.append({i, refusal, in});
        if (items.size() >= perSet || set.size() >= perSet)
            writeSet();
    }
    writeSet();
}
