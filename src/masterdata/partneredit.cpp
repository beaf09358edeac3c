/*
 * Builds and runs the dialog that adds or modifies a supplier or a customer, told apart by m_kind
 * and m_adding. The dialogs are kept between runs, so activate() has to come before each exec():
 * it clears the widgets, refills the type and region lists and, when modifying, loads the record.
 * On the way out input() collects the widgets and save() checks, writes and accepts, leaving the
 * code in m_savedCode. The type list and the region editor open modally on top; their results come
 * back by refilling the lists and selecting again.
 */
#include "partneredit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "keyfilter.h"
#include "messages.h"
#include "partnercommands.h"
#include "partnergroupscreens.h"
#include "runtime.h"

namespace {

// The editor takes no more characters than the column keeps: what would
// go beyond is refused as it is typed or pasted.
void limitPlainText(QPlainTextEdit *edit, int maxLength)
{
    // The text is cut at its end after each change. With a limit of 5, typing X after the b of
    // "abcde" gives "abXcde", which becomes "abXcd" with the cursor still behind the X.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        if (text.size() <= maxLength)
            return;
        QTextCursor cursor = edit->textCursor();
        // setPlainText() sends the cursor to the start, so its place is kept first and held within
        // the shortened text: 8 becomes 5 under a limit of 5.
        const int position = std::min<int>(cursor.position(), maxLength);
        // Without the blocker setPlainText() would emit textChanged and enter this handler again.
        const QSignalBlocker block(edit);
        edit->setPlainText(text.left(maxLength));
        cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    });
}

QLineEdit *limitedEdit(QWidget *parent, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    return e;
}

QHBoxLayout *withButton(QWidget *field, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}

}  // namespace

