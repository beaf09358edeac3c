/*
 * Lets exact decimals be typed, shown and edited through display formats, in single edits and in
 * the columns of item views. An edit moves between two states: without the focus it shows
 * formatted text written from m_value, and while m_editing is set it holds plain text checked by
 * NumberValidator. Focus-in opens the editing state, and focus-out parses the text back into
 * m_value. The column delegate formats cells and uses the same edit as their editor, working on
 * the model's EditRole. The setters at the end turn the settings into formats and hand them to
 * edits or column delegates.
 */
#include "displayformats_widgets.h"

#include <QAbstractItemView>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>

#include "numberrange.h"

namespace {

// The edit's pattern of digits and decimals and its length; beyond them, a
// number that the database would not keep exactly cannot be typed either.
// The length is checked here, not by the line edit's own limit, which cuts
// a pasted text to fit before any check sees it: a pasted number that does
// not fit is refused whole.
class NumberValidator : public QRegularExpressionValidator {
public:
    enum class Refused { No, Range, Length };

    NumberValidator(const QRegularExpression &pattern, QObject *parent) : QRegularExpressionValidator(pattern, parent)
    {
    }

    void setMaxLength(int length) { m_maxLength = length; }
    int maxLength() const { return m_maxLength; }

    // Checks the pattern first, then the range, then the length, so a number that is both out of
    // range and too long reports Range. Text that passes keeps the state of the pattern check; an
    // excess turns it into Invalid, which makes the line edit refuse the key or paste. With a
    // limit of 5, "123.45" fits the pattern but has 6 characters, so if it is in range it is
    // refused as Length.
    State validate(QString &input, int &pos) const override
    {
        // Reset first, so that text the pattern itself refuses, such as a letter, leaves No here
        // and brings up no tooltip.
        m_refused = Refused::No;
        const State state = QRegularExpressionValidator::validate(input, pos);
        if (state == Invalid)
            return state;
        // Text of the pattern that is no Decimal ("-", "." or too many
        // digits) is out of range once it holds more digits than fit.
        bool outOfRange;
        if (const std::optional<Decimal> d = Decimal::parse(input))
            outOfRange = !db::holdsExactly(*d, db::currentDialect());
        else
            outOfRange = std::count_if(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); }) >
                         Decimal::kMaxIntegerDigits;
        if (outOfRange)
            m_refused = Refused::Range;
        else if (input.size() > m_maxLength)
            m_refused = Refused::Length;
        return m_refused == Refused::No ? state : Invalid;
    }

    // Why the last text was refused, when it was a number that does not fit.
    Refused refused() const { return m_refused; }

private:
    int m_maxLength = 32767;
    // Mutable because validate() is const in Qt, yet the inputRejected handler asks for the reason
    // afterwards. It describes the last validated text only.
    mutable Refused m_refused = Refused::No;
};

}  // namespace

// ---- CurrencyEdit ----------------------------------------------------------

CurrencyEdit::CurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    showFormatted();
    // A digit that would take the number out of range says why it is not
    // taken.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        // NumberValidator has no Q_OBJECT macro, so qobject_cast cannot be used to find it.
        const auto *v = dynamic_cast<const NumberValidator *>(validator());
        if (!v || v->refused() == NumberValidator::Refused::No)
            return;
        const QString text = v->refused() == NumberValidator::Refused::Range ? rangeRefusalText()
                                                                             : lengthRefusalText(v->maxLength());
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
    });
}

QString CurrencyEdit::rangeRefusalText()
{
    return QStringLiteral("数值超出了数据库能准确保存的范围（%1），不能输入！")
        .arg(db::exactRangeText(db::currentDialect()));
}

QString CurrencyEdit::lengthRefusalText(int length)
{
    return QStringLiteral("数值超出了这一栏能输入的范围（最多%1个字符），不能输入！").arg(length);
}

// While this is on, a text change calls updateGeometry(), which makes the layout ask for the size
// hints again; otherwise the width would stay that of an earlier text.
void CurrencyEdit::setKeepsTextWhole(bool on)
{
    if (on == m_keepsTextWhole)
        return;
    m_keepsTextWhole = on;
    // A longer figure asks for more room as it comes.
    if (on)
        connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry, Qt::UniqueConnection);
    else
        disconnect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
    updateGeometry();
}

// The width the text needs, as a line edit sizes itself around its
// contents: text, margins, frame, and the cursor after the last digit.
int CurrencyEdit::wholeTextWidth() const
{
    const QMargins text = textMargins();
    const QMargins contents = contentsMargins();
    const int width = fontMetrics().horizontalAdvance(this->text()) + 2 * 2 + 1 + text.left() + text.right() +
                      contents.left() + contents.right();
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The style adds its own frame around the content size, so the width follows the style in use.
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, fontMetrics().height()), this).width();
}

