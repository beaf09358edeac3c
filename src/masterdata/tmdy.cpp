/*
 * Maintains a print queue of goods labels and turns it into a barcode report. Goods are typed in
 * or chosen from a panel that floats over the queue, then added with a number of copies. The queue
 * is stored outside the screen, so each change is followed by reloadQueue(), which reads it again,
 * returns to the same row and sets the buttons. The dialogs are reused, so activate() has to run
 * before exec(). Printing goes from buildLabels() through labelReport(), which drops barcodes that
 * cannot be drawn, to the previewer.
 */
#include "tmdy.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "keyfilter.h"
#include "labelqueueops.h"
#include "messages.h"
#include "report.h"
#include "runtime.h"
#include "screenformats.h"
#include "screens.h"

namespace {

const QString kRetailPriceFormat = QStringLiteral("￥,0.00;-￥,0.00");
const QStringList kGoodsSearchFields{QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")};

// A copies edit: whole numbers of at most the given digits.
QLineEdit *copiesEdit(int digits, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(digits);
    // For 4 digits the pattern becomes \d{0,4}. The lower bound of 0 makes an empty field
    // acceptable; QLineEdit emits returnPressed only for acceptable input, so Enter in an empty
    // field still reaches save() or addGoods().
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

// The refusal, then the edit to correct, its text selected.
void refuse(const QString &text, QLineEdit *edit)
{
    messages::notice(text);
    edit->setFocus();
    edit->selectAll();
}

void showRetailPrices(DataGrid *grid)
{
    // The columns must be set before this call, because the delegate is attached by the position
    // of g_sj. Qt does not take ownership of a column delegate, so the view is given as its parent
    // and frees it.
    grid->view()->setItemDelegateForColumn(grid->columnOf(QStringLiteral("g_sj")),
                                           new DisplayFormatDelegate(kRetailPriceFormat, grid->view()));
}

}  // namespace

// ---- TF_Tmdy_Modi ----

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    lblCode = new QLabel(this);
    tsl = copiesEdit(4, this);
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this), 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("商品编号："), this), 1, 0);
    form->addWidget(lblCode, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("条码数量："), this), 2, 0);
    form->addWidget(tsl, 2, 1);
    layOutForm(this, form, btnSave, btnExit, [this] { save(); });
    setMinimumWidth(320);
    connect(tsl, &QLineEdit::returnPressed, this, &TF_Tmdy_Modi::save);
}

