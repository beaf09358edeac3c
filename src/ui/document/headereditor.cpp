/*
 * Edits number-bearing header data of one pending document in a form whose rows follow the
 * configuration. load() has to succeed before the dialog is shown: it keeps the original number,
 * date and header and fills the widgets from them. save() gathers a HeaderEdit, puts it through
 * the general refusal and the kind's check, and then writes it. The new number goes into m_saved,
 * which the caller reads after the dialog closes.
 */
#include "headereditor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "checkprompt.h"
#include "combos.h"
#include "datamodule.h"
#include "dialoglayout.h"
#include "futuredate.h"
#include "headeredit.h"
#include "messages.h"

namespace {
// One format for showing, parsing and comparing: dateText() is compared as text with m_startDate,
// so the stored date has to have this form too.
const QString kDay = QStringLiteral("yyyy-MM-dd");

// A key that is not listed selects the first item or nothing, as fallBack says; an empty box ends
// at -1 either way.
void selectOrFirst(QComboBox *box, const QString &key, bool fallBack)
{
    if (!selectComboKey(box, key))
        box->setCurrentIndex(fallBack && box->count() > 0 ? 0 : -1);
}
}  // namespace

// The rules are held by reference and must outlive the dialog. The configuration is moved into
// m_config, so the body reads the member and not the parameter.
HeaderEditor::HeaderEditor(const KindRules &rules, HeaderEditorConfig config, QWidget *parent)
    : KeyedDialog(parent), m_rules(rules), m_config(std::move(config))
{
    setWindowTitle(m_config.caption);
    lblNumber = boldLabel(this);
    dateCg = new QDateEdit(this);
    dateCg->setDisplayFormat(kDay);
    dateCg->setCalendarPopup(true);
    comCk = new QComboBox(this);
    comPartner = new QComboBox(this);
    comHandler = new QComboBox(this);
    for (QComboBox *box : {comCk, comPartner, comHandler})
        box->setMinimumWidth(220);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("单号："), lblNumber);
    form->addRow(QStringLiteral("开单日期："), dateCg);
    // The three boxes exist in this mode too, so the pointers stay valid, but they belong to no
    // row. Unless hidden they would show up outside the form layout.
    if (m_config.dateOnly) {
        for (QComboBox *box : {comCk, comPartner, comHandler})
            box->hide();
    } else {
        form->addRow(m_config.warehouseLabel, comCk);
        form->addRow(m_config.partnerLabel, comPartner);
        form->addRow(m_config.handlerLabel, comHandler);
    }
    // Without a note row tNote stays null, which is why load() and save() test it first.
    if (!m_config.noteLabel.isEmpty() && !m_config.dateOnly) {
        tNote = new QLineEdit(this);
        tNote->setMaxLength(100);
        form->addRow(m_config.noteLabel, tNote);
    }
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    layOutForm(this, form, btnSave, btnExit, [this] { save(); });
    catchKeysInWholeDialog();
    // The date to put back is worked out when the watch asks for it, because m_startDate is not
    // known until load().
    m_future = new FutureDateWatch(dateCg, [this] {
        return m_config.declinedDateIsToday ? QDate::currentDate() : QDate::fromString(m_startDate, kDay);
    });
    connect(m_future, &FutureDateWatch::leftField, this, &HeaderEditor::dateLeft);
    // Back on the document's own date, its own number.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (dateText() == m_startDate)
            lblNumber->setText(m_startNumber);
    });
}

QString HeaderEditor::dateText() const { return dateCg->date().toString(kDay); }

bool HeaderEditor::load(const QString &number)
{
    // The dialog is kept between uses; dropping the last result first means a cancelled edit
    // reports no number.
    m_saved.clear();
    m_future->reset();
    const DocumentKind &k = m_rules.kind();
    const DocumentHeader h = readDocumentHeader(k, number);
    if (!h.found || !h.pending) {
        messages::notice(QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(number));
        return false;
    }
    m_startNumber = number;
    m_startDate = h.date;
    m_stored = h;
    lblNumber->setText(number);
    {
        // Signals are held back here so that putting in the stored date does not run the handlers
        // meant for later changes.
        const QSignalBlocker block(dateCg);
        dateCg->setDate(QDate::fromString(h.date, kDay));
    }
    dateCg->setFocus();
    // The hidden combos stay unfilled; save() takes their values from m_stored.
    if (m_config.dateOnly)
        return true;
    fillWarehouseCombo(comCk);
    selectOrFirst(comCk, h.warehouse, m_config.warehouseFallsBack);
    fillKeyedComboBoxWhere(comPartner, m_config.partnerTable, m_config.partnerDisplay, QString(),
                           m_config.partnerCondition, QStringLiteral("id"), m_config.partnerKey);
    // This has to come before selectOrFirst(), which could otherwise swap the stored partner for
    // the first item. With three listed partners the added one gets index 3.
    if (m_config.keepsUnlistedPartner && !h.partner.isEmpty() && !selectComboKey(comPartner, h.partner)) {
        comPartner->addItem(h.partnerName.isEmpty() ? h.partner : h.partnerName, h.partner);
        comPartner->setCurrentIndex(comPartner->count() - 1);
    }
    selectOrFirst(comPartner, h.partner, m_config.partnerFallsBack);
    fillKeyedComboBoxWhere(comHandler, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QString(),
                           m_config.handlerCondition, QStringLiteral("id"), QStringLiteral("u_sn"));
    selectOrFirst(comHandler, h.handler, false);
    if (tNote)
        tNote->setText(h.note);
    return true;
}

// Starts from the original number and date, not from the label, so several date changes in a row
// do not build on one another. A DbError leaves the label as it was.
void HeaderEditor::dateLeft()
{
    if (m_startNumber.isEmpty())
        return;
    try {
        lblNumber->setText(headerEditNumber(m_rules.kind(), m_startNumber, m_startDate, dateText()));
    } catch (const DbError &) {
        // Only a preview: the save takes the number again.
    }
}

// A refusal by headerEditRefusal() leaves the editor open for correction, while a refused write
// closes it.
void HeaderEditor::save()
{
    if (m_startNumber.isEmpty())
        return;
    HeaderEdit e;
    e.number = m_startNumber;
    e.date = dateText();
    if (m_config.dateOnly) {
        e.warehouse = m_stored.warehouse;
        e.partner = m_stored.partner;
        e.handler = m_stored.handler;
    } else {
        e.warehouse = currentComboKey(comCk);
        e.partner = currentComboKey(comPartner);
        e.handler = currentComboKey(comHandler);
        if (tNote)
            e.note = tNote->text();
    }
    const DocumentKind &k = m_rules.kind();
    if (const QString refusal = headerEditRefusal(k, e); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    // A failed check keeps the editor open unless it sets closesEditor; either way m_saved stays
    // empty.
    if (const HeaderEditCheck check = m_rules.checkHeaderEdit(e); !passesCheck(check)) {
        if (check.closesEditor)
            reject();
        return;
    }
    // A refusal here means the document changed under the editor (approved
    // or deleted meanwhile): nothing is left to edit.
    const HeaderEditResult r = editPendingHeader(k, m_rules, e);
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        reject();
        return;
    }
    // Set after the write has succeeded, so a number in m_saved means the header was stored.
    m_saved = r.number;
    lblNumber->setText(r.number);
    accept();
}
