#pragma once
// The two-step wizard of a document import (goods lines of a workbook into
// the entry tab's draft): step one explains and opens the workbook, step
// two shows every row with its status symbol, its cells and its note;
// "导入(F5)" writes the rows that can be imported and closes. The kind's
// wizard adds its explanation to step one and reads, shows and writes its
// rows. Created on first use and kept; restart() before every exec().
#include <initializer_list>

#include "docimport.h"
#include "importwizard.h"
#include "kindrules.h"

class QTableWidget;

// No Q_OBJECT: the class adds no signal or slot to its frame's.
class DocumentImportWizard : public ImportWizard {
public:
    // "打开文件(F2)": reads and checks the rows; false (with the notice)
    // when the file cannot be read or the sheet is refused.
    bool openWorkbook(const QString &path);
    // "下一步(&N)".
    void showRows();
    // "导入(F5)": writes the rows and closes; false when there was nothing
    // to import or the run was stopped (the wizard stays open).
    bool runImport();
    // The number the imported lines went under; empty when nothing was
    // imported in this run.
    QString importedNumber() const { return m_importedNumber; }
    QTableWidget *grid() const { return m_grid; }

    QPushButton *btnOpen;
    QPushButton *btnNext;
    QPushButton *btnBack;
    QPushButton *btnImport;

protected:
    // rowsCaption: step two's group ("选择要导入的 商品"); the template is
    // the file in 模板文件 that step one links to.
    DocumentImportWizard(const QString &caption, const QString &templateFile, const QString &rowsCaption,
                         QWidget *parent);
    // Step one's explanation, below its template line.
    QVBoxLayout *explanation() const { return m_explanation; }
    // Lines of step one's explanation, one label each; explainSteps adds
    // the steps a sheet of lines goes through, which the purchase, sale
    // and transfer imports share.
    void explain(std::initializer_list<const char *> lines);
    void explainSteps();
    // A new run for the draft: step one, nothing read.
    void restart(const DocTarget &target);
    const DocTarget &target() const { return m_target; }

    // The kind's rows: read from the sheet (a sheet may be refused whole),
    // counted, shown (status 0, 1 or 2, then the cells: code,
    // name, unit, model (规格型号), price, quantity, note) and written.
    virtual void clearRows() = 0;
    virtual Outcome readRows(const ImportSheet &sheet) = 0;
    virtual int rowCount() const = 0;
    struct PreviewRow {
        int status = 0;
        QStringList cells;
    };
    virtual QList<PreviewRow> previewRows() const = 0;
    // The preview of goods lines read by a DocImport-like reader: code,
    // name (the goods item's, else the cell), unit, model (规格型号), price 0,
    // the quantity cell and the note.
    static QList<PreviewRow> goodsLinePreview(const QList<DocImportRow> &rows);
    virtual ImportRunResult writeRows(const WorkProgress &progress) = 0;

private:
    QVBoxLayout *m_explanation;
    QTableWidget *m_grid;
    DocTarget m_target;
    QString m_importedNumber;
    int m_stepOne;
    int m_stepTwo;
};

class EntryTab;

// "单据导入" of an entry tab: the wizard of the class that the screen keeps
// (made on first use), opened on the entry tab's draft; afterwards the tab
// shows the number the lines went under, with its lines.
void showImportedNumber(const QString &number, EntryTab *entry);
template <class Wizard>
void importIntoEntry(QWidget *screen, EntryTab *entry, const DocTarget &target)
{
    auto *d = screen->findChild<Wizard *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new Wizard(screen);
    d->activate(target);
    d->exec();
    showImportedNumber(d->importedNumber(), entry);
}
