#pragma once
// TF_Price ("商品售价选择"): the six preset sale prices of a goods item; the
// button beside a price or a double-click on it takes that price into the
// line dialog that opened the chooser (the sale's, or the customer
// return's: dialogResult tells which), "退出(Esc)" takes none.

#include <QList>
#include <optional>

#include "decimal.h"
#include "keyeddialog.h"

class CurrencyEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Price : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Price(QWidget *parent = nullptr);

    // Shows the goods item's prices; after exec() the chosen one, if any.
    void activate(const QString &goods, const QString &name);
    std::optional<Decimal> chosen() const { return m_chosen; }
    // The price of row 0 .. 5 taken and the chooser closed.
    void take(int row);

    QLabel *lblCode;
    QLabel *lblName;
    QList<QLineEdit *> prices;
    QList<QPushButton *> takeButtons;
    QPushButton *btnExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Decimal> m_values;
    std::optional<Decimal> m_chosen;
};

// The chooser kept as a child of the owner's window: the price taken, or
// none.
std::optional<Decimal> choosePresetPrice(QWidget *owner, const QString &goods, const QString &name);

// The chooser for the goods item of a line dialog (the sale's, the
// return's): the price edit takes the focus and then the price chosen;
// dialogResult names the caller ("spxs", "xsth") while it is open.
void choosePriceInto(QWidget *dialog, CurrencyEdit *price, const QString &goods, const QString &name,
                     const QString &caller);
