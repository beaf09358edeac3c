/*
 * Provides the header fields that name a document's other side: a supplier or customer, a
 * department, or a second warehouse. Each field is started by reset() and writes its choice into
 * HeaderValues by fill(). The partner field keeps the visible text in its edit apart from the key
 * in m_chosen: typing changes the text and filters the panel, while the key moves only with
 * reset(), choose() or confirmPanel(). Those three also copy the key into the runtime state
 * through remember(). The other two fields keep no state of their own and read their combo when
 * asked.
 */
#include "partnerfield.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "combos.h"
#include "datamodule.h"
#include "entrylines.h"
#include "keyeddialog.h"
#include "keyfilter.h"
#include "lookups.h"
#include "masterdialogs.h"
#include "runtime.h"

namespace {
// Names the five columns that filter() searches; the two have to change together.
const QString kSearchHint = QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询");

QList<GridColumn> supplierColumns()
{
    return {textColumn(QStringLiteral("ghs_sn"), QStringLiteral("编号"), 70),
            textColumn(QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 160),
            textColumn(QStringLiteral("ghs_lxr"), QStringLiteral("联系人"), 70),
            textColumn(QStringLiteral("ghs_tele"), QStringLiteral("联系电话"), 100),
            textColumn(QStringLiteral("ghs_address"), QStringLiteral("联系地址"), 160),
            textColumn(QStringLiteral("gt_name"), QStringLiteral("供货商类型"), 90),
            hiddenColumn(QStringLiteral("ghs_jm")),
            hiddenColumn(QStringLiteral("z_name"), QStringLiteral("所属地区")),
            hiddenColumn(QStringLiteral("ghs_lwje2"), QStringLiteral("我方应付金额"), GridColumnType::Amount),
            hiddenColumn(QStringLiteral("ghs_default"), QStringLiteral("默认供货商"), GridColumnType::Bit),
            hiddenColumn(QStringLiteral("ghs_forbid"), QStringLiteral("禁用"), GridColumnType::Bit),
            hiddenColumn(QStringLiteral("ghs_note"), QStringLiteral("备注")),
            hiddenColumn(QStringLiteral("ghs_pl"))};
}

QList<GridColumn> customerColumns()
{
    // The number is a hidden column here, unlike in the supplier list, yet kh_sn is still the key
    // that confirmPanel(), modifyInPanel() and reload() work with.
    return {textColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160),
            textColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70),
            textColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100),
            textColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), 160),
            textColumn(QStringLiteral("ktname"), QStringLiteral("客户类型"), 90),
            textColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 90),
            hiddenColumn(QStringLiteral("kh_sn"), QStringLiteral("编号")),
            hiddenColumn(QStringLiteral("kh_jm")),
            hiddenColumn(QStringLiteral("kh_forbid"), QStringLiteral("禁用"), GridColumnType::Bit),
            hiddenColumn(QStringLiteral("kh_note"), QStringLiteral("备注"))};
}

// The words of the panel of a supplier or a customer kind.
struct PanelWords {
    QString prefix;     // of the partner table's columns: "ghs", "kh"
    QString noun;       // "供货商", "客户"
    QString objectTag;  // of the object names: "ghs" (tghs, RzPanelGhs, gridGhs), "kh"
};

PanelWords panelWords(const DocumentKind &kind)
{
    // The partner table decides the wording. A kind without a partner, or with another table, gets
    // the supplier words, so the pointer is tested before its table is read.
    if (kind.partner && QLatin1String(kind.partner->table) == QLatin1String("jxc_khxx"))
        return {QStringLiteral("kh"), QStringLiteral("客户"), QStringLiteral("kh")};
    return {QStringLiteral("ghs"), QStringLiteral("供货商"), QStringLiteral("ghs")};
}

// Turns "ghs" into "Ghs" for object names such as RzPanelGhs and gridGhs; an empty tag stays
// empty.
QString capitalised(const QString &tag) { return tag.left(1).toUpper() + tag.mid(1); }
}  // namespace

PartnerField::PartnerField(QWidget *parent) : QWidget(parent) {}

