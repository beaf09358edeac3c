#pragma once
// The Excel import wizards: panels shown one at a time with their own
// buttons, the workbook chooser, the link to the shipped template, and the
// base the goods, supplier and customer wizard (masterdata) and the
// document imports build on.

#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

#include "gridcolumn.h"
#include "importsheet.h"
#include "keyeddialog.h"

class QHBoxLayout;
class QIcon;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QStackedWidget;
class QVBoxLayout;

// The first worksheet of the workbook (in tab order, whatever its name) as
// the imports read it, under a progress dialog whose 取消 stops the reading
// (nothing is then given); a file that cannot be read shows the reader's
// reason and gives nothing. With a rowLimit the reading stops once the sheet
// holds more data rows than that, or does not start when the file declares
// more (excel::ReadOptions): the sheet given is then beyondRowLimit.
std::optional<ImportSheet> readImportWorkbook(const QString &path, QWidget *parent = nullptr, int rowLimit = 0);

// The link "软件提供的Excel模板" to a template in the program folder's
// 模板文件 (red under the mouse); a click opens it with the desktop.
QLabel *templateLink(const QString &fileName, QWidget *parent);

// The status of a previewed row: 0 correct, 1 a problem but importable,
// 2 not importable; its symbol, and the legend "符号：…" above a preview.
QIcon importStatusIcon(const QWidget *widget, int status);
QHBoxLayout *importStatusLegend(QWidget *parent);
// A read-only cell of a preview grid.
QTableWidgetItem *previewItem(const QString &text);
// A column of a wizard's grid: its caption, its designed width (a text's
// share of the room) and whether it keeps its values whole (codes,
// figures, symbols) or shares.
GridColumn previewColumn(const QString &caption, int width, GridFit fit);
// A wizard's grid of those columns, rows selected whole, its columns fitted
// to its width as the lists' are (columnfitter.h).
QTableWidget *previewTable(const QList<GridColumn> &columns, QWidget *parent);

// Panels shown one at a time, each with its buttons below.
class ImportWizard : public KeyedDialog {
    Q_OBJECT
public:
    explicit ImportWizard(QWidget *parent = nullptr);

    int currentPage() const;
    void showPage(int page);
    // The path the chooser gives (a test sets it; empty: ask the user).
    void setNextWorkbook(const QString &path) { m_nextWorkbook = path; }

protected:
    // A new panel: its layout, to be filled; returns its index in addPage.
    QVBoxLayout *newPage(QWidget **page);
    int addPage(QWidget *page);
    // The workbook to open: the test's path, else the open dialog's choice
    // (empty when cancelled).
    QString chooseWorkbook();
    // "导入(F5)" of a document import: with no rows read it says so;
    // otherwise the run goes under the progress dialog and its message
    // (or the database's refusal) is shown. Nothing when there was no run
    // to its end (no rows, stopped, refused): the wizard stays open.
    std::optional<ImportRunResult> runRows(int rowCount, const std::function<ImportRunResult(const WorkProgress &)> &run);

private:
    QStackedWidget *m_pages;
    QString m_nextWorkbook;
};