QSize CurrencyEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    if (m_keepsTextWhole)
        size.setWidth(qMax(size.width(), wholeTextWidth()));
    return size;
}

// The minimum has to grow along with sizeHint(): with the hint alone, a tight layout could still
// squeeze the field below its text.
QSize CurrencyEdit::minimumSizeHint() const
{
    QSize size = QLineEdit::minimumSizeHint();
    if (m_keepsTextWhole)
        size.setWidth(qMax(size.width(), wholeTextWidth()));
    return size;
}

Decimal CurrencyEdit::parsedText() const
{
    bool ok = false;
    const Decimal typed = Decimal::fromString(text(), &ok);
    // A lone "-" or "." reads as nothing typed.
    return ok ? typed : Decimal();
}

// During editing the text is the newest state, since m_value is updated at focus-out. Otherwise
// m_value is read, because the formatted text may not show the exact number.
Decimal CurrencyEdit::value() const { return m_editing ? parsedText() : m_value; }

void CurrencyEdit::setValue(const Decimal &value)
{
    m_value = value;
    if (m_editing)
        showPlain();
    else
        showFormatted();
}

// The blank lasts until the text is next written from m_value: by setValue(), a new display
// format, or the focus coming or going.
void CurrencyEdit::clearValue()
{
    m_value = Decimal();
    clear();
}

// Changes what can be typed from now on; the held value is not rounded and the shown text is not
// rewritten.
void CurrencyEdit::setDecimalPlaces(int decimals)
{
    m_decimalPlaces = decimals;
    updateValidator();
}

void CurrencyEdit::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    if (!m_editing)
        showFormatted();
}

// Outside editing the length is only stored; showPlain() puts it in force at the next focus-in.
void CurrencyEdit::setEditMaxLength(int length)
{
    m_editMaxLength = length;
    if (m_editing)
        showPlain();
}

// Builds the pattern from the decimals, held between 0 and Decimal::kScale. With 2 decimals
// "-12.", ".5" and "12.34" fit and "12.345" does not; with 0 decimals the point itself is refused.
void CurrencyEdit::updateValidator()
{
    const int decimals = qBound(0, m_decimalPlaces, int(Decimal::kScale));
    const QString pattern = decimals > 0 ? QStringLiteral("-?[0-9]*(\\.[0-9]{0,%1})?").arg(decimals)
                                         : QStringLiteral("-?[0-9]*");
    const QValidator *old = validator();
    auto *validator = new NumberValidator(QRegularExpression(pattern), this);
    // The limit in force is carried over, as a new validator starts at 32767 and would lift it in
    // the middle of an edit.
    if (const auto *before = dynamic_cast<const NumberValidator *>(old))
        validator->setMaxLength(before->maxLength());
    // The new validator goes in before the old one is deleted, so the line edit does not hold a
    // dangling pointer. QLineEdit does not own its validator, hence the explicit delete.
    setValidator(validator);
    delete old;
}

void CurrencyEdit::setTypedLength(int length)
{
    if (auto *v = dynamic_cast<NumberValidator *>(const_cast<QValidator *>(validator())))
        v->setMaxLength(length);
}

void CurrencyEdit::showFormatted()
{
    // The formatted text may be longer than what may be typed.
    setTypedLength(32767);
    // setText() is not held back by the validator, so the formatted text need not fit the typing
    // pattern.
    setText(formatDecimal(m_value, m_displayFormat));
}

// Raises the limit to the length of the value where needed: a limit of 8 with a 12-character value
// gives 12, so the text can still be edited. The inner qMax turns a limit of zero or less into 1.
void CurrencyEdit::showPlain()
{
    const QString plain = m_value.toString();
    setText(plain);
    // Never cut a value that is already there.
    setTypedLength(qMax(qMax(m_editMaxLength, 1), int(plain.size())));
}

void CurrencyEdit::focusInEvent(QFocusEvent *event)
{
    // A read-only edit stays formatted. The m_editing test keeps a repeated focus-in from
    // overwriting typed text with the older m_value.
    if (!m_editing && !isReadOnly()) {
        m_editing = true;
        showPlain();
    }
    // The base class comes after the text swap: on tab focus it selects the whole text, and a
    // later setText() would clear that selection.
    QLineEdit::focusInEvent(event);
}

void CurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_editing) {
        // The text has to be parsed before showFormatted() replaces it, or the typed number would
        // be lost.
        m_value = parsedText();
        m_editing = false;
        showFormatted();
    }
    // The base class emits editingFinished from here, so its listeners already find the new value
    // and the formatted text.
    QLineEdit::focusOutEvent(event);
}

// ---- DisplayFormatDelegate --------------------------------------------------

DisplayFormatDelegate::DisplayFormatDelegate(const QString &format, QObject *parent)
    : QStyledItemDelegate(parent), m_format(format)
{
}

// Numeric variants are converted directly, anything else through its text, so the string "12.5" is
// formatted like a number. Null and blank values show nothing, and text that is no number, such as
// "abc", falls back to the standard display.
QString DisplayFormatDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    bool ok = true;
    Decimal number;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        number = Decimal::fromVariant(value);
        break;
    default: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return QString();
        number = Decimal::fromString(text, &ok);
    }
    }
    if (!ok)
        return QStyledItemDelegate::displayText(value, locale);
    return formatDecimal(number, m_format);
}

void DisplayFormatDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base call, which fills in the model's own alignment and would otherwise
    // overwrite this one.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

// Only the format is passed on; the decimals and the typing limit keep the defaults of
// CurrencyEdit.
QWidget *DisplayFormatDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new CurrencyEdit(parent);
    editor->setDisplayFormat(m_format);
    return editor;
}

void DisplayFormatDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<CurrencyEdit *>(editor))
        edit->setValue(Decimal::fromVariant(index.data(Qt::EditRole)));
}

// value() parses the current text while the editor is in its editing state, so a commit made
// before focus-out still stores what was typed.
void DisplayFormatDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<CurrencyEdit *>(editor))
        model->setData(index, edit->value().toVariant(), Qt::EditRole);
}

// ---- setters ---------------------------------------------------------------

namespace {

// A missing format leaves the earlier one in place, while decimals and length are applied in any
// case. A null edit is ignored.
void applyEditFormat(CurrencyEdit *edit, int decimals, const std::optional<QString> &format)
{
    if (!edit)
        return;
    edit->setDecimalPlaces(decimals);
    edit->setEditMaxLength(currencyEditMaxLength(decimals));
    if (format)
        edit->setDisplayFormat(*format);
}

// Without a view or a format the column keeps its delegate. A new delegate gets the view as its
// parent, because a view does not take ownership of item delegates.
void applyColumnFormat(QAbstractItemView *view, int column, const std::optional<QString> &format)
{
    if (!view || !format)
        return;
    // One delegate per column, reused when the format changes.
    if (auto *delegate = qobject_cast<DisplayFormatDelegate *>(view->itemDelegateForColumn(column)))
        delegate->setDisplayFormat(*format);
    else
        view->setItemDelegateForColumn(column, new DisplayFormatDelegate(*format, view));
    // Changing the format inside an existing delegate does not notify the view, so the repaint is
    // asked for here.
    view->viewport()->update();
}

}  // namespace

QString columnDisplayFormat(const QAbstractItemView *view, int column)
{
    if (!view)
        return QString();
    const auto *delegate = qobject_cast<const DisplayFormatDelegate *>(view->itemDelegateForColumn(column));
    return delegate ? delegate->displayFormat() : QString();
}

void setAmountEditFormat(CurrencyEdit *edit, const DisplayFormatSettings &s)
{
    applyEditFormat(edit, s.amountDecimals, amountDisplayFormat(s.amountDecimals, s.hashSign));
}

void setQtyEditFormat(CurrencyEdit *edit, const DisplayFormatSettings &s)
{
    applyEditFormat(edit, s.qtyDecimals, qtyDisplayFormat(s.qtyDecimals));
}

void setAmountColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &s)
{
    applyColumnFormat(view, column, amountDisplayFormat(s.amountDecimals, s.hashSign));
}

void setQtyColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &s)
{
    applyColumnFormat(view, column, qtyDisplayFormat(s.qtyDecimals));
}

void setAmountBandedColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &s)
{
    setAmountColumnFormat(view, column, s);
}

void setQtyBandedColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &s)
{
    setQtyColumnFormat(view, column, s);
}

// Amount summaries have a format of their own that does not take the hashSign setting; quantity
// summaries share the format of their columns.
void setAmountSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &s)
{
    applyColumnFormat(footer, column, amountSummaryFormat(s.amountDecimals));
}

void setQtySummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &s)
{
    applyColumnFormat(footer, column, qtyDisplayFormat(s.qtyDecimals));
}

void setAmountBandedSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &s)
{
    setAmountSummaryFormat(footer, column, s);
}

void setQtyBandedSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &s)
{
    setQtySummaryFormat(footer, column, s);
}
