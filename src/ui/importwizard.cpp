/*
 * Carries an Excel import from the choice of a workbook to the end of its run. chooseWorkbook
 * gives a path, readImportWorkbook turns the first sheet into an ImportSheet, the preview helpers
 * build the grid and legend for its rows, and runRows puts the import under a progress dialog.
 * Reading and running both answer with an empty optional when there is nothing to go on with,
 * after a message unless the user stopped the reading. The wizard's panels sit in one stack and
 * are addressed by the index addPage returns.
 */
#include "importwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QIcon>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "categorytree.h"
#include "columnfitter.h"
#include "combos.h"
#include "dberror.h"
#include "desktopopen.h"
#include "dialoglayout.h"
#include "excelreader.h"
#include "workprogressdialog.h"
#include "messages.h"
#include "programfolder.h"

namespace {

// The template link: blue, red while the mouse is over it.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &file, QWidget *parent)
        : QLabel(QStringLiteral("软件提供的Excel模板"), parent), m_file(file)
    {
        setCursor(Qt::PointingHandCursor);
        paint(false);
    }

protected:
    void enterEvent(QEnterEvent *) override { paint(true); }
    void leaveEvent(QEvent *) override { paint(false); }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        desktop::openFile(ProgramFolder::file(QStringLiteral("模板文件/") + m_file), QStringLiteral("导入模板"));
    }

private:
    void paint(bool hover)
    {
        setStyleSheet(hover ? "color: red; text-decoration: underline" : "color: blue; text-decoration: underline");
    }
    // Relative to 模板文件; joined to the program folder only when the link is clicked.
    QString m_file;
};

}  // namespace

std::optional<ImportSheet> readImportWorkbook(const QString &path, QWidget *parent, int rowLimit)
{
    // The progress dialog lives inside the try block, so an exception destroys it before a handler
    // runs and the notice never appears beneath it.
    try {
        // A large sheet takes a while: the reading shows how far it has got
        // and may be stopped.
        WorkProgressDialog progress(parent, WorkProgressTexts::reading());
        const WorkProgress report = progress.callback();
        excel::ReadOptions options;
        options.rowLimit = rowLimit;
        // Rows become a percentage: 30 of 120 reports 25 of 100. The product is taken in 64 bits
        // because done * 100 would overflow an int beyond some 21 million rows, and a total of 0
        // reports 0 instead of dividing by it. The captured report outlives the read, which ends
        // within this block.
        options.progress = [&report](int done, int total) {
            return report(total > 0 ? int(qint64(done) * 100 / total) : 0, 100);
        };
        const excel::Sheet sheet = excel::readFirstSheet(path, options);
        // The rows are shared, not copied cell by cell: the sheet holds only
        // its cells with a value, and so does what the import works on.
        ImportSheet s;
        s.captions = sheet.captions();
        s.captionRow = sheet.captionRowNumber();
        s.rows = sheet.rows();
        s.rowNumbers = sheet.rowNumbers();
        s.uncomputed = sheet.uncomputedCells();
        s.beyondRowLimit = sheet.beyondRowLimit();
        s.declaredLastRow = sheet.declaredLastRow();
        return s;
    } catch (const excel::ReadingStopped &) {
        return std::nullopt;
    } catch (const DbError &e) {
        // The reader says what is wrong with the file (not a workbook,
        // damaged, protected by a password) and what to do.
        messages::notice(e.message());
        return std::nullopt;
    }
}

QLabel *templateLink(const QString &fileName, QWidget *parent) { return new LinkLabel(fileName, parent); }

// ---- ImportWizard ----------------------------------------------------------

QIcon importStatusIcon(const QWidget *widget, int status)
{
    // Any status other than 0 and 1 gets the critical symbol.
    const QStyle::StandardPixmap pixmap = status == 0   ? QStyle::SP_DialogApplyButton
                                          : status == 1 ? QStyle::SP_MessageBoxWarning
                                                        : QStyle::SP_MessageBoxCritical;
    return widget->style()->standardIcon(pixmap);
}

// The labels belong to parent, but the layout has no parent yet: the caller must insert it into
// one of its own.
QHBoxLayout *importStatusLegend(QWidget *parent)
{
    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("符号："), parent));
    const QStringList texts{QStringLiteral("表示数据正确"), QStringLiteral("表示数据存在问题，但可导入"),
                            QStringLiteral("表示不可导入")};
    // A text's place in the list is its status, so the order must match importStatusIcon.
    for (int status = 0; status < texts.size(); ++status) {
        auto *icon = new QLabel(parent);
        icon->setPixmap(importStatusIcon(parent, status).pixmap(16, 16));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(texts[status], parent));
        legend->addSpacing(12);
    }
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), parent));
    legend->addStretch();
    return legend;
}

QTableWidgetItem *previewItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Only the editable flag is cleared; the cell can still be selected, which whole-row selection
    // needs.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

GridColumn previewColumn(const QString &caption, int width, GridFit fit)
{
    GridColumn c;
    c.caption = caption;
    c.width = width;
    c.fit = fit;
    return c;
}

// Starts with no rows; the caller fills it. The captions and the fitting both follow the order of
// columns, so a column's index is the same in the list and in the table.
QTableWidget *previewTable(const QList<GridColumn> &columns, QWidget *parent)
{
    auto *table = new QTableWidget(0, int(columns.size()), parent);
    QStringList captions;
    for (const GridColumn &c : columns)
        captions << c.caption;
    table->setHorizontalHeaderLabels(captions);
    table->verticalHeader()->setDefaultSectionSize(22);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    fitTableColumns(table, columns);
    return table;
}

ImportWizard::ImportWizard(QWidget *parent) : KeyedDialog(parent)
{
    m_pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
}

int ImportWizard::currentPage() const { return m_pages->currentIndex(); }

void ImportWizard::showPage(int page) { m_pages->setCurrentIndex(page); }

// The page is a child of the stack but not yet one of its panels: it must still go through
// addPage, whose index showPage takes.
QVBoxLayout *ImportWizard::newPage(QWidget **page)
{
    *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(*page);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

int ImportWizard::addPage(QWidget *page) { return m_pages->addWidget(page); }

QString ImportWizard::chooseWorkbook()
{
    // A path set beforehand serves one call: the exchange empties it, so the next call opens the
    // file dialog.
    if (!m_nextWorkbook.isEmpty())
        return std::exchange(m_nextWorkbook, QString());
    return QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QString(),
                                        QStringLiteral("Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls)"));
}

std::optional<ImportRunResult> ImportWizard::runRows(int rowCount,
                                                     const std::function<ImportRunResult(const WorkProgress &)> &run)
{
    if (rowCount == 0) {
        messages::notice(kImportNoDataText);
        return std::nullopt;
    }
    // Declared outside the try block so that it outlasts the progress dialog, which is gone before
    // the closing message is shown.
    ImportRunResult result;
    try {
        WorkProgressDialog progress(this);
        result = run(progress.callback());
    } catch (const DbError &e) {
        messages::notice(e.message());
        return std::nullopt;
    }
    // Shown for a stopped run too, before the empty answer tells the caller to stay open.
    messages::notice(result.message);
    // A stopped run keeps its rows for another try.
    if (result.stopped)
        return std::nullopt;
    return result;
}
