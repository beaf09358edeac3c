/*
 * Implements the report template editor and the dialog of buttons that opens it. open() loads a
 * template's text and its preview data, and refreshPreview() parses the text, builds a report from
 * it and draws one page beside the editor. Typing and resizing reach the preview through a timer,
 * a page change directly. The data is fetched when a template is opened and reused for each
 * redraw, but the report lines are queried again each time. open() must run before the editor is
 * shown, since saving and previewing use the base name it sets.
 */
#include "bbsj.h"

#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "datamodule.h"
#include "dberror.h"
#include "messages.h"
#include "report.h"
#include "reporttemplate.h"

TF_BbsjEdit::TF_BbsjEdit(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_BbsjEdit"));
    resize(1280, 780);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    fileLabel = new QLabel(this);
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);
    editor = new QPlainTextEdit(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    previewImage = new QLabel(this);
    previewImage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(previewImage);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // The page lies on a grey desk, as in the print preview.
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background-color: #7f8790; }"));
    previewImage->setMargin(12);
    auto *split = new QSplitter(this);
    split->addWidget(editor);
    split->addWidget(m_scroll);
    split->setSizes({620, 640});

    pageNo = new QSpinBox(this);
    pageNo->setRange(1, 1);
    pageNo->setPrefix(QStringLiteral("第 "));
    pageNo->setSuffix(QStringLiteral(" 页"));
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnClose = plainButton(QStringLiteral("关闭(Esc)"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(fileLabel, 1);
    top->addWidget(new QLabel(QStringLiteral("预览："), this));
    top->addWidget(pageNo);
    top->addWidget(btnSave);
    top->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(statusLabel);

    // Each text change restarts the 400 ms, so the report is rebuilt once typing pauses and not at
    // every key.
    m_timer.setSingleShot(true);
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &TF_BbsjEdit::refreshPreview);
    connect(editor, &QPlainTextEdit::textChanged, &m_timer, qOverload<>(&QTimer::start));
    connect(pageNo, &QSpinBox::valueChanged, this, &TF_BbsjEdit::refreshPreview);
    connect(btnSave, &QPushButton::clicked, this, &TF_BbsjEdit::save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setF5Action([this] { save(); });
}

void TF_BbsjEdit::open(const QString &caption, const QString &base)
{
    m_base = base;
    m_caption = caption;
    setWindowTitle(QStringLiteral("报表设计 - ") + caption);
    fileLabel->setText(QDir::toNativeSeparators(design::templateFile(base)));
    const design::LoadedTemplate loaded = design::loadTemplate(base);
    if (!loaded.notice.isEmpty())
        messages::notice(loaded.notice);
    try {
        m_data = design::previewData(base);
    } catch (const DbError &e) {
        m_data = {};
        m_data.source.clear();
        statusLabel->setText(e.message());
    }
    {
        // Filling the editor would otherwise emit textChanged and start the timer for a redraw
        // that is done directly below.
        const QSignalBlocker block(editor);
        editor->setPlainText(loaded.text);
    }
    editor->document()->setModified(false);
    pageNo->setValue(1);
    // Called explicitly because setValue(1) emits nothing when the box already stands at 1, and
    // the new template would then not be drawn.
    refreshPreview();
    m_scroll->ensureVisible(0, 0);
}

void TF_BbsjEdit::refreshPreview()
{
    // Cancels a pending timer run, so that a redraw started by a page change or by open() is not
    // repeated shortly after.
    m_timer.stop();
    const QString text = editor->toPlainText();
    const QString about = m_data.source.isEmpty() ? QStringLiteral("没有可预览的数据，字段显示为空")
                                                  : QStringLiteral("预览数据：") + m_data.source;
    // A blank template is not parsed or built; the page count and the preview text are reset so
    // that nothing of an earlier report remains.
    if (text.trimmed().isEmpty()) {
        m_pages = 0;
        m_previewText.clear();
        previewImage->setPixmap(QPixmap());
        previewImage->setText(QStringLiteral("空白模板"));
        statusLabel->setText(about);
        return;
    }
    QString problem;
    // The parsed result is dropped; this call only finds out whether the text has an error before
    // a report is built from it.
    report::Template::parse(text, &problem);
    if (!problem.isEmpty()) {
        // The last good preview stays while the text is being typed.
        statusLabel->setText(QStringLiteral("模板有误：") + problem);
        return;
    }
    report::Report r(m_base);
    r.setTemplateText(text);
    for (auto it = m_data.variables.constBegin(); it != m_data.variables.constEnd(); ++it)
        r.setVariable(it.key(), it.value());
    if (!m_data.linesSql.isEmpty()) {
        try {
            QSqlQuery q = openSelectQuery(m_data.linesSql, m_data.linesParams);
            r.setLines(report::Dataset::fromQuery(q));
        } catch (const DbError &e) {
            statusLabel->setText(e.message());
            return;
        }
    }
    m_pages = r.pageCount();
    m_previewText = r.plainText();
    {
        // A lower maximum can force the value down, for example from page 5 to 3, and the signal
        // would call this function again from within itself.
        const QSignalBlocker block(pageNo);
        pageNo->setMaximum(qMax(1, m_pages));
    }
    // Drawn at a resolution that fits the page to the pane's width.
    const QSizeF pageMm = r.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // Takes off the label's margin on both sides and 24 more pixels: a viewport of 640 gives 640 -
    // 24 - 24 = 592. The floor of 200 keeps the value usable while the pane is very narrow.
    const int fitWidth = qMax(200, m_scroll->viewport()->width() - 2 * previewImage->margin() - 24);
    // Millimetres become inches through 25.4. With 592 pixels and a page 210 mm wide, 592 / 8.27
    // gives 71 after rounding down; the result is held between 40 and 200.
    const int dpi = qBound(40, int(fitWidth / (pageMm.width() / 25.4)), 200);
    // The box counts from 1 and pageImage() from 0. With no pages the inner qMax still gives 1, so
    // the index is 0 and not negative.
    const QImage page = r.pageImage(qMin(pageNo->value(), qMax(1, m_pages)) - 1, dpi);
    previewImage->setText(QString());
    previewImage->setPixmap(QPixmap::fromImage(page));
    statusLabel->setText(about + QStringLiteral("，共 %1 页").arg(m_pages));
}

// The base name is empty until the first open(), so earlier resizes draw nothing. Going through
// the timer gives one redraw after a drag instead of one per step.
void TF_BbsjEdit::resizeEvent(QResizeEvent *event)
{
    KeyedDialog::resizeEvent(event);
    // The page follows the pane's width.
    if (!m_base.isEmpty())
        m_timer.start();
}

// After a refusal the text stays in the editor, still marked as modified, and the dialog remains
// open for another try.
bool TF_BbsjEdit::save()
{
    const Outcome saved = design::saveTemplate(m_base, editor->toPlainText());
    if (!saved.ok()) {
        messages::warning(saved.message());
        return false;
    }
    editor->document()->setModified(false);
    statusLabel->setText(QStringLiteral("模板已保存：") + QDir::toNativeSeparators(design::templateFile(m_base)));
    return true;
}

TF_Bbsj::TF_Bbsj(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));
    // design() calls the runner after the template is loaded. This default blocks until the editor
    // is closed.
    runner = [](TF_BbsjEdit *e) { e->exec(); };
    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);
    QVBoxLayout *column = nullptr;
    // Estimated rows in the current column. A group is never split: a column at 17 still takes the
    // next group whole, and the one after it starts a new column.
    int inColumn = 0;
    for (const design::TemplateGroup &g : design::templateGroups()) {
        // Two columns of groups, the long ones side by side.
        if (!column || inColumn >= 18) {
            column = new QVBoxLayout;
            columns->addLayout(column);
            inColumn = 0;
        }
        auto *box = new QGroupBox(g.caption, this);
        auto *grid = new QGridLayout(box);
        for (int i = 0; i < g.buttons.size(); ++i) {
            const design::TemplateButton &b = g.buttons[i];
            QPushButton *button = plainButton(b.caption, box);
            button->setMinimumWidth(120);
            // Three buttons to a row: index 4 lands in row 1, column 1.
            grid->addWidget(button, i / 3, i % 3);
            // b is captured by value, so the click handler has its own copy of the caption and
            // base name after the loop has moved on.
            connect(button, &QPushButton::clicked, this, [this, b] { design(b.caption, b.base); });
            m_buttons.insert(b.base, button);
        }
        column->addWidget(box);
        // Button rows rounded up, plus one for the group's caption: 7 buttons count as 9 / 3 + 1 =
        // 4.
        inColumn += int(g.buttons.size() + 2) / 3 + 1;
    }
    // The stretch has to come after the last group box of a column; it takes up the spare height,
    // so the shorter column's groups stay at the top.
    for (int i = 0; i < columns->count(); ++i)
        if (auto *c = qobject_cast<QVBoxLayout *>(columns->itemAt(i)->layout()))
            c->addStretch();
}

// Gives null for a base name that has no button.
QPushButton *TF_Bbsj::button(const QString &base) const { return m_buttons.value(base); }

// The editor is created at the first click and used again for later templates; open() replaces its
// content each time.
void TF_Bbsj::design(const QString &caption, const QString &base)
{
    if (!m_edit)
        m_edit = new TF_BbsjEdit(this);
    m_edit->open(caption, base);
    runner(m_edit);
}
