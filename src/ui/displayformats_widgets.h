#pragma once
// The format setters: they give currency edits, grid columns and footer
// summaries the display format and decimals of amounts or quantities.

#include "decimal.h"
#include "displayformats.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

class QAbstractItemView;

// An edit for money and quantities. It holds an exact Decimal, shows it
// through its display format while it does not have the focus, and as a
// plain number (at most decimalPlaces decimals, at most editMaxLength
// characters) while it is edited. A number that the database would not keep
// exactly cannot be typed (numberrange.h): the refused key shows
// rangeRefusalText beside the edit. A pasted number that does not fit is
// refused whole, never cut to the length: the edit keeps what it held and
// says why (rangeRefusalText, or lengthRefusalText when only the length is
// exceeded).
class CurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget *parent = nullptr);

    Decimal value() const;
    void setValue(const Decimal &value);
    // Shows no figure at all (the value reads 0).
    void clearValue();

    int decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(int decimals);
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    // The limit applies to typing only: the formatted text may be longer.
    int editMaxLength() const { return m_editMaxLength; }
    void setEditMaxLength(int length);

    // A field that shows a total (a document's footer) asks the layout for
    // the width of its whole text, whatever the figure: it is never cut.
    void setKeepsTextWhole(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the edit says when a key would take its number out of range.
    static QString rangeRefusalText();
    // What the edit says when a pasted text is longer than may be typed.
    static QString lengthRefusalText(int length);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    Decimal parsedText() const;
    int wholeTextWidth() const;
    void updateValidator();
    void setTypedLength(int length);
    void showFormatted();
    void showPlain();

    Decimal m_value;
    int m_decimalPlaces = Decimal::kScale;
    int m_editMaxLength = 32767;
    QString m_displayFormat;
    bool m_editing = false;
    bool m_keepsTextWhole = false;
};

// Shows the cells of one column through a display format; its editor is a
// CurrencyEdit with the same format. Empty cells stay empty.
class DisplayFormatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DisplayFormatDelegate(const QString &format, QObject *parent = nullptr);

    QString displayFormat() const { return m_format; }
    void setDisplayFormat(const QString &format) { m_format = format; }

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString m_format;
};

// The display format of a column, or an empty text when it has none.
QString columnDisplayFormat(const QAbstractItemView *view, int column);

// Edits: decimal places and maximum length always follow the decimals; the
// format only for 0 to 6 decimals, otherwise it stays as it was.
void setAmountEditFormat(CurrencyEdit *edit, const DisplayFormatSettings &settings);
void setQtyEditFormat(CurrencyEdit *edit, const DisplayFormatSettings &settings);

// Grid columns, banded or not (bands are only headers over the same
// columns): the column's cells show the format and its editor becomes a
// CurrencyEdit.
void setAmountColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &settings);
void setQtyColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &settings);
void setAmountBandedColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &settings);
void setQtyBandedColumnFormat(QAbstractItemView *view, int column, const DisplayFormatSettings &settings);

// Footer summaries: the view that shows a grid's summaries (one cell per
// column) and the column whose summary is meant.
void setAmountSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &settings);
void setQtySummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &settings);
void setAmountBandedSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &settings);
void setQtyBandedSummaryFormat(QAbstractItemView *footer, int column, const DisplayFormatSettings &settings);
