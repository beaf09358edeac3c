/*
 * Lets the user pick one kit product and a number of sets, and turns the confirmed choice into
 * document lines. runKitCommand() goes through chooseKit(), which shows the kept dialog and reads
 * the answer from Runtime::dialogResult and the dialog's widgets; the stock check and the writing
 * follow. Inside the dialog, a change of row in the product grid refills the labels and the
 * component grid. activate() has to run before each showing, because the widgets keep their
 * contents from the last one.
 */
#include "kitchooser.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "checkprompt.h"
#include "columnrights.h"
#include "datagrid.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "runtime.h"
#include "screenformats.h"

namespace {

// The quick filter looks in these fields of a product row. g_jm is searched although the grid has
// no column for it.
const QStringList kSearchFields{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                QStringLiteral("gg_name")};

// Takes both columns by value, so the footer settings touch these copies alone.
void countedColumns(QList<GridColumn> &columns, GridColumn code, GridColumn name)
{
    // "记录数：" under the code, the count under the name.
    code.footerText = QStringLiteral("记录数：");
    name.summary = GridSummary::Count;
    name.countLabel = QString();
    columns << code << name;
}

QLabel *blueLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: blue"));
    return l;
}

}  // namespace

// Builds and wires the widgets once; no data are read until activate().
TF_Spxs_Clsele::TF_Spxs_Clsele(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Spxs_Clsele"));
    setWindowTitle(QStringLiteral("商品套料选择"));
    setF5Action([this] { confirm(); });

    gsn = new QLabel(this);
    gname = new QLabel(this);
    gsn->setMinimumWidth(140);
    gname->setMinimumWidth(240);
    tsl = new CurrencyEdit(this);
    tsl->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    // With two decimals, 999999.99 is the largest figure that fits in nine characters.
    tsl->setEditMaxLength(9);
    tsl->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    tsl->setMaximumWidth(120);
    tkey = new QLineEdit(this);
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("取消(Esc)"), this);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    fields->addWidget(gsn, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("商品名称："), this), 0, 2);
    fields->addWidget(gname, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("出库套数："), this), 1, 0);
    fields->addWidget(tsl, 1, 1);
    fields->setColumnStretch(3, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("输入商品编号或名称查询："), this));
    search->addWidget(tkey, 1);
    search->addSpacing(12);
    search->addWidget(blueLabel(QStringLiteral("单击商品即可选中"), this));
    search->addSpacing(8);
    search->addWidget(blueLabel(QStringLiteral("双击确定选择"), this));
    search->addSpacing(12);
    search->addWidget(btnOk);
    search->addWidget(btnExit);

    gridGoods = new DataGrid(this);
    QList<GridColumn> goods;
    countedColumns(goods, textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110),
                   textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200));
    goods << textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60)
          << textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110)
          << textColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 70)
          << typedColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), GridColumnType::Amount, 90)
          << typedColumn(QStringLiteral("g_pjjj"), QStringLiteral("成本价"), GridColumnType::Amount, 90)
          << typedColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), GridColumnType::Quantity, 90);
    gridGoods->setColumns(goods);

    gridPlxx = new DataGrid(this);
    QList<GridColumn> parts;
    countedColumns(parts, textColumn(QStringLiteral("pl_gsn"), QStringLiteral("配料编号"), 110),
                   textColumn(QStringLiteral("g_name"), QStringLiteral("配料名称"), 200));
    parts << textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60)
          << textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110)
          << typedColumn(QStringLiteral("pl_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 90, GridSummary::Sum)
          << typedColumn(QStringLiteral("g_kc"), QStringLiteral("当前库存"), GridColumnType::Quantity, 90,
                         GridSummary::Sum);
    gridPlxx->setColumns(parts);
    gridPlxx->setMinimumHeight(150);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(search);
    layout->addWidget(gridGoods, 3);
    layout->addWidget(new QLabel(QStringLiteral("商品配料信息："), this));
    layout->addWidget(gridPlxx, 2);

    connect(btnOk, &QPushButton::clicked, this, &TF_Spxs_Clsele::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Moving through the products is enough to refresh labels and components, so what confirm()
    // hands back follows the current row.
    connect(gridGoods, &DataGrid::currentRowChanged, this, &TF_Spxs_Clsele::setPlxx);
    connect(gridGoods, &DataGrid::rowDoubleClicked, this, &TF_Spxs_Clsele::confirm);
    connect(tkey, &QLineEdit::textChanged, this, &TF_Spxs_Clsele::filterGoods);
    resize(860, 600);
}

void TF_Spxs_Clsele::activate()
{
    // Emptied before the reload: when there are no products the labels stay empty, and confirm()
    // hands nothing back.
    gsn->clear();
    gname->clear();
    tsl->setValue(Decimal(1));
    // The requisition sees the cost price, the sale the preset sale price;
    // neither without its right.
    applyColumnRights(gridGoods,
                      {{QStringLiteral("g_pjjj"), ColumnRight::Cost}, {QStringLiteral("g_sj"), ColumnRight::Sale}});
    // The mode is read at this point, so it has to be in Runtime before activate() is called. Both
    // columns are set on every showing, since the dialog is shared and would otherwise keep the
    // last caller's choice.
    const bool requisition = runtime().lineDialogMode == QLatin1String("bmly");
    gridGoods->setColumnVisible(QStringLiteral("g_sj"), !requisition);
    gridGoods->setColumnVisible(QStringLiteral("g_pjjj"), requisition);

    // Read anew each time, so changed decimal settings reach the kept dialog.
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    gridGoods->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    gridPlxx->setDecimals(settings.amountDecimals, settings.qtyDecimals);

    QSqlQuery q = openKitProducts();
    gridGoods->loadQuery(q);
    q.finish();
    // With an empty product list setPlxx() is not called, and the components of the last showing
    // would remain.
    gridPlxx->clear();
    if (!gridGoods->isEmpty()) {
        // setPlxx() is called outright so that labels and components are filled whether or not
        // choosing row 0 raises currentRowChanged.
        gridGoods->setCurrentRow(0);
        setPlxx();
    }
    tsl->setFocus();
    tsl->selectAll();
}

// Without a current row this leaves labels and components as they were. A code in gsn therefore
// does not prove that a product is chosen, and confirm() tests the grid as well.
void TF_Spxs_Clsele::setPlxx()
{
    if (gridGoods->isEmpty() || gridGoods->currentRow() < 0)
        return;
    const QString code = gridGoods->currentValue(QStringLiteral("g_sn")).toString();
    gsn->setText(code);
    gname->setText(gridGoods->currentValue(QStringLiteral("g_name")).toString());
    QSqlQuery q = openKitComponents(code);
    gridPlxx->loadQuery(q);
    q.finish();
}

// Trimmed, so blanks around the key do not count as part of it.
void TF_Spxs_Clsele::filterGoods() { gridGoods->setQuickFilter(tkey->text().trimmed(), kSearchFields); }

void TF_Spxs_Clsele::confirm()
{
    // Without a product there is nothing to hand back.
    if (gridGoods->isEmpty() || gridGoods->currentRow() < 0 || gsn->text().isEmpty())
        return;
    // This concerns the stock of the product itself; the stock of its components is checked in
    // runKitCommand() after the dialog has closed.
    const Decimal stock = Decimal::fromVariant(gridGoods->currentValue(QStringLiteral("kc_sl")));
    if (const QString refusal = kitChoiceRefusal(stock, tsl->value()); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    // chooseKit() goes by this word and not by the result of exec(), so it has to be set before
    // the dialog closes.
    runtime().dialogResult = QStringLiteral("ok");
    accept();
}

TF_Spxs_Clsele *kitChooser(QWidget *owner)
{
    // The chooser is a child of the first owner's window. When that window is destroyed the
    // QPointer becomes null and the next call creates a new chooser, instead of using a dangling
    // pointer.
    static QPointer<TF_Spxs_Clsele> chooser;
    if (!chooser)
        chooser = new TF_Spxs_Clsele(owner ? owner->window() : nullptr);
    return chooser;
}

// dialogResult is emptied before the showing so that an older "ok" cannot pass for an answer, and
// again afterwards so that this one does not linger.
std::optional<KitChoice> chooseKit(QWidget *owner, const QString &mode)
{
    Runtime &rt = runtime();
    rt.dialogResult.clear();
    std::optional<KitChoice> choice;
    {
        // The block limits the mode to the showing; activate() comes after it because it reads the
        // mode.
        ExchangeValue word(&Runtime::lineDialogMode, mode);
        TF_Spxs_Clsele *dialog = kitChooser(owner);
        dialog->activate();
        dialog->exec();
        // Copied out of the widgets at once, since the next activate() resets them.
        if (rt.dialogResult == QLatin1String("ok"))
            choice = KitChoice{dialog->gsn->text(), dialog->gname->text(), dialog->tsl->value()};
    }
    rt.dialogResult.clear();
    return choice;
}

// Nothing is written until the choice is confirmed and the component check has passed. The chooser
// is already closed by then, so a failed check ends the command and does not lead back to the
// choice.
std::optional<KitLines> runKitCommand(QWidget *owner, const DocumentKind &kind, const QString &operatorName,
                                      const DocTarget &target)
{
    const std::optional<KitChoice> choice = chooseKit(owner, QLatin1String(kind.words.screen));
    if (!choice)
        return std::nullopt;
    if (!passesCheck(checkKitStock(choice->product, choice->sets)))
        return std::nullopt;
    return writeKitLines(kind, operatorName, target, choice->product, choice->sets);
}