void TF_Tmdy_Modi::activate(qint64 queueId, const QString &goodsSn, const QString &copies)
{
    // The id is kept for save(), since the dialog shows the goods code but changes the queue row
    // by its id.
    m_id = queueId;
    lblCode->setText(goodsSn);
    tsl->setText(copies);
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Tmdy_Modi::save()
{
    const Outcome outcome = setLabelCopies(m_id, tsl->text());
    // This case has to come before the general failure. There is no row left to correct, so the
    // dialog closes, whereas another refusal keeps it open with the copies selected for retyping.
    if (outcome.code() == kLabelRowGone) {
        messages::notice(outcome.message());
        reject();
        return;
    }
    if (!outcome.ok()) {
        refuse(outcome.message(), tsl);
        return;
    }
    accept();
}

// ---- TF_Tmdy ----

TF_Tmdy::TF_Tmdy(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Tmdy"));
    setWindowTitle(QStringLiteral("条码打印"));
    resize(860, 560);

    btnModify = plainButton(QStringLiteral("修改"), this);
    btnDelete = plainButton(QStringLiteral("删除"), this);
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnDesign = plainButton(QStringLiteral("条码设置"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);

    tgsn = new QLineEdit(this);
    refuseForbiddenKeys(tgsn);
    tgsn->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tgsn->setToolTip(QStringLiteral("回车键开始查询"));
    btnGoods = plainButton(QStringLiteral("..."), this);
    btnGoods->setMaximumWidth(32);
    btnGoods->setToolTip(QStringLiteral("选择商品"));
    tsl = copiesEdit(3, this);
    tsl->setMaximumWidth(60);
    btnAdd = plainButton(QStringLiteral("增加(F4)"), this);
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    entry->addWidget(tgsn, 1);
    entry->addWidget(btnGoods);
    entry->addSpacing(12);
    entry->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    entry->addWidget(tsl);
    entry->addWidget(btnAdd);

    using T = GridColumnType;
    grid = new DataGrid(this);
    GridColumn code = typedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 120, GridSummary::Count);
    code.countLabel = QStringLiteral("商品合计：");
    // The hidden id is needed although nobody sees it: reloadQueue() finds the current row again
    // by it, and modifyCopies() passes it to the dialog.
    grid->setColumns({code, textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 240),
                      textColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 150),
                      typedColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), T::Amount, 100),
                      typedColumn(QStringLiteral("tm_sl"), QStringLiteral("数量"), T::Integer, 80, GridSummary::Sum),
                      hiddenColumn(QStringLiteral("id"))});
    grid->setSortMode(DataGrid::SortMode::None);
    showRetailPrices(grid);

    // The goods to choose from, over the queue until an item is chosen.
    goodsPanel = new QFrame(this);
    // The panel belongs to no layout of the dialog. placeGoodsPanel() sets its geometry by hand
    // whenever it is opened, and again when the window is resized while it is showing.
    goodsPanel->setFrameShape(QFrame::Panel);
    goodsPanel->setFrameShadow(QFrame::Raised);
    goodsPanel->setAutoFillBackground(true);
    goodsGrid = new DataGrid(goodsPanel);
    GridColumn goodsCode = typedColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), T::Text, 110,
                                       GridSummary::Count);
    goodsCode.countLabel = QStringLiteral("商品合计:");
    // g_jm is not displayed, yet it is one of the fields searchGoods() filters by.
    goodsGrid->setColumns({goodsCode, textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200),
                           textColumn(QStringLiteral("g_sptm"), QStringLiteral("商品条码"), 130),
                           typedColumn(QStringLiteral("g_sj"), QStringLiteral("零售价"), T::Amount, 90),
                           hiddenColumn(QStringLiteral("g_jm"))});
    showRetailPrices(goodsGrid);
    auto *panelLayout = new QVBoxLayout(goodsPanel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(goodsGrid);
    goodsPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(leftButtons({btnModify, btnDelete, btnPrint, btnDesign, btnExit}));
    layout->addLayout(entry);
    layout->addWidget(grid, 1);

    keys().bind(Qt::Key_F4, [this] { addGoods(); });
    // F3 puts the copies back to 1 whatever was typed before, and selects the figure so that the
    // next digit replaces it.
    keys().bind(Qt::Key_F3, [this] {
        tsl->setText(QStringLiteral("1"));
        tsl->setFocus();
        tsl->selectAll();
    });
    keys().bind(Qt::Key_F2, [this] {
        tgsn->clear();
        tgsn->setFocus();
    });
    // Escape works in two steps: the first press closes an open goods panel, and the next one
    // leaves the screen.
    keys().bind(Qt::Key_Escape, [this] {
        if (goodsPanel->isVisible())
            goodsPanel->hide();
        else
            reject();
    });

    connect(btnModify, &QPushButton::clicked, this, &TF_Tmdy::modifyCopies);
    connect(btnDelete, &QPushButton::clicked, this, &TF_Tmdy::deleteGoods);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Tmdy::printLabels);
    connect(btnDesign, &QPushButton::clicked, this, &TF_Tmdy::designLabels);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Tmdy::addGoods);
    connect(btnGoods, &QPushButton::clicked, this, &TF_Tmdy::showGoodsPanel);
    // textEdited is emitted for typing, not for setText() or clear(). With textChanged,
    // pickGoods() and resetEntry() would start a search and open the panel again.
    connect(tgsn, &QLineEdit::textEdited, this, &TF_Tmdy::searchGoods);
    // Enter in the code goes on to the chooser while it offers goods other
    // than the code typed, else to the copies; Enter in the copies adds.
    connect(tgsn, &QLineEdit::returnPressed, this, [this] {
        const QString typed = tgsn->text().trimmed();
        // If "A" is typed and the panel offers A1 and A2, the focus moves to the chooser; if A1 is
        // typed and listed, it moves to the copies. When the filter leaves no goods the focus also
        // goes to the copies, and addGoods() judges the code later.
        if (goodsPanel->isVisible() && !goodsGrid->isEmpty() && !goodsGrid->locate(QStringLiteral("g_sn"), typed)) {
            goodsGrid->view()->setFocus();
            return;
        }
        goodsPanel->hide();
        tsl->setFocus();
        tsl->selectAll();
    });
    connect(tsl, &QLineEdit::returnPressed, this, &TF_Tmdy::addGoods);
    connect(goodsGrid, &DataGrid::rowDoubleClicked, this, &TF_Tmdy::pickGoods);
    connect(grid, &DataGrid::rowDoubleClicked, this, &TF_Tmdy::modifyCopies);
    // eventFilter() compares against these widgets and hides goodsPanel, so the filters are
    // installed after the pointers have been set.
    goodsGrid->view()->installEventFilter(this);
    grid->view()->installEventFilter(this);
    tsl->installEventFilter(this);

    // The report is lent by reference: printLabels() destroys it as soon as this call returns, so
    // a replacement must not keep it for later use.
    previewer = [this](report::Report &r) { r.preview(this); };
}

