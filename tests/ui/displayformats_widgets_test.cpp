// The display formats on the widgets that show them: number edits, grid
// columns and their footer summaries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "displayformats.h"
#include "displayformats_widgets.h"
#include "testdb.h"

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

}  // namespace

TEST(DisplayFormats, EditSettersSetDecimalsLengthAndFormat)
{
    CurrencyEdit edit;
    setAmountEditFormat(&edit, {.amountDecimals = 2, .qtyDecimals = 3, .hashSign = false});
    EXPECT_EQ(edit.decimalPlaces(), 2);
    EXPECT_EQ(edit.editMaxLength(), 15);
    EXPECT_EQ(edit.displayFormat(), u8("￥,0.00;-￥,0.00"));
    edit.setValue(Decimal::fromString("1234.5"));
    EXPECT_EQ(edit.text(), u8("￥1,234.50"));

    // Seven decimals: decimals and length follow, the format stays.
    setAmountEditFormat(&edit, {.amountDecimals = 7});
    EXPECT_EQ(edit.decimalPlaces(), 7);
    EXPECT_EQ(edit.editMaxLength(), 20);
    EXPECT_EQ(edit.displayFormat(), u8("￥,0.00;-￥,0.00"));

    CurrencyEdit qty;
    setQtyEditFormat(&qty, {.amountDecimals = 2, .qtyDecimals = 0});
    EXPECT_EQ(qty.decimalPlaces(), 0);
    EXPECT_EQ(qty.editMaxLength(), 13);
    EXPECT_EQ(qty.text(), QString());  // zero with no decimals shows empty
}

TEST(DisplayFormats, CurrencyEditShowsPlainWhileEditing)
{
    CurrencyEdit edit;
    setAmountEditFormat(&edit, {.amountDecimals = 2, .hashSign = true});
    edit.setValue(Decimal::fromString("1234.5"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,234.50"));

    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    EXPECT_EQ(edit.text(), QStringLiteral("1234.5"));

    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("-98.765x"));  // third decimal and letter refused
    EXPECT_EQ(edit.text(), QStringLiteral("-98.76"));
    EXPECT_EQ(edit.value(), Decimal::fromString("-98.76"));

    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(edit.text(), QStringLiteral("-98.76"));
    EXPECT_EQ(edit.value(), Decimal::fromString("-98.76"));

    // Typing stops at the maximum length.
    QApplication::sendEvent(&edit, &focusIn);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("12345678901234567890"));
    EXPECT_EQ(edit.text().size(), 15);
}

// Without a server the numbers go to SQLite, which keeps fifteen
// significant digits exactly: a further digit is not taken, and the edit
// says why.
TEST(DisplayFormats, CurrencyEditTakesNoDigitTheDatabaseWouldNotKeep)
{
    // Run with --pg the edits take the server's range: the fifteen digits
    // are SQLite's.
    if (testdb::serverRun())
        GTEST_SKIP() << "SQLite's range";
    CurrencyEdit edit;
    setAmountEditFormat(&edit, {.amountDecimals = 6});
    edit.show();
    edit.setFocus();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("1234567890.12345"));
    EXPECT_TRUE(QToolTip::text().isEmpty());
    QTest::keyClicks(&edit, QStringLiteral("67"));
    EXPECT_EQ(edit.text(), QStringLiteral("1234567890.12345"));
    EXPECT_EQ(edit.value(), Decimal::fromString("1234567890.12345"));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("数值超出了数据库能准确保存的范围（最多15位有效数字），不能输入！"));
    EXPECT_EQ(CurrencyEdit::rangeRefusalText(), QToolTip::text());
    QToolTip::hideText();
}

