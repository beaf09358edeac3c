/*
 * Shows one tip at a time and steps to the tips before and after it. activate() loads the day's
 * tip and has to run before exec(), which opens no window without one; the id of the tip on show
 * is the position from which stepping goes on. leave() hands the start-up choice to tips and to
 * the runtime parameters before it closes the dialog.
 */
#include "mryt.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime.h"
#include "tips.h"

namespace {
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
// Whatever is not exactly "0" or "False" counts as on, an empty value included.
bool isOn(const QString &param) { return param != QLatin1String("0") && param != QLatin1String("False"); }
}  // namespace

TF_Mryt::TF_Mryt(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Mryt"));
    setWindowTitle(QStringLiteral("每日一贴"));
    auto *box = new QGroupBox(QStringLiteral("操作提示"), this);
    lMsg = new QLabel(box);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setWordWrap(true);
    lMsg->setFixedWidth(290);
    lMsg->setMinimumHeight(110);
    lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(lMsg);

    chkDisp = new QCheckBox(QStringLiteral("启动时显示"), this);
    btnPrev = plainButton(QStringLiteral("上一贴"), this);
    btnNext = plainButton(QStringLiteral("下一贴"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkDisp);
    buttons->addStretch();
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    connect(btnPrev, &QPushButton::clicked, this, &TF_Mryt::showPrevious);
    connect(btnNext, &QPushButton::clicked, this, &TF_Mryt::showNext);
    connect(btnExit, &QPushButton::clicked, this, &TF_Mryt::leave);
    keys().bind(Qt::Key_Escape, [this] { leave(); });
}

void TF_Mryt::take(qlonglong id, const QString &text)
{
    m_currentId = id;
    lMsg->setText(text);
}

void TF_Mryt::activate()
{
    // Zero stands for no tip, so a tip from an earlier showing cannot make hasTip() true.
    m_currentId = 0;
    lMsg->clear();
    chkDisp->setChecked(isOn(runtime().param(QStringLiteral("cs_mryt"))));
    if (const auto tip = tips::tipOfTheDay(today()))
        take(tip->id, tip->text);
}

int TF_Mryt::exec()
{
    if (!hasTip())
        return QDialog::Rejected;
    return KeyedDialog::exec();
}

void TF_Mryt::showNext()
{
    // When there is no further tip, the text and the id both stay as they are.
    if (const auto tip = tips::nextTip(m_currentId, today()))
        take(tip->id, tip->text);
}

void TF_Mryt::showPrevious()
{
    if (const auto tip = tips::previousTip(m_currentId, today()))
        take(tip->id, tip->text);
}

void TF_Mryt::leave()
{
    const bool shown = chkDisp->isChecked();
    tips::setShownAtStart(shown);
    // activate() reads the box from this parameter, so it has to follow the choice at once.
    runtime().sysParams[QStringLiteral("cs_mryt")] = shown ? QStringLiteral("True") : QStringLiteral("False");
    reject();
}
