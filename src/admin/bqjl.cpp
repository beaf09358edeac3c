/*
 * Builds the note window and ties its format tools to the text in both directions. A tool the user
 * changes sends a format through mergeFormat to the text, while a cursor move sends the format it
 * meets back to the tools with their signals blocked, so the two paths don't feed each other.
 * activate loads the stored note and has to run before the window is used, since done writes
 * whatever the editor holds, and without a load that is an empty page.
 */
#include "bqjl.h"

#include <QColorDialog>
#include <QDateTime>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "messages.h"
#include "notepad.h"

namespace {
QToolButton *toggle(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    b->setFixedWidth(28);
    return b;
}

void paintColorButton(QPushButton *b, const QColor &c)
{
    // setStyleSheet replaces the button's whole sheet, so the minimum width is given again with
    // each colour.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; min-width: 28px; }").arg(c.name()));
}
}  // namespace

TF_Bqjl::TF_Bqjl(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    resize(780, 520);

    btnTime = plainButton(QStringLiteral("时间"), this);
    btnTime->setToolTip(QStringLiteral("在便签前面加上当前的日期和时间"));
    fontName = new QFontComboBox(this);
    fontSize = new QSpinBox(this);
    fontSize->setRange(6, 72);
    fontColor = plainButton(QString(), this);
    fontColor->setToolTip(QStringLiteral("颜色"));
    btnBold = toggle(QStringLiteral("B"), this);
    btnItalic = toggle(QStringLiteral("I"), this);
    btnUnderline = toggle(QStringLiteral("U"), this);
    QFont bf = btnBold->font();
    bf.setBold(true);
    btnBold->setFont(bf);
    QFont itf = btnItalic->font();
    itf.setItalic(true);
    btnItalic->setFont(itf);
    QFont uf = btnUnderline->font();
    uf.setUnderline(true);
    btnUnderline->setFont(uf);
    tword = new QLineEdit(this);
    btnFind = plainButton(QStringLiteral("查找(F5)"), this);

    auto *tools = new QHBoxLayout;
    tools->addWidget(btnTime);
    tools->addWidget(new QLabel(QStringLiteral("字体"), this));
    tools->addWidget(fontName);
    tools->addWidget(new QLabel(QStringLiteral("大小"), this));
    tools->addWidget(fontSize);
    tools->addWidget(fontColor);
    tools->addWidget(btnBold);
    tools->addWidget(btnItalic);
    tools->addWidget(btnUnderline);
    tools->addStretch();
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    search->addWidget(tword, 1);
    search->addWidget(btnFind);

    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setAcceptRichText(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(bqNote, 1);
    layout->addLayout(search);

    connect(btnTime, &QPushButton::clicked, this, &TF_Bqjl::stampTime);
    connect(btnFind, &QPushButton::clicked, this, &TF_Bqjl::find);
    connect(fontColor, &QPushButton::clicked, this, &TF_Bqjl::chooseColor);
    // Each tool sets just the property it stands for. Merging leaves unset properties alone, so a
    // new font keeps the size, colour and weight of the text.
    connect(fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        QTextCharFormat fmt;
        fmt.setFontFamilies({f.family()});
        mergeFormat(fmt);
    });
    connect(fontSize, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat fmt;
        fmt.setFontPointSize(size);
        mergeFormat(fmt);
    });
    connect(btnBold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(fmt);
    });
    connect(btnItalic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontItalic(on);
        mergeFormat(fmt);
    });
    connect(btnUnderline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat fmt;
        fmt.setFontUnderline(on);
        mergeFormat(fmt);
    });
    // The tools show the format where the cursor stands.
    connect(bqNote, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat &f) {
        // Without the blockers, setting a tool here would emit its change signal and run
        // mergeFormat, so merely moving the cursor could reformat the word beneath it.
        const QSignalBlocker b1(btnBold), b2(btnItalic), b3(btnUnderline), b4(fontSize), b5(fontName);
        btnBold->setChecked(f.fontWeight() >= QFont::Bold);
        btnItalic->setChecked(f.fontItalic());
        btnUnderline->setChecked(f.fontUnderline());
        // A format without a point size returns 0, and the box then keeps its last value. The cast
        // drops fractions: 10.5 points show as 10, while the text stays at 10.5.
        if (f.fontPointSize() > 0)
            fontSize->setValue(int(f.fontPointSize()));
        if (!f.fontFamilies().toStringList().isEmpty())
            fontName->setCurrentFont(QFont(f.fontFamilies().toStringList().first()));
        paintColorButton(fontColor, f.foreground().color());
    });
    setF5Action([this] { find(); });
}

void TF_Bqjl::activate()
{
    bqNote->clear();
    // Set on the emptied editor, so typing into a new note starts in this format; a stored note
    // loaded below brings its own.
    QTextCharFormat fmt;
    fmt.setFontPointSize(12);
    fmt.setFontFamilies({QStringLiteral("宋体")});
    fmt.setForeground(Qt::black);
    bqNote->setCurrentCharFormat(fmt);
    {
        const QSignalBlocker b1(fontSize), b2(fontName);
        fontSize->setValue(12);
        fontName->setCurrentFont(QFont(QStringLiteral("宋体")));
    }
    paintColorButton(fontColor, Qt::black);
    const QString note = notepad::readNote();
    if (!note.isEmpty())
        bqNote->setHtml(note);
    tword->clear();
    m_saveProblem.clear();
}

// Works on a copy of the editor's cursor, so picking the word under it doesn't show as a
// selection. The second merge, on the editor itself, makes the text typed next take the format
// too.
void TF_Bqjl::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor c = bqNote->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(format);
    bqNote->mergeCurrentCharFormat(format);
}

void TF_Bqjl::chooseColor()
{
    const QColor c = QColorDialog::getColor(bqNote->currentCharFormat().foreground().color(), this);
    // A cancelled dialog returns an invalid colour.
    if (!c.isValid())
        return;
    QTextCharFormat fmt;
    fmt.setForeground(c);
    mergeFormat(fmt);
    paintColorButton(fontColor, c);
}

void TF_Bqjl::stampTime()
{
    // Inserted at the start in the first character's format; the rest of
    // the note keeps its own.
    QTextCursor c(bqNote->document());
    // This cursor has no selection of its own; insertText on the editor's cursor would replace
    // whatever the user has selected.
    c.movePosition(QTextCursor::Start);
    c.insertText(notepad::timeStamp(QDateTime::currentDateTime()) + QStringLiteral("\n"));
}

void TF_Bqjl::find()
{
    const QString word = tword->text().trimmed();
    if (word.isEmpty())
        return;
    QTextCursor from(bqNote->document());
    // characterCount includes the closing paragraph mark, so an empty note counts 1 and the start
    // becomes 0, since position 1 would lie outside it.
    from.setPosition(qMin(1, bqNote->document()->characterCount() - 1));
    const QTextCursor hit = bqNote->document()->find(word, from, QTextDocument::FindWholeWords);
    if (hit.isNull())
        return;
    bqNote->setTextCursor(hit);
    bqNote->setFocus();
}

void TF_Bqjl::save()
{
    const Outcome written = notepad::writeNote(bqNote->toHtml());
    m_saveProblem = written.message();
    if (!written.ok())
        messages::warning(m_saveProblem);
}

// QDialog routes accept, reject and closing the window through done, so saving here covers them. A
// failed save shows its warning first and does not hold back the close.
void TF_Bqjl::done(int result)
{
    save();
    KeyedDialog::done(result);
}