TF_Tmdy_Modi *TF_Tmdy::modifyDialog()
{
    if (!m_modi)
        m_modi = new TF_Tmdy_Modi(this);
    return m_modi;
}

void TF_Tmdy::activate()
{
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, 0);
    goodsGrid->setDecimals(settings.amountDecimals, 0);
    goodsPanel->hide();
    tsl->setText(QStringLiteral("1"));
    reloadQueue();
    // The goods are read here and nowhere else on this screen, so an item created while the screen
    // is open appears in the panel at the next activation. Searching just filters these rows.
    QSqlQuery goods = labelGoodsRows();
    goodsGrid->loadQuery(goods);
    goods.finish();
    goodsGrid->clearFilter();
    // This comes last so that the focus ends in the code edit, ready for typing.
    resetEntry();
}

void TF_Tmdy::reloadQueue()
{
    // The id has to be taken before loadQuery() replaces the rows. A missing value converts to 0,
    // which stands for no current row and skips the search for it below.
    const qint64 id = grid->currentValue(QStringLiteral("id")).toLongLong();
    QSqlQuery q = labelQueueRows();
    grid->loadQuery(q);
    q.finish();
    if (id)
        grid->locate(QStringLiteral("id"), id);
    updateButtons();
}

void TF_Tmdy::updateButtons()
{
    const bool rows = !grid->isEmpty();
    // The other buttons stay enabled on an empty queue, because adding goods, setting up the label
    // and leaving need no row.
    for (QPushButton *b : {btnModify, btnDelete, btnPrint})
        b->setEnabled(rows);
}