// A pasted number that does not fit is refused whole, never cut to the
// length that may be typed: the edit keeps what it held and says why.
TEST(DisplayFormats, CurrencyEditRefusesAPastedNumberThatDoesNotFit)
{
    // Run with --pg the edits take the server's range: the fifteen digits
    // are SQLite's.
    if (testdb::serverRun())
        GTEST_SKIP() << "SQLite's range";
    CurrencyEdit edit;
    setQtyEditFormat(&edit, {.qtyDecimals = 2});  // 15 characters
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &focusIn);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    const struct {
        const char *pasted;
        QString refusal;
    } cases[] = {
        // Twenty digits: beyond the database and the length.
        {"12345678901234567890", CurrencyEdit::rangeRefusalText()},
        // Fifteen digits the database keeps, in sixteen characters.
        {"1234567890123.45", CurrencyEdit::lengthRefusalText(15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        QToolTip::hideText();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit.text(), QStringLiteral("12"));
        EXPECT_EQ(edit.value(), Decimal(12));
        EXPECT_EQ(QToolTip::text(), c.refusal);
        QToolTip::hideText();
        edit.insert(QString::fromLatin1(c.pasted));
        EXPECT_EQ(edit.text(), QStringLiteral("12"));
    }
    // A number that fits is taken as pasted.
    QApplication::clipboard()->setText(QStringLiteral("123456789012.45"));
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.value(), Decimal::fromString("123456789012.45"));
    QToolTip::hideText();
}

TEST(DisplayFormats, ColumnAndSummarySetters)
{
    QStandardItemModel model(1, 3);
    model.setData(model.index(0, 1), QStringLiteral("12.5"));
    QTableView view;
    view.setModel(&model);
    QTableView footer;

    const DisplayFormatSettings settings{.amountDecimals = 2, .qtyDecimals = 0, .hashSign = false};
    setAmountColumnFormat(&view, 1, settings);
    setQtyBandedColumnFormat(&view, 2, settings);
    setAmountSummaryFormat(&footer, 1, settings);
    setQtyBandedSummaryFormat(&footer, 2, settings);
    EXPECT_EQ(columnDisplayFormat(&view, 0), QString());
    EXPECT_EQ(columnDisplayFormat(&view, 1), u8("￥,0.00;-￥,0.00"));
    EXPECT_EQ(columnDisplayFormat(&view, 2), u8("#;-#"));
    EXPECT_EQ(columnDisplayFormat(&footer, 1), u8("#,0.00;-#,0.00"));
    EXPECT_EQ(columnDisplayFormat(&footer, 2), u8("#;-#"));

    // Another count of decimals changes the same delegate; seven leaves it.
    auto *delegate = qobject_cast<DisplayFormatDelegate *>(view.itemDelegateForColumn(1));
    ASSERT_NE(delegate, nullptr);
    setAmountColumnFormat(&view, 1, {.amountDecimals = 0});
    EXPECT_EQ(view.itemDelegateForColumn(1), delegate);
    EXPECT_EQ(columnDisplayFormat(&view, 1), u8("￥,0;-￥,0"));
    setAmountColumnFormat(&view, 1, {.amountDecimals = 7});
    EXPECT_EQ(columnDisplayFormat(&view, 1), u8("￥,0;-￥,0"));

    // Cells: numbers formatted, empty stays empty, other text as it is.
    const QLocale locale;
    EXPECT_EQ(delegate->displayText(QStringLiteral("1234.5"), locale), u8("￥1,235"));
    EXPECT_EQ(delegate->displayText(1234.5, locale), u8("￥1,235"));
    EXPECT_EQ(delegate->displayText(QVariant(), locale), QString());
    EXPECT_EQ(delegate->displayText(QString(), locale), QString());
    EXPECT_EQ(delegate->displayText(QStringLiteral("abc"), locale), QStringLiteral("abc"));

    // The editor is a currency edit that reads and writes the cell.
    const QModelIndex cell = model.index(0, 1);
    QWidget *editor = delegate->createEditor(view.viewport(), QStyleOptionViewItem(), cell);
    auto *edit = qobject_cast<CurrencyEdit *>(editor);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->displayFormat(), u8("￥,0;-￥,0"));
    delegate->setEditorData(edit, cell);
    EXPECT_EQ(edit->value(), Decimal::fromString("12.5"));
    edit->setValue(Decimal::fromString("3.25"));
    delegate->setModelData(edit, &model, cell);
    EXPECT_EQ(Decimal::fromVariant(model.data(cell)), Decimal::fromString("3.25"));
    delete editor;
}
