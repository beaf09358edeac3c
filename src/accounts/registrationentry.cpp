/*
 * Edits one registration, new or existing, in a dialog that can be activated again and again. The
 * caller sets lineDialogMode, calls activate() with the context and then runs the dialog;
 * activate() remembers the mode in m_adding and fills the fields. save() first asks
 * registrationRefusal(), then adds or modifies, and closes the dialog only when nothing is left to
 * correct. A new entry's number travels back in lineDialogMode.
 */
#include "registrationentry.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "actor.h"
#include "codes.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "keyfilter.h"
#include "messages.h"
#include "runtime.h"
#include "screenformats.h"

RegistrationEntryDialog::RegistrationEntryDialog(const RegistrationScreen &screen, QWidget *parent)
    : KeyedDialog(parent), m_screen(screen)
{
    setObjectName(QStringLiteral("F_") + screen.dialogClass().mid(2));
    group = new QGroupBox(screen.partnerNoun() + QStringLiteral("信息"), this);
    labNumber = boldLabel(group);
    labNumber->setObjectName(QStringLiteral("labDjh"));
    labNumber->setStyleSheet(QStringLiteral("color: red;"));
    dateCg = new QDateEdit(group);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    labPartner = new QLabel(group);
    labPartner->setObjectName(QStringLiteral("labKhName"));
    labBalance = new QLabel(group);
    labBalance->setObjectName(QStringLiteral("labYsje"));
    auto *info = new QFormLayout(group);
    info->addRow(QStringLiteral("单据编号："), labNumber);
    info->addRow(QStringLiteral("开单日期："), dateCg);
    info->addRow(screen.partnerLabel(), labPartner);
    info->addRow(screen.amountCaption + QStringLiteral("："), labBalance);

    tAmount = new CurrencyEdit(this);
    tAmount->setObjectName(QStringLiteral("tJe"));
    tNote = new QLineEdit(this);
    tNote->setObjectName(QStringLiteral("tNote"));
    tNote->setMaxLength(64);
    refuseForbiddenKeys(tNote);
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(tAmount, 1);
    amountRow->addWidget(new QLabel(QStringLiteral("元"), this));
    auto *form = new QFormLayout;
    form->addRow(screen.amountCaption + QStringLiteral("："), amountRow);
    form->addRow(QStringLiteral("备注："), tNote);

    auto *body = new QVBoxLayout;
    body->addWidget(group);
    body->addLayout(form);
    btnOK = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("退出(Esc)"), this);
    layOutForm(this, body, btnOK, btnCancel, [this] { save(); });
    catchKeysInWholeDialog();
    // Runs for a date the user changes; activate() blocks this signal while it fills the fields
    // itself.
    connect(dateCg, &QDateEdit::dateChanged, this, &RegistrationEntryDialog::dateChanged);
    resize(420, 300);
}

void RegistrationEntryDialog::activate(const EntryContext &context)
{
    m_context = context;
    // Kept in a member because save() decides by it later and, after adding, overwrites the mode
    // with the new number.
    m_adding = runtime().lineDialogMode == QLatin1String("add");
    const QString prefix = QLatin1String(m_screen.kind->prefix);
    setWindowTitle(m_adding ? m_screen.addCaption : m_screen.modifyCaption);
    labPartner->setText(context.partnerName);
    labBalance->setText(partnerBalanceText(m_screen, context.partner));
    {
        // Without the block, setDate() could run dateChanged(), which would replace the number
        // just put into labNumber, for a modified entry its own, with the next free one. The block
        // ends with these braces, so later changes by the user are seen.
        const QSignalBlocker block(dateCg);
        if (m_adding) {
            labNumber->setText(getTodayDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), prefix));
            dateCg->setDate(QDate::currentDate());
            tNote->clear();
            tAmount->setValue(Decimal());
        } else {
            labNumber->setText(context.number);
            // Only the date part is parsed: "2024-03-05 14:30:00" is cut to "2024-03-05", since
            // the format would not match a text with a time.
            dateCg->setDate(QDate::fromString(context.date.left(10), QStringLiteral("yyyy-MM-dd")));
            tNote->setText(context.note);
            tAmount->setValue(context.amount);
        }
    }
    setAmountEditFormat(tAmount, currentDisplayFormatSettings());
    tAmount->setFocus();
}

// The number the entry would get on the new date; a modified entry keeps
// its own whatever is shown.
void RegistrationEntryDialog::dateChanged()
{
    labNumber->setText(getNextDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"),
                                  QLatin1String(m_screen.kind->prefix),
                                  dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))));
}

// Every refusal returns with the dialog open and the input untouched, so the user can correct it
// and save again.
void RegistrationEntryDialog::save()
{
    // The number on display is not part of the input. An added entry gets its number from
    // addRegistration(), which may differ from the one shown, and a modified entry is found by its
    // id.
    const RegistrationInput in{dateCg->date().toString(QStringLiteral("yyyy-MM-dd")), tAmount->value(), tNote->text(),
                               m_context.partnerName};
    const QString refusal = registrationRefusal(m_screen, in);
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (m_adding) {
        const RegistrationAdded added = addRegistration(m_screen, m_context.partner, in, sessionActor());
        if (!added.outcome.ok()) {
            messages::notice(added.outcome.message());
            return;
        }
        // Tells the caller that the entry was saved: a dialog that is left without saving keeps
        // "add" here. Set before accept(), as the caller reads it when exec() returns.
        runtime().lineDialogMode = added.number;
    } else if (const Outcome modified = modifyRegistration(m_screen, m_context.id, in, sessionActor()); !modified.ok()) {
        messages::notice(modified.message());
        // An entry approved meanwhile has nothing left to edit here.
        if (modified.code() != kRegistrationApproved)
            return;
    }
    accept();
}