SupplierField::SupplierField(const DocumentKind &kind, QWidget *panelHost, QWidget *parent)
    : PartnerField(parent), m_kind(kind), m_host(panelHost)
{
    edit = new QLineEdit(this);
    const PanelWords words = panelWords(kind);
    m_prefix = words.prefix;
    // The prefix settles the side once for the field: the grid's columns, the defaults of reset()
    // and the runtime value that remember() writes all follow it.
    m_customer = words.prefix == QLatin1String("kh");
    edit->setObjectName(QStringLiteral("t") + words.objectTag);
    edit->setToolTip(kSearchHint);
    edit->setMinimumWidth(180);
    refuseForbiddenKeys(edit);
    // The panel opens and is steered from the edit through eventFilter(), so without this line
    // typing would only change the text.
    edit->installEventFilter(this);
    btnPanel = new QToolButton(this);
    btnPanel->setText(QStringLiteral("..."));
    // A click on the button leaves the focus where it was; the click handler then puts it into
    // tkey itself.
    btnPanel->setFocusPolicy(Qt::NoFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(btnPanel);

    // The panel is a child of the host, not of this field, so it can spread over the host beyond
    // the field's small row. The host therefore owns and deletes it.
    panel = new QFrame(m_host);
    panel->setObjectName(QStringLiteral("RzPanel") + capitalised(words.objectTag));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    tkey = new QLineEdit(panel);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(kSearchHint);
    refuseForbiddenKeys(tkey);
    btnAdd = plainButton(QStringLiteral("添加") + words.noun + QStringLiteral("(F8)"), panel);
    btnModify = plainButton(QStringLiteral("修改(F9)"), panel);
    btnOk = plainButton(QStringLiteral("确定(F5)"), panel);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), panel);
    grid = new DataGrid(panel);
    grid->setObjectName(QStringLiteral("grid") + capitalised(words.objectTag));
    grid->setColumns(m_customer ? customerColumns() : supplierColumns());

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查找") + words.noun + QStringLiteral("(F2)："), panel));
    bar->addWidget(tkey, 1);
    bar->addWidget(btnAdd);
    bar->addWidget(btnModify);
    bar->addWidget(btnOk);
    bar->addWidget(btnExit);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(6, 6, 6, 6);
    box->addLayout(bar);
    box->addWidget(grid, 1);
    panel->hide();

    connect(btnPanel, &QToolButton::clicked, this, [this] {
        showPanel(QString());
        tkey->setFocus();
    });
    // textChanged also fires on setText(), which is why showPanel() blocks tkey while it copies
    // the key into it.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString &key) { filter(key.trimmed()); });
    connect(btnAdd, &QPushButton::clicked, this, &SupplierField::addInPanel);
    connect(btnModify, &QPushButton::clicked, this, &SupplierField::modifyInPanel);
    connect(btnOk, &QPushButton::clicked, this, &SupplierField::confirmPanel);
    connect(btnExit, &QPushButton::clicked, this, &SupplierField::hidePanel);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this](int) { confirmPanel(); });
}

QString SupplierField::text() const { return edit->text(); }

// Starts a new header with the default partner: name and key are set together, the key is put into
// the runtime state, and the list is read again.
void SupplierField::reset()
{
    hidePanel();
    edit->setText(m_customer ? getDefaultKhName() : getDefaultGhsName());
    m_chosen = m_customer ? getDefaultKhSn() : getDefaultGhsSn();
    remember();
    reload();
}

// Takes key and name as given, without looking them up in the list, so the caller has to pass a
// pair that belongs together.
void SupplierField::choose(const QString &key, const QString &name)
{
    hidePanel();
    edit->setText(name);
    m_chosen = key;
    remember();
}

// Passes key and text side by side. Typing over a chosen name changes the text only, so the key is
// still that of the last choice.
void SupplierField::fill(HeaderValues &values) const
{
    values.partner = m_chosen;
    values.partnerText = edit->text();
}

// With a code, the row of that partner is focused after loading; without one the grid is left as
// the load leaves it.
void SupplierField::reload(const QString &locateCode)
{
    const SqlStatement s = partnerPanelStatement(m_kind);
    QSqlQuery q = openSelectQuery(s.sql, s.params);
    grid->loadQuery(q);
    if (!locateCode.isEmpty())
        grid->locate(column("sn"), locateCode);
}

QString SupplierField::column(const char *suffix) const { return m_prefix + QLatin1Char('_') + QLatin1String(suffix); }

// The condition picks the variable to assign to: a customer field writes curKhSn and leaves
// curGhsSn alone, a supplier field the other way round.
void SupplierField::remember() { (m_customer ? runtime().curKhSn : runtime().curGhsSn) = m_chosen; }

// Sets the same key as a condition on five columns, for a supplier ghs_name, ghs_jm, ghs_sn,
// ghs_tele and ghs_address. The callers trim the key, so blanks alone clear the filter.
void SupplierField::filter(const QString &key)
{
    if (key.isEmpty()) {
        grid->clearFilter();
        return;
    }
    QList<GridFilterCondition> any;
    for (const char *field : {"name", "jm", "sn", "tele", "address"})
        any << GridFilterCondition{column(field), key};
    grid->setFilter(any);
}

void SupplierField::placePanel()
{
    // The host must be an ancestor of the edit, as mapTo() requires; the panel starts 2 pixels
    // under the edit.
    const QPoint below = edit->mapTo(m_host, QPoint(0, edit->height() + 2));
    const int width = qMin(760, m_host->width() - below.x() - 8);
    const int height = qMin(320, m_host->height() - below.y() - 8);
    // The room left in the host limits the size, but 420 by 200 is the floor. With the edit at x
    // 300, a host 1000 wide gives 692; a host 600 wide leaves 292, so 420 is used.
    panel->setGeometry(below.x(), below.y(), qMax(width, 420), qMax(height, 200));
}