// Kind and mode are fixed for the life of the dialog and decide captions and text limits. The
// types, the regions and the record are left to activate(), because the widgets outlive a single
// run.
PartnerEditDialog::PartnerEditDialog(PartnerKind kind, bool adding, QWidget *parent)
    : KeyedDialog(parent), m_kind(kind), m_adding(adding)
{
    const bool suppliers = kind == PartnerKind::Supplier;
    const PartnerTextLimits limits = partnerTextLimits(kind);
    setWindowTitle(suppliers ? (adding ? QStringLiteral("添加供货商") : QStringLiteral("修改供货商"))
                             : (adding ? QStringLiteral("增加客户") : QStringLiteral("修改客户")));

    tname = limitedEdit(this, limits.name);
    tname->setMinimumWidth(320);
    comType = new QComboBox(this);
    btnType = plainButton(QStringLiteral("..."), this);
    btnType->setToolTip(suppliers ? QStringLiteral("供货商类型") : QStringLiteral("客户类型"));
    btnType->setMaximumWidth(32);
    tZone = limitedEdit(this, limits.zone);
    tZone->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    tZone->setToolTip(QStringLiteral("不存在的地区保存后会自动加入"));
    btnZone = plainButton(QStringLiteral("..."), this);
    btnZone->setToolTip(QStringLiteral("所属地区"));
    btnZone->setMaximumWidth(32);
    tlxr = limitedEdit(this, limits.contact);
    ttele = limitedEdit(this, limits.telephone);
    taddress = limitedEdit(this, limits.address);
    tnote = new QPlainTextEdit(this);
    // Tab would otherwise be typed into the note instead of leaving it.
    tnote->setTabChangesFocus(true);
    tnote->setFixedHeight(64);
    limitPlainText(tnote, limits.note);

    lblOpening = new QLabel(suppliers ? QStringLiteral("期初应付：") : QStringLiteral("期初应收："), this);
    tOpening = new CurrencyEdit(this);
    tOpening->setDecimalPlaces(2);
    tOpening->setDisplayFormat(QStringLiteral("￥,0.00;￥-,0.00"));
    tOpening->setEditMaxLength(10);
    lblOpeningNote = redLabel(
        suppliers
            ? QStringLiteral(
                  "(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n在往来帐款的应付款功能中输入期初金额.)")
            : QStringLiteral("(期初应收:新增此客户时,此客户目前欠我方的货款金额,在往来帐款\n中的应收款功能输入期初金额.)"),
        this);
    chkDefault = new QCheckBox(suppliers ? QStringLiteral("默认供货商") : QStringLiteral("默认客户"), this);
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);

    auto *form = new QFormLayout;
    form->addRow(suppliers ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), tname);
    form->addRow(suppliers ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), withButton(comType, btnType));
    form->addRow(QStringLiteral("所属地区："), withButton(tZone, btnZone));
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    form->addRow(lblOpening, tOpening);
    form->addRow(QString(), lblOpeningNote);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addWidget(chkForbid);
    checks->addStretch();
    form->addRow(QString(), checks);
    // The opening amount is entered through the partner ledger's own
    // registrations; the dialogs keep the field out of sight.
    lblOpening->hide();
    // The hidden field still takes part: clearFields() and activate() set its value and save()
    // reads it, so a new partner is added with a zero opening amount.
    tOpening->hide();
    lblOpeningNote->hide();

    // ---- region panel ----
    zonePanel = new QGroupBox(QStringLiteral("所属地区"), this);
    zoneGrid = new DataGrid(zonePanel);
    zoneGrid->setSortMode(DataGrid::SortMode::None);
    zoneGrid->setColumns({textColumn(QStringLiteral("z_sn"), QStringLiteral("编号"), 70),
                          textColumn(QStringLiteral("z_name"), QStringLiteral("所属地区"), 130),
                          textColumn(QStringLiteral("z_jm"), QStringLiteral("简码"), 70)});
    btnZoneAdd = plainButton(QStringLiteral("添加(F8)"), zonePanel);
    btnZoneOk = plainButton(QStringLiteral("确定(F5)"), zonePanel);
    btnZoneExit = plainButton(QStringLiteral("退出(Esc)"), zonePanel);
    auto *zoneButtons = new QHBoxLayout;
    zoneButtons->addWidget(btnZoneAdd);
    zoneButtons->addStretch();
    zoneButtons->addWidget(btnZoneOk);
    zoneButtons->addWidget(btnZoneExit);
    auto *zoneLayout = new QVBoxLayout(zonePanel);
    zoneLayout->addWidget(zoneGrid, 1);
    zoneLayout->addLayout(zoneButtons);
    zonePanel->setMinimumWidth(300);
    zonePanel->hide();

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch();
    left->addLayout(rightButtons({btnOk, btnCancel}));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(left, 1);
    layout->addWidget(zonePanel);

    // Enter walks the fields; F5 and Esc act on the region panel while it
    // is shown.
    setEnterMovesFocus(true);
    setF5Action([this] {
        if (zonePanel->isVisible())
            pickZone();
        else
            save();
    });
    // With the region panel open the first Esc closes only the panel; a second one leaves the
    // dialog without saving.
    keys().bind(Qt::Key_Escape, [this] {
        if (zonePanel->isVisible())
            hideZonePanel();
        else
            reject();
    });
    keys().bind(Qt::Key_F8, [this] {
        if (zonePanel->isVisible())
            openZoneEditor();
    });

    connect(btnOk, &QPushButton::clicked, this, &PartnerEditDialog::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnType, &QPushButton::clicked, this, &PartnerEditDialog::openTypeList);
    connect(btnZone, &QPushButton::clicked, this, &PartnerEditDialog::showZonePanel);
    connect(btnZoneAdd, &QPushButton::clicked, this, &PartnerEditDialog::openZoneEditor);
    connect(btnZoneOk, &QPushButton::clicked, this, &PartnerEditDialog::pickZone);
    connect(btnZoneExit, &QPushButton::clicked, this, &PartnerEditDialog::hideZonePanel);
    connect(zoneGrid, &DataGrid::rowDoubleClicked, this, &PartnerEditDialog::pickZone);
    // textChanged also fires on setText(), so the grid follows the field when activate() loads a
    // record, even while the panel is hidden.
    connect(tZone, &QLineEdit::textChanged, this, [this](const QString &text) { filterRegionGrid(zoneGrid, text); });
}

// Yields one of four words, such as "khgl_modi" for a customer being modified. It stands in
// Runtime::callerForm while the region editor or the type list is open.
QString PartnerEditDialog::callerWord() const
{
    return QString(m_kind == PartnerKind::Supplier ? QStringLiteral("ghsgl_") : QStringLiteral("khgl_")) +
           (m_adding ? QStringLiteral("add") : QStringLiteral("modi"));
}

