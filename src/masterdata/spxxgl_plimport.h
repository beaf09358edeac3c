#pragma once
// The bill-of-materials import TF_Spxxgl_PlImport ("配料信息导入"): step one
// reads a workbook (first worksheet, component code in the first column,
// quantity in the second), step two shows each row with its status and
// reason, and "导入(F5)" writes the importable rows of that preview. The
// owner comes in dialogResult, as for the line dialog. Created on first use
// and kept; the preview belongs to this dialog, not to the database, so
// that nothing another screen or workstation does changes what is imported.

#include <QList>
#include <QString>

#include "bomops.h"
#include "masterimportwizard.h"

class DataGrid;
class QLabel;
class QPushButton;

class TF_Spxxgl_PlImport : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_PlImport(QWidget *parent = nullptr);

    // Every showing: step one, "下一步(&N)" disabled, nothing read.
    void activate();
    // Reads a workbook into the preview; false after the notice when it
    // cannot be read.
    bool readFile(const QString &path);
    const QList<BomImportRow> &preview() const { return m_rows; }

    QPushButton *btnOpen;
    QPushButton *btnNext;
    DataGrid *grid;
    QPushButton *btnBack;
    QPushButton *btnImport;

public slots:
    void openFile();
    void showPreview();
    void backToFile();
    // Step two: writes the rows, shows the result and closes.
    void importRows();

private:
    int m_filePage = 0;
    int m_previewPage = 0;
    QString m_owner;
    QList<BomImportRow> m_rows;
};