void SupplierField::showPanel(const QString &key)
{
    // Placed only when it opens, so that it does not move with each key typed while it is shown.
    if (panel->isHidden()) {
        placePanel();
        panel->show();
        panel->raise();
    }
    {
        const QSignalBlocker block(tkey);
        tkey->setText(key);
    }
    // tkey was filled silently, so the filter is set here, once, even when the key has not
    // changed.
    filter(key);
}

// isHidden() looks at the panel's own state, so this stays true for an open panel whose host is
// itself out of sight.
bool SupplierField::panelVisible() const { return !panel->isHidden(); }

void SupplierField::confirmPanel()
{
    // Without a focused row the panel just closes, and the typed text and the previous key both
    // stay.
    if (grid->currentRow() >= 0) {
        edit->setText(grid->currentValue(column("name")).toString());
        m_chosen = grid->currentValue(column("sn")).toString();
        remember();
    }
    hidePanel();
}

void SupplierField::addInPanel()
{
    const QString code = masterdialogs::newPartner(this, m_kind);
    if (!code.isEmpty()) {
        reload(code);
        // The fresh rows are filtered again by the text still in tkey, and the new partner is
        // located once more because the filter comes after the locate in reload(). An empty code
        // leaves the list untouched.
        filter(tkey->text().trimmed());
        grid->locate(column("sn"), code);
    }
}

void SupplierField::modifyInPanel()
{
    if (grid->currentRow() < 0)
        return;
    // The code is taken before the dialog opens, since reload() replaces the rows. Only the list
    // is refreshed: the edit and m_chosen keep their values until the row is confirmed.
    const QString code = grid->currentValue(column("sn")).toString();
    if (masterdialogs::modifyPartner(this, m_kind, code)) {
        reload(code);
        filter(tkey->text().trimmed());
        grid->locate(column("sn"), code);
    }
}

void SupplierField::hidePanel() { panel->hide(); }

bool SupplierField::eventFilter(QObject *watched, QEvent *event)
{
    // On release the edit already holds the typed character, which it does not yet on press. The
    // keys left out are not typing: without the exception for Enter, its press would take the
    // partner and close the panel, and its release would open it again.
    if (watched == edit && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Escape && key != Qt::Key_F5 && key != Qt::Key_F2 && key != Qt::Key_F9 &&
            key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
            showPanel(edit->text().trimmed());
    }
    if (watched == edit && event->type() == QEvent::KeyPress && panel->isVisible()) {
        // Up and down move through the panel while the name is typed;
        // Enter takes the focused partner.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // A step past either end is dropped: from row 0 Up gives -1, and in a list of 5 rows
            // Down from row 4 gives 5. The key is swallowed even then.
            const int row = grid->currentRow() + (key == Qt::Key_Down ? 1 : -1);
            if (row >= 0 && row < grid->rowCount())
                grid->setCurrentRow(row);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmPanel();
            // Swallowing the press keeps it from the edit, which would otherwise emit
            // returnPressed. With the panel closed, Enter reaches the edit as usual.
            return true;
        }
    }
    return PartnerField::eventFilter(watched, event);
}

DepartmentField::DepartmentField(const DocumentKind &kind, QWidget *parent) : PartnerField(parent), m_kind(kind)
{
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("comDept"));
    combo->setMinimumWidth(140);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(combo);
    // activated fires only for the operator's choice, so setting the index in code does not open
    // the department dialog.
    connect(combo, &QComboBox::activated, this, &DepartmentField::chosen);
}

void DepartmentField::reset()
{
    const QSignalBlocker block(combo);
    fillDepartmentCombo(combo);
    // The first entry is preselected only when there are at least two; with one entry or none the
    // combo shows no choice.
    combo->setCurrentIndex(combo->count() > 1 ? 0 : -1);
}

void DepartmentField::chosen(int index)
{
    // Only the entry with the key "-1" leads to the dialog; an ordinary department needs nothing
    // more, as fill() reads it from the combo.
    if (index < 0 || currentComboKey(combo) != QLatin1String("-1"))
        return;
    masterdialogs::chooseDepartment(window(), QLatin1String(m_kind.words.caller), combo);
}

void DepartmentField::fill(HeaderValues &values) const
{
    const QString key = currentComboKey(combo);
    // The "-1" entry is no department: it gives an empty key, and the empty key clears the text
    // too, so that entry's caption does not end up as a partner name.
    values.partner = key == QLatin1String("-1") ? QString() : key;
    values.partnerText = values.partner.isEmpty() ? QString() : combo->currentText();
}

SecondWarehouseField::SecondWarehouseField(QWidget *parent) : PartnerField(parent)
{
    combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("comCkIn"));
    combo->setMinimumWidth(140);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(combo);
}

void SecondWarehouseField::reset()
{
    fillWarehouseCombo(combo);
    // Preselects the second of several entries: three entries give index 1, a single one gives 0,
    // and an empty combo gives -1, which is no selection.
    combo->setCurrentIndex(combo->count() > 1 ? 1 : combo->count() - 1);
}

// Passes on the combo's key as it is, with no special entry to sort out as in the department
// field.
void SecondWarehouseField::fill(HeaderValues &values) const { values.secondWarehouse = currentComboKey(combo); }