void TF_Tmdy::resetEntry()
{
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::searchGoods()
{
    // The filter is set before the panel is shown, so the panel appears with the matching goods
    // and not with those of the last search. The focus stays in the edit, and typing can go on.
    goodsGrid->setQuickFilter(tgsn->text().trimmed(), kGoodsSearchFields);
    placeGoodsPanel();
    goodsPanel->show();
    goodsPanel->raise();
}

void TF_Tmdy::showGoodsPanel()
{
    // The button offers the complete goods list and acts just while the code edit is empty; with
    // text in it, the panel is governed by searchGoods().
    if (!tgsn->text().isEmpty())
        return;
    // resetEntry() and F2 empty the edit without touching the filter, so the one from the last
    // search may still be in force.
    goodsGrid->clearFilter();
    placeGoodsPanel();
    goodsPanel->show();
    goodsPanel->raise();
    goodsGrid->view()->setFocus();
}

void TF_Tmdy::pickGoods()
{
    if (goodsGrid->isEmpty() || goodsGrid->currentRow() < 0)
        return;
    // The code is all that is carried over; addGoods() starts from the text of the edit, whether
    // it was typed or picked.
    tgsn->setText(db::valueText(goodsGrid->currentValue(QStringLiteral("g_sn"))));
    goodsPanel->hide();
    tsl->setFocus();
    tsl->selectAll();
}

void TF_Tmdy::placeGoodsPanel()
{
    // Under the code edit, over the queue, as wide as the room allows.
    const QPoint at = tgsn->mapTo(this, QPoint(0, tgsn->height() + 2));
    // With a window of 860 by 560 and the panel starting at (250, 80), the width is min(620, 602)
    // = 602 and the height min(320, 472) = 320. In a window 500 wide just 242 would remain, and
    // the lower limit of 300 wins over the room left.
    const int width = std::min(620, this->width() - at.x() - 8);
    const int height = std::min(320, this->height() - at.y() - 8);
    goodsPanel->setGeometry(at.x(), at.y(), std::max(width, 300), std::max(height, 120));
}

void TF_Tmdy::resizeEvent(QResizeEvent *event)
{
    KeyedDialog::resizeEvent(event);
    if (goodsPanel->isVisible())
        placeGoodsPanel();
}

bool TF_Tmdy::eventFilter(QObject *watched, QEvent *event)
{
    // Moving to the queue or to the copies ends the choosing, by mouse as well as by Tab. The
    // event itself is not consumed, so the widget still receives its focus.
    if (event->type() == QEvent::FocusIn && (watched == grid->view() || watched == tsl))
        goodsPanel->hide();
    if (watched == goodsGrid->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter picks the row as a double click does. Returning true consumes the key, which
            // would otherwise go on to the grid view.
            pickGoods();
            return true;
        }
    }
    return KeyedDialog::eventFilter(watched, event);
}

void TF_Tmdy::addGoods()
{
    goodsPanel->hide();
    // From here on the code and copies of the check result are used, not the raw texts of the two
    // edits.
    const LabelQueueCheck check = checkLabelQueueAdd(tgsn->text(), tsl->text());
    if (const QString &refusal = check.outcome.message(); !check.outcome.ok()) {
        // The refusal text decides which edit gets the focus: an empty or unknown code leads back
        // to the code, any other refusal to the copies. The comparison is by text, so the check
        // must return exactly these constants for the two cases.
        refuse(refusal, refusal == kLabelCodeEmptyText || refusal == kLabelGoodsUnknownText ? tgsn : tsl);
        return;
    }
    // Answering no leaves both edits as they are, so the entry can be changed and tried again.
    if (check.alreadyQueued && !messages::ask(kLabelAccumulateQuestion))
        return;
    const Outcome outcome = addToLabelQueue(check.code, check.copies);
    if (!outcome.ok()) {
        refuse(outcome.message(), tsl);
        return;
    }
    reloadQueue();
    // reloadQueue() has returned to the row that was current before, so the added goods are looked
    // up by code; their row id is not known here.
    grid->locate(QStringLiteral("g_sn"), check.code);
    resetEntry();
}

void TF_Tmdy::modifyCopies()
{
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    TF_Tmdy_Modi *d = modifyDialog();
    d->activate(grid->currentValue(QStringLiteral("id")).toLongLong(),
                db::valueText(grid->currentValue(QStringLiteral("g_sn"))),
                db::valueText(grid->currentValue(QStringLiteral("tm_sl"))));
    d->exec();
    // The queue is read again even after a cancel, because TF_Tmdy_Modi::save() also rejects when
    // the row has vanished, and the grid must then lose it too.
    reloadQueue();
}

void TF_Tmdy::deleteGoods()
{
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    if (!messages::ask(kLabelDeleteQuestion))
        return;
    // Deletion goes by goods code and not by row id. reloadQueue() then looks for an id that is
    // gone and does not find it.
    removeFromLabelQueue(db::valueText(grid->currentValue(QStringLiteral("g_sn"))));
    reloadQueue();
    resetEntry();
}