// Supplier types are known by their name alone, customer levels by the key kt_sn behind the shown
// name. selectType() and input() follow the same split. Each caller selects an entry after the
// refill.
void PartnerEditDialog::fillTypes()
{
    if (m_kind == PartnerKind::Supplier)
        fillCxComboBox(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QString(),
                       QStringLiteral("1"), QStringLiteral("id"));
    else
        fillKeyedComboBox(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QString(),
                          QStringLiteral("id"), QStringLiteral("kt_sn"));
}

// Selects the partner's type and appends it when the list lacks it, so that opening and saving a
// record does not silently move it to another type.
void PartnerEditDialog::selectType(const QString &group, const QString &groupName)
{
    const QSignalBlocker block(comType);
    if (m_kind == PartnerKind::Supplier) {
        int index = comType->findText(group);
        // A name missing from a list of three entries is appended as the fourth, and count() - 1
        // gives its index 3.
        if (index < 0) {
            comType->addItem(group);
            index = comType->count() - 1;
        }
        comType->setCurrentIndex(index);
        return;
    }
    // The key decides here; groupName is used only to label an entry that has to be added.
    if (!selectComboKey(comType, group)) {
        comType->addItem(groupName, group);
        comType->setCurrentIndex(comType->count() - 1);
    }
}

void PartnerEditDialog::reloadZones()
{
    QSqlQuery q = openSelectQuery(partnerGroupListSql(PartnerGroup::Region));
    zoneGrid->loadQuery(q);
    q.finish();
    // The freshly loaded rows have to be narrowed again to what the region field holds.
    filterRegionGrid(zoneGrid, tZone->text());
}

// Besides emptying the fields this enables again what the modify dialog may have disabled for the
// last record. The type selection is left to activate().
void PartnerEditDialog::clearFields()
{
    for (QLineEdit *e : {tname, tZone, tlxr, ttele, taddress})
        e->clear();
    tnote->clear();
    chkDefault->setChecked(false);
    chkForbid->setChecked(false);
    tOpening->setValue(Decimal());
    tOpening->setEnabled(true);
    comType->setEnabled(true);
    btnType->setEnabled(true);
    m_loadedOpening = Decimal();
    m_savedCode.clear();
    zonePanel->hide();
}

// Clearing comes first, so that reloadZones() filters by the emptied region field and not by the
// last run's text. The first type is preselected.
void TF_Ghsgl_Add::activate()
{
    clearFields();
    fillTypes();
    comType->setCurrentIndex(0);
    reloadZones();
    tname->setFocus();
}

void TF_Khgl_Add::activate()
{
    clearFields();
    fillTypes();
    comType->setCurrentIndex(0);
    reloadZones();
    tname->setFocus();
}

// The record is read before anything is cleared: for an unknown code the dialog keeps its former
// state and false tells the caller not to open it.
bool PartnerModifyDialog::activate(const QString &code)
{
    const std::optional<PartnerRecord> r = readPartner(m_kind, code);
    if (!r)
        return false;
    clearFields();
    m_code = code;
    m_id = r->id;
    tname->setText(r->fields.name);
    tlxr->setText(r->fields.contact);
    ttele->setText(r->fields.telephone);
    taddress->setText(r->fields.address);
    tnote->setPlainText(r->fields.note);
    tZone->setText(r->fields.zone);
    chkDefault->setChecked(r->fields.isDefault);
    chkForbid->setChecked(r->fields.forbidden);
    fillTypes();
    // A supplier without a type gets the first entry, where selectType() would look for an empty
    // name. A later save passes that first type on.
    if (m_kind == PartnerKind::Supplier && r->fields.group.isEmpty())
        comType->setCurrentIndex(0);
    else
        selectType(r->fields.group, r->fields.groupName);
    // Only the built-in customer keeps its level.
    const bool fixedLevel = m_kind == PartnerKind::Customer && customerLevelFixed(code);
    // Only the combo box is locked; btnType stays usable, which is why openTypeList() tests the
    // level again.
    comType->setEnabled(!fixedLevel);
    // The loaded amount is kept so that save() can tell whether it was changed.
    m_loadedOpening = openingBalance(m_kind, code);
    tOpening->setValue(m_loadedOpening);
    tOpening->setEnabled(openingBalanceEditable(m_kind, code));
    reloadZones();
    tname->setFocus();
    return true;
}

