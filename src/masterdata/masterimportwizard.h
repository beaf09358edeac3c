#pragma once
// The shared wizard of goods, suppliers and customers: mapping of the
// sheet's columns with ticks, preview with a state per row, import, result.
// The logic is MasterImport's (core/masterimport.h).

#include <QPushButton>
#include <QString>

#include "importwizard.h"
#include "masterimport.h"

class CategoryTree;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

// The goods, supplier and customer wizards.
class MasterImportWizard : public ImportWizard {
    Q_OBJECT
public:
    MasterImportWizard(MasterImportTarget target, QWidget *parent = nullptr);

    // Opening: the first panel; a new run (nothing of the last one kept).
    void activate();
    // "打开文件": reads the workbook and maps its columns. False (with the
    // notice shown) when it cannot be read.
    bool openWorkbook(const QString &path);
    // "下一步" of the mapping panel.
    void showPreview();
    // "导入": imports the selected rows; the summary is shown. True when
    // something was imported.
    bool runImport();

    MasterImport &import() { return m_import; }
    QTableWidget *mappingGrid() const { return m_mappingGrid; }
    QTableWidget *previewGrid() const { return m_previewGrid; }
    QCheckBox *autoNumberBox() const { return m_autoNumber; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QCheckBox *uniqueNamesBox() const { return m_uniqueNames; }
    QComboBox *warehouseCombo() const { return m_warehouse; }
    CategoryTree *categoryTree() const { return m_tree; }
    bool chooseCategory(int key);
    // Whether rows were imported since activate() (the list reloads).
    bool importedSomething() const { return m_importedSomething; }

    QPushButton *btnStart = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnMapNext = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnCategoryNext = nullptr;

private:
    void buildIntroPage();
    void buildCategoryPage();
    void buildMappingPage();
    void buildPreviewPage();
    void fillMappingGrid();
    void updateMappingRow(int row);
    void fillPreviewGrid();
    void onCategoryClicked();
    GoodsImportOptions goodsOptions() const;
    bool goods() const { return m_import.target() == MasterImportTarget::Goods; }
    QString noun() const;

    MasterImport m_import;
    bool m_filling = false;
    bool m_importedSomething = false;
    int m_introPage = -1;
    int m_categoryPage = -1;
    int m_mappingPage = -1;
    int m_previewPage = -1;
    QString m_classSn;
    QString m_classCid;
    CategoryTree *m_tree = nullptr;
    QLabel *m_className = nullptr;
    QLabel *m_mappingTitle = nullptr;
    QLabel *m_previewTitle = nullptr;
    QTableWidget *m_mappingGrid = nullptr;
    QTableWidget *m_previewGrid = nullptr;
    QCheckBox *m_autoNumber = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QCheckBox *m_uniqueNames = nullptr;
    QComboBox *m_warehouse = nullptr;
};