std::unique_ptr<report::Report> TF_Tmdy::labelReport()
{
    LabelRun run = buildLabels();
    auto r = std::make_unique<report::Report>(QStringLiteral("txm"));
    r->setBuiltinTemplate(builtinLabelTemplate());
    r->setVariable(QStringLiteral("company"), runtime().companyShortName);
    r->setVariable(QStringLiteral("comName"), runtime().companyName);
    // A barcode that the layout cannot print as bars would go out as a
    // label no scanner reads: its labels are left out and named instead.
    r->setBarcodeProblemsNoticed(false);
    // The report can name its barcode problems only once it has lines, so they are set first with
    // every label. Each problem code is then set aside in the run, and the lines are set a second
    // time; without that the report would still hold the labels that were dropped.
    if (!run.labels.isEmpty()) {
        r->setLines(labelDataset(run));
        const QList<report::BarcodeProblem> problems = r->barcodeProblems();
        for (const report::BarcodeProblem &p : problems)
            run.setAside(p.code, p.why);
        if (!problems.isEmpty())
            r->setLines(labelDataset(run));
    }
    // The notice is built after the barcode check, so that it covers goods left out by
    // buildLabels() as well as those set aside above. It appears even when other labels remain to
    // be printed.
    if (const QString notice = run.notice(); !notice.isEmpty())
        messages::notice(notice);
    if (run.labels.isEmpty())
        return nullptr;
    return r;
}

void TF_Tmdy::printLabels()
{
    if (grid->isEmpty())
        return;
    // A null report needs no message here, since labelReport() has already given its notice.
    if (std::unique_ptr<report::Report> r = labelReport())
        previewer(*r);
}

void TF_Tmdy::designLabels()
{
    // The name "txm" is the one labelReport() gives its report, so the template being designed is
    // the one used for printing. The two must be changed together.
    if (!screens::designTemplate(this, QStringLiteral("条码标签"), QStringLiteral("txm")))
        messages::notice(QStringLiteral("报表设计功能不可用，无法设计条码标签。"));
}

// ---- the report ----

report::Dataset labelDataset(const LabelRun &run)
{
    report::Dataset d;
    d.columns = {QStringLiteral("id"),      QStringLiteral("tm_code"),    QStringLiteral("g_sn"),
                 QStringLiteral("g_name"),  QStringLiteral("g_sptm"),     QStringLiteral("dw_name"),
                 QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("g_sj")};
    int id = 0;
    // The values are matched to the columns by position, so both lists must keep the same order.
    // The barcode is entered twice, as tm_code and as g_sptm. The id counts labels, not goods: two
    // copies of the first item get 1 and 2.
    for (const QueuedLabel &l : run.labels)
        d.rows.append({++id, l.barcode, l.goodsSn, l.name, l.barcode, l.unit, l.spec, l.colour, l.retailPrice});
    return d;
}

QString builtinLabelTemplate()
{
    // The two HTML comments are part of the template: they enclose the block laid out for each
    // label, four side by side. The field in brackets must be a column name of labelDataset().
    return QStringLiteral(
        "<html><head><title>条码标签</title>"
        "<meta name=\"page-size\" content=\"A4\"><meta name=\"orientation\" content=\"portrait\">"
        "<meta name=\"margins\" content=\"10 10 10 10\">"
        "<style>p { margin-top: 0; margin-bottom: 0; }</style></head><body>"
        "<!-- lines across 4 --><p align=\"center\">[barcode(code39, tm_code, 12, 0.25)]</p><p>&nbsp;</p><!-- /lines -->"
        "</body></html>");
}

// ---- opening ----

TF_Tmdy *labelScreen(QWidget *owner)
{
    // A QPointer becomes null when the screen is destroyed together with its owner window, and the
    // next call then builds a new one. While the screen exists, the owner passed in is ignored.
    static QPointer<TF_Tmdy> screen;
    if (!screen)
        screen = new TF_Tmdy(owner ? owner->window() : nullptr);
    return screen;
}

void openLabelScreen(QWidget *parent)
{
    TF_Tmdy *s = labelScreen(parent);
    s->activate();
    s->exec();
}
