#pragma once
// The two-step import of goods lines from a workbook into the entry tab's
// draft, as every document kind with an import shows it: step one explains
// the template and opens the workbook, step two shows every row with its
// status; "导入(F5)" writes the rows that can be imported (with the progress
// dialog) and closes. The kind's import reads and writes (docimport.h); the
// wizard holds no rows of its own. Created on first use and kept; the entry
// tab's command calls activate() with its draft before exec() and shows the
// number that importedNumber() gives afterwards.

#include "docimport.h"
#include "importwizard.h"

class EntryTab;
class QTableWidget;

class DocumentImportWizard : public ImportWizard {
    Q_OBJECT
public:
    // caption: the window's; templateFile: the workbook of 模板文件 the
    // instructions link to.
    DocumentImportWizard(const QString &caption, const QString &templateFile, QWidget *parent = nullptr);

    // A new run for the entry tab's draft: step one, nothing read.
    void activate(const DocTarget &target);
    // "打开文件(F2)": reads and checks the rows; false (with the notice)
    // when the file cannot be read.
    bool openWorkbook(const QString &path);
    // "下一步(&N)".
    void showRows();
    // "导入(F5)": writes the rows and closes; false when there was nothing
    // to import (the notice shown, the wizard stays open).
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
    // The kind's import: forget every row read; read the sheet for the
    // draft (a refusal of the whole sheet, else empty); the rows read;
    // write them.
    virtual void restartImport() = 0;
    virtual QString readSheet(const ImportSheet &sheet, const DocTarget &target) = 0;
    virtual const QList<DocImportRow> &importRows() const = 0;
    virtual DocImportResult writeRows(const DocTarget &target, const ImportProgress &progress) = 0;

private:
    void fillGrid();

    DocTarget m_target;
    QString m_importedNumber;
    QTableWidget *m_grid;
    int m_stepOne;
    int m_stepTwo;
};

// The import command of an entry tab: the wizard the screen keeps, opened
// on the entry tab's draft; afterwards the tab shows the number the lines
// went under, with its lines.
void runEntryImport(DocumentImportWizard *wizard, EntryTab *entry);

// The screen's kept wizard of the class (made on first use).
template <class Wizard>
Wizard *keptImportWizard(QWidget *screen)
{
    auto *d = screen->findChild<Wizard *>(QString(), Qt::FindDirectChildrenOnly);
    return d ? d : new Wizard(screen);
}