// Takes the widgets' contents as they stand. The opening amount is not part of it; save() passes
// that on separately.
PartnerInput PartnerEditDialog::input() const
{
    PartnerInput in;
    in.name = tname->text();
    in.contact = tlxr->text();
    in.telephone = ttele->text();
    in.address = taddress->text();
    in.note = tnote->toPlainText();
    in.zone = tZone->text();
    in.isDefault = chkDefault->isChecked();
    in.forbidden = chkForbid->isChecked();
    if (m_kind == PartnerKind::Supplier) {
        in.group = comType->currentText();
    } else {
        in.group = currentComboKey(comType);
        in.groupName = comType->currentText();
    }
    return in;
}

// Nothing is written until the input is accepted and a taken name is confirmed; both early returns
// leave the dialog open with its contents.
void PartnerEditDialog::save()
{
    const PartnerInput in = input();
    const QString refusal = partnerInputRefusal(m_kind, in);
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        tname->setFocus();
        return;
    }
    // The name is compared in the form it will be stored in, which need not be the typed one.
    const QString storedName = storedPartnerInput(in).name;
    // When modifying, the record's own id is passed so that its unchanged name does not count as
    // taken; 0 stands for no record yet. A duplicate is allowed once the user agrees.
    if (partnerNameTaken(m_kind, storedName, m_adding ? 0 : m_id) &&
        !messages::ask(duplicateNameQuestion(m_kind, m_adding)))
        return;
    if (m_adding) {
        m_savedCode = addPartner(m_kind, in, tOpening->value(), sessionActor());
        // The sales screen learns that a customer was added.
        if (runtime().dialogResult == QLatin1String("xs"))
            runtime().dialogResult = QStringLiteral("xs9");
    } else {
        modifyPartner(m_kind, m_code, in);
        // The balance is written only if the field was editable and the amount differs: 100.00
        // loaded and still 100.00 causes no write.
        if (tOpening->isEnabled() && tOpening->value() != m_loadedOpening)
            setOpeningBalance(m_kind, m_code, tOpening->value(), sessionActor());
        m_savedCode = m_code;
    }
    // Comes last, since the callers read savedCode() as soon as exec() returns Accepted.
    accept();
}

void PartnerEditDialog::showZonePanel()
{
    reloadZones();
    zonePanel->show();
    zoneGrid->setFocus();
}

void PartnerEditDialog::pickZone()
{
    // With no row to pick, the typed region stays and the panel just closes.
    if (!zoneGrid->isEmpty()) {
        // Keeps the picked name from filtering the grid through textChanged.
        const QSignalBlocker block(tZone);
        tZone->setText(db::valueText(zoneGrid->currentValue(QStringLiteral("z_name"))));
    }
    hideZonePanel();
}

void PartnerEditDialog::hideZonePanel()
{
    zonePanel->hide();
    tZone->setFocus();
}

void PartnerEditDialog::openZoneEditor()
{
    {
        // The inner block limits the caller word to the time the editor is open; it is gone before
        // the regions are reloaded.
        ExchangeValue caller(&Runtime::callerForm, callerWord());
        PartnerGroupEditor *editor = regionEditor(this);
        editor->activate();
        editor->exec();
    }
    reloadZones();
}

void PartnerEditDialog::openTypeList()
{
    ExchangeValue caller(&Runtime::callerForm, callerWord());
    if (m_kind == PartnerKind::Supplier) {
        PartnerGroupEditor *editor = supplierTypeEditor(this);
        editor->activate();
        editor->exec();
        // Without a handed back name the combo box stays as it was. Suppliers have no separate
        // key, so the name serves as both arguments.
        if (const auto name = editor->handBack()) {
            fillTypes();
            selectType(*name, *name);
        }
        return;
    }
    // Key and name are noted before the list opens, because fillTypes() refills the combo box they
    // come from.
    const QString keptSn = currentComboKey(comType);
    const QString keptName = comType->currentText();
    TF_Khgl_Type *levels = customerLevelList(this);
    levels->activate();
    levels->exec();
    const auto choice = levels->choice();
    // A customer being added has no code to test yet, so m_adding is checked first.
    const bool fixed = !m_adding && customerLevelFixed(m_code);
    // For a fixed level the choice is ignored, but the branch below still brings in changed names.
    if (choice && !fixed) {
        fillTypes();
        selectType(choice->sn, choice->name);
    } else if (levels->renamed()) {
        // The names changed; the selection stays.
        fillTypes();
        // The level is found by its key and so appears under its new name; keptName matters only
        // if the key has gone from the list.
        selectType(keptSn, keptName);
    }
}
