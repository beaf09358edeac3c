// Benchmarks of the goods master over 10,000 goods: the goods import of a
// sheet of 10,000 rows (rows per second, set against the floor of the bare
// writes of the same rows in statements of 1,000 rows in one transaction),
// then the purchase receipt's
// goods picker over those goods: its list as the picker loads it, and the
// picker's opening until its first page is drawn.
//
// usage: goods_bench [--pg "<libpq connection string>"] [rows, default 10000]
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <cstdio>

#include "benchset.h"
#include "cgjh_add.h"
#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "cgjh_sele.h"
#include "codes.h"
#include "datagrid.h"
#include "datamodule.h"
#include "goodseditops.h"
#include "lookups.h"
#include "masterimport.h"
#include "multirowinsert.h"
#include "posting.h"
#include "runtime.h"
#include "transaction.h"

namespace {
const int kRuns = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;

// A sheet as the goods template lays it out, with a few units, sizes and
// shelves repeating, as a real goods list has them.
ImportSheet goodsSheet(int rows, const QString &prefix)
{
    ImportSheet sheet;
    sheet.captions = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格型号"), QStringLiteral("期初库存"), QStringLiteral("商品条码"),
                      QStringLiteral("所在货架"), QStringLiteral("备注")};
    for (int i = 0; i < rows; ++i)
        sheet.rows.append({prefix + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                           QStringLiteral("导入商品%1号").arg(i), QStringLiteral("单位%1").arg(i % 7),
                           QStringLiteral("规格%1").arg(i % 40), QString::number(i % 50),
                           QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                           QStringLiteral("货架%1").arg(i % 12), QStringLiteral("备注%1").arg(i % 3)});
    return sheet;
}

GoodsImportOptions importOptions()
{
    GoodsImportOptions o;
    o.classSn = getSqlValue(QStringLiteral("select gc_sn from jxc_goodsclass where gc_sn<>'' order by gc_key limit 1"));
    o.classCid = getSqlValue(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn=?"), {o.classSn});
    o.autoNumber = false;
    o.warehouseSn = getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx order by ck_sn limit 1"));
    o.warehouseName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {o.warehouseSn});
    return o;
}

// Drops the goods whose codes begin with the prefix, with their stock and
// ledger rows.
void dropGoods(const QString &prefix)
{
    Transaction tx;
    for (const char *table : {"jxc_goodslist", "jxc_kcsp", "jxc_goods"})
        execSql(QStringLiteral("delete from %1 where g_sn like ?").arg(QLatin1String(table)),
                {prefix + QLatin1Char('%')});
    tx.commit();
}

