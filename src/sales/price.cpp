/*
 * Shows a goods item's preset sale prices in a modal dialog and hands back the one taken.
 * choosePriceInto wraps choosePresetPrice, which reuses one dialog per window: activate loads the
 * prices, exec waits, and chosen gives the result. Buttons and double-clicks both end in take.
 */
#include "price.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "displayformats_widgets.h"
#include "runtime.h"
#include "spxs_rules.h"

TF_Price::TF_Price(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Price"));
    setWindowTitle(QStringLiteral("商品售价选择"));
    lblCode = new QLabel(this);
    lblName = new QLabel(this);
    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("商品编号："), this), 0, 0);
    g->addWidget(lblCode, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("商品名称："), this), 1, 0);
    g->addWidget(lblName, 1, 1, 1, 2);
    const QStringList captions{QStringLiteral("0.预设售价："),   QStringLiteral("1.一级批发价："),
                               QStringLiteral("2.二级批发价："), QStringLiteral("3.三级批发价："),
                               QStringLiteral("4.四级批发价："), QStringLiteral("5.五级批发价：")};
    // The row index ties everything together: caption, edit, button and m_values share it, so the
    // captions must keep the order in which presetSalePrices returns the prices.
    for (int i = 0; i < captions.size(); ++i) {
        auto *edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->installEventFilter(this);
        auto *button = plainButton(QStringLiteral("选择"), this);
        connect(button, &QPushButton::clicked, this, [this, i] { take(i); });
        g->addWidget(new QLabel(captions[i], this), i + 2, 0);
        g->addWidget(edit, i + 2, 1);
        g->addWidget(button, i + 2, 2);
        prices << edit;
        takeButtons << button;
    }
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(btnExit, 0, Qt::AlignRight);
}

void TF_Price::activate(const QString &goods, const QString &name)
{
    // The dialog is reused, so an earlier choice must be dropped here, or leaving with Esc would
    // return it again.
    m_chosen.reset();
    lblCode->setText(goods);
    lblName->setText(name);
    m_values = presetSalePrices(goods);
    for (int i = 0; i < prices.size(); ++i)
        prices[i]->setText(m_values.value(i).toString());
}

void TF_Price::take(int row)
{
    m_chosen = m_values.value(row);
    accept();
}

bool TF_Price::eventFilter(QObject *watched, QEvent *event)
{
    // The watched object is only compared by address with the price edits; one that is not among
    // them gives -1 and goes on to the base.
    if (event->type() == QEvent::MouseButtonDblClick)
        if (const int row = int(prices.indexOf(static_cast<QLineEdit *>(watched))); row >= 0) {
            take(row);
            return true;
        }
    return KeyedDialog::eventFilter(watched, event);
}

std::optional<Decimal> choosePresetPrice(QWidget *owner, const QString &goods, const QString &name)
{
    QWidget *host = owner->window();
    auto *d = host->findChild<TF_Price *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TF_Price(host);
    d->activate(goods, name);
    d->exec();
    // The result of exec is not needed: only take sets a choice, so leaving otherwise yields none.
    return d->chosen();
}

void choosePriceInto(QWidget *dialog, CurrencyEdit *price, const QString &goods, const QString &name,
                     const QString &caller)
{
    price->setFocus();
    // A named object, so the caller's word stays set until the function ends and covers the whole
    // time the chooser is open.
    const ExchangeValue mode(&Runtime::dialogResult, caller);
    if (const std::optional<Decimal> chosen = choosePresetPrice(dialog, goods, name))
        price->setValue(*chosen);
}
