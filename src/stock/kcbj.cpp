/*
 * Shows the goods that are short of stock in a dialog with a search row above one grid. activate()
 * resets the filters and ends up in search(), which builds one statement from the chosen warehouse
 * and the key text and hands the opened query to the grid. Print and export take their rows from
 * the grid and run no query of their own, so they give what the last search loaded. The
 * constructor only creates and connects widgets; warehouses, column visibility and number formats
 * are read in activate(), which therefore has to run before each showing.
 */
#include "kcbj.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "listscreens.h"
#include "params.h"
#include "report.h"
#include "screenformats.h"
#include "runtime.h"
#include "screens.h"
#include "stockalarm.h"
#include "stockquery.h"

namespace {

// The field names are those of the grid's columns, but g_zdkc is headed 库存下限 on paper and 最低库存 on
// screen. The colour column is listed here whatever the parameter cs_ys says.
report::Layout alarmLayout()
{
    report::Layout l;
    l.name = QStringLiteral("库存报警商品");
    l.title = QStringLiteral("库存报警商品");
    l.fields = {{QStringLiteral("打印日期："), QStringLiteral("[date]")}};
    // Widths follow what the columns hold; figures print as the grid shows them.
    l.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), {}, false, 0},
                 {QStringLiteral("商品名称"), QStringLiteral("g_name"), {}, false, 0},
                 {QStringLiteral("单位"), QStringLiteral("dw_name"), {}, false, 0},
                 {QStringLiteral("规格型号"), QStringLiteral("gg_name"), {}, false, 0},
                 {QStringLiteral("颜色"), QStringLiteral("color_name"), {}, false, 0},
                 {QStringLiteral("当前库存"), QStringLiteral("kc"), {}, false, 0, true},
                 {QStringLiteral("库存下限"), QStringLiteral("g_zdkc"), {}, false, 0, true}};
    return l;
}

// The strip across the top of the screen; it stretches with the window.
QLabel *titleStrip(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("  库存报警"), parent);
    l->setFixedHeight(48);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; font-size: 18px; font-weight: bold;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                    " stop:0 #165292, stop:1 #56a0d6); }"));
    return l;
}

}  // namespace

TF_Kcbj::TF_Kcbj(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Kcbj"));
    setWindowTitle(QStringLiteral("库存报警"));
    resize(900, 560);

    picture = titleStrip(this);
    // searchRow() hands back the key field and the button through the two pointers, so this must
    // come before anything that uses tkey or btnSearch.
    QHBoxLayout *keyRow = searchRow(this, QStringLiteral("输入商品相关信息进行查询："), &tkey, &btnSearch,
                                    QStringLiteral("查询(F2)"));
    comCk = new QComboBox(this);
    comCk->setMinimumWidth(140);
    // Inserting at count() - 1 puts a widget before the last item of the row. With 4 items the
    // label goes to index 3; the count is then 5, so the combo goes to index 4, right after its
    // label, and the old last item stays behind both.
    keyRow->insertWidget(keyRow->count() - 1, new QLabel(QStringLiteral("当前仓库："), this));
    keyRow->insertWidget(keyRow->count() - 1, comCk);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    keyRow->addStretch();
    keyRow->addWidget(btnPrint);
    keyRow->addWidget(btnExport);
    keyRow->addWidget(btnExit);

    grid = new DataGrid(this);
    GridColumn code = textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110);
    code.summary = GridSummary::Count;
    code.countLabel = QStringLiteral("单据合计：");
    grid->setColumns({code, textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200),
                      textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
                      textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110),
                      textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 80),
                      typedColumn(QStringLiteral("kc"), QStringLiteral("当前库存"), GridColumnType::Quantity, 100),
                      typedColumn(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), GridColumnType::Quantity, 100)});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(picture);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(keyRow);
    body->addWidget(grid, 1);
    layout->addLayout(body, 1);

    keys().bind(Qt::Key_F2, [this] { search(); });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Kcbj::search);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Kcbj::print);
    connect(btnExport, &QPushButton::clicked, grid, &DataGrid::exportWithDialog);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Kcbj::activate()
{
    tkey->clear();
    // The combo may stay empty here; search() checks for that itself.
    fillStockWarehouseCombo(comCk);
    if (comCk->count() > 0)
        comCk->setCurrentIndex(0);
    grid->setColumnVisible(QStringLiteral("color_name"), isTrue(runtime().param(QStringLiteral("cs_ys"))));
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    // search() returns early without a warehouse, so without this clearing the rows of an earlier
    // opening would stay on show.
    grid->clear();
    search();
    for (const char *field : {"kc", "g_zdkc"})
        setQtyColumnFormat(grid->view(), grid->columnOf(QLatin1String(field)), settings);
    tkey->setFocus();
}

void TF_Kcbj::search()
{
    if (comCk->count() == 0)
        return;
    // The statement gets the key of the chosen entry, not its caption, and the search text just as
    // it was typed.
    QSqlQuery q = openStatement(stockAlarmStatement(currentComboKey(comCk), tkey->text()));
    grid->loadQuery(q);
}

std::unique_ptr<report::Report> TF_Kcbj::listReport() const
{
    return shownRowsReport(grid, QStringLiteral("kcbjb"), alarmLayout());
}

// Printing is offered also for an empty list: the sheet says nothing is
// below its minimum.
void TF_Kcbj::print()
{
    // The report pointer is tested before use, so a null report simply ends the command.
    if (const auto r = listReport())
        r->preview(this);
}

void registerStockAlarmScreen() { screens::registerScreen(QStringLiteral("TF_Kcbj"), screens::entryOf<TF_Kcbj>()); }