// The bare writes of the same goods: the goods row, the stock row and the
// opening ledger row of each, as the import stores them, in statements of
// 1,000 rows in one transaction (the rows made beforehand); undone
// afterwards.
double floorMs(const ImportSheet &sheet, const GoodsImportOptions &o)
{
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString operatorName = runtime().curOperatorName;
    const QString user = getDefaultUserName();
    const QString supplier = getDefaultGhsSn();
    QList<QVariantList> goods, stock, ledger;
    for (const TextRow &r : sheet.rows) {
        GoodsInput in;
        in.classSn = o.classSn;
        in.classCid = o.classCid.toInt();
        in.code = r.value(0);
        in.name = r.value(1);
        in.unit = r.value(2);
        in.spec = r.value(3);
        in.openingQty = Decimal::fromString(r.value(4));
        in.barcode = r.value(5);
        in.shelf = r.value(6);
        in.note = r.value(7);
        goods << newGoodsValues(in, Decimal(), Decimal(), in.openingQty, supplier);
        stock << QVariantList{in.openingQty.toVariant(), Decimal().toVariant(), Decimal().toVariant(), in.code,
                              o.warehouseSn};
        const QStringList fields{in.name, goods.last().at(2).toString(), in.unit, in.spec, in.colour, in.note};
        ledger << openingLedgerValues({date,
                                       in.code,
                                       fields,
                                       Decimal(),
                                       in.openingQty,
                                       Decimal(),
                                       {in.openingQty, Decimal(), Decimal()},
                                       o.warehouseSn,
                                       o.warehouseName,
                                       user,
                                       operatorName});
    }
    const db::RowShape stockShape{QStringLiteral("jxc_kcsp"), stockMoveShape().columns};
    QElapsedTimer t;
    t.start();
    {
        Transaction tx;
        for (const auto &[shape, rows] : {std::pair{newGoodsShape(), &goods}, std::pair{stockShape, &stock},
                                          std::pair{openingLedgerShape(), &ledger}}) {
            db::MultiRowInsert insert(shape, 1000);
            for (const QVariantList &values : *rows)
                insert.add(values);
            insert.flush();
        }
        tx.commit();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    dropGoods(QStringLiteral("F"));
    return ms;
}

// The import of the sheet as the wizard runs it, from its preview; the
// time it took, or -1 when a row was not imported.
double importMs(int rows, const QString &prefix, const GoodsImportOptions &o)
{
    MasterImport import(MasterImportTarget::Goods);
    import.setSheet(goodsSheet(rows, prefix));
    QElapsedTimer t;
    t.start();
    import.buildPreview(true, o);
    const MasterImportSummary s = import.run(o);
    const double ms = t.nsecsElapsed() / 1e6;
    if (s.imported != rows) {
        std::fprintf(stderr, "goods_bench: %d of %d rows imported: %s\n", s.imported, rows,
                     qPrintable(import.preview().value(0).status));
        return -1;
    }
    return ms;
}

int measureImport(int rows)
{
    const GoodsImportOptions o = importOptions();
    // The first writes grow the database file; every measured run then
    // finds the room the run before it left.
    floorMs(goodsSheet(rows, QStringLiteral("F")), o);
    QList<double> imports, floors;
    for (int run = 0; run < kRuns; ++run) {
        floors << floorMs(goodsSheet(rows, QStringLiteral("F")), o);
        const double ms = importMs(rows, QStringLiteral("G"), o);
        if (ms < 0)
            return 1;
        imports << ms;
        // The last run's goods stay for the picker.
        if (run + 1 < kRuns)
            dropGoods(QStringLiteral("G"));
    }
    const double ms = median(imports);
    const double floor = median(floors);
    printFigure("goods_import_rows", rows);
    printFigure("goods_import_ms", ms);
    printFigure("goods_import_rows_per_s", rows / (ms / 1000.0));
    printFigure("goods_import_floor_ms", floor);
    printFigure("goods_import_ratio", ms / floor);
    return 0;
}

int measurePicker()
{
    execSql(QStringLiteral("update jxc_goods set g_cgpl=id % 97"));
    CgjhRules rules;
    const DocumentScreenConfig config = cgjhScreenConfig();
    TF_Cgjh_Sele sele(rules, config);
    TF_Cgjh_Add picker(rules, config, &sele);
    const QString warehouse = getSqlValue(QStringLiteral("select ck_sn from jxc_ckxx order by ck_sn limit 1"));
    const QString supplier = getSqlValue(QStringLiteral("select ghs_sn from jxc_ghsxx order by ghs_sn limit 1"));
    const DocTarget target{getNextDjh(QStringLiteral("jxc_jhd"), QStringLiteral("gl_djh"), QStringLiteral("CJ"),
                                      QStringLiteral("2026-03-02")),
                           QStringLiteral("2026-03-02"), warehouse, supplier};

    // The opening: until the first page of the list is drawn.
    QList<double> open;
    for (int run = 0; run <= kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, &picker, [&] {
            picker.grab();
            open.append(t.nsecsElapsed() / 1e6);
            picker.reject();
        });
        picker.run(target, false);
    }
    printFigure("picker_first_open_ms", open.takeFirst());
    printFigure("picker_open_ms", median(open));

    // The list alone, as the picker reloads it, in turn with its floor: the
    // bare read of the same statement, every value of every row and column.
    const SqlStatement statement = rules.pickerGoods(picker.goodsQuery());
    QList<double> list;
    QList<double> bare;
    qint64 cells = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        picker.reloadGoods();
        list.append(t.nsecsElapsed() / 1e6);
        t.restart();
        QSqlQuery q = openSelectQuery(statement.sql, statement.params);
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                cells += db::columnValue(q, c).isNull() ? 0 : 1;
        }
        bare.append(t.nsecsElapsed() / 1e6);
    }
    printFigure("picker_list_rows", picker.shownGoodsGrid()->rowCount());
    printAgainstFloor(QStringLiteral("picker_list"), median(list), median(bare));
    return cells > 0 ? 0 : 1;
}
}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int result = 1;
    try {
        BenchSet set(args);
        const int rows = args.isEmpty() ? 10000 : args.first().toInt();
        result = measureImport(rows);
        if (result == 0)
            result = measurePicker();
    } catch (const DbError &e) {
        std::fprintf(stderr, "goods_bench: %s\n", qPrintable(e.message()));
    }
    return result;
}
