#pragma once
// The goods master screen TF_Spxxgl ("商品信息管理"): the category tree on
// the left, the goods list on the right with its search, class filter,
// footer and right-click menu. Created on first use and kept; the opener
// calls activate() before every exec().

#include <QList>
#include <QString>
#include <memory>

#include "goodslistops.h"
#include "keyeddialog.h"

class CategoryTree;
class ClassTreeCommands;
class DataGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TF_Spxxgl_Add;
class TF_Spxxgl_Import;
class TF_Spxxgl_Class;
class TF_Spxxgl_Dele;
class TF_Spxxgl_JmModi;
class TF_Spxxgl_Modi;
class TF_Spxxgl_Move;
class TF_Spxxgl_Pfj;
class TF_Spxxgl_Pic2;

namespace report {
class Report;
}

class TF_Spxxgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget *parent = nullptr);
    ~TF_Spxxgl() override;

    // At every showing: search, copy buffer and list start afresh.
    void activate();

    // ---- left: categories ----
    QLineEdit *tname;
    QPushButton *btnClassSearch;
    CategoryTree *tree;
    QMenu *treeMenu;
    ClassTreeCommands *classCommands;
    QAction *actClassMove;

    // ---- right: goods ----
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExport;
    QPushButton *btnImport;
    QPushButton *btnPrint;
    QPushButton *btnBarcode;
    QPushButton *btnExit;
    QLabel *lblSearch;
    QLineEdit *tkey;
    QPushButton *btnSearch;
    QCheckBox *chkDisp;
    DataGrid *grid;

    // The grid's menu.
    QAction *actModify;
    QAction *actDelete;
    QAction *actCopy;
    QAction *actPaste;
    QAction *actReclass;
    QAction *actBatchDelete;
    QAction *actDisable;
    QAction *actBatchDisable;
    QAction *actPinyin;
    QAction *actShowClass;
    QAction *actTagSelected;
    QAction *actTagAll;
    QAction *actPrintList;
    QAction *actPicture;
    QAction *actLevelPrices;  // the batch level prices, under the goods right
    QAction *actLayout;

    // What the list shows and how it is searched.
    const GoodsListQuery &listQuery() const { return m_query; }
    bool databaseSearch() const;
    bool pasteEnabled() const { return m_pasteEnabled; }

    // The dialogs, created on first use and kept.
    TF_Spxxgl_Add *addDialog();
    TF_Spxxgl_Modi *modifyDialog();
    TF_Spxxgl_Class *classDialog();
    TF_Spxxgl_Move *moveDialog();
    TF_Spxxgl_Dele *deleteDialog();
    TF_Spxxgl_JmModi *pinyinDialog();
    TF_Spxxgl_Pfj *levelPriceDialog();
    TF_Spxxgl_Pic2 *pictureViewer();
    TF_Spxxgl_Import *importWizard();

    // The reports with their data, for the preview (and tests).
    std::unique_ptr<report::Report> goodsListReport();
    // Price tags of the focused item, or of the listed goods.
    std::unique_ptr<report::Report> priceTagReport(bool allGoods);

public slots:
    void reloadList();
    void search();
    void filterByClass();
    void addGoods();
    void pasteGoods();
    void modifyGoods();
    void deleteGoods();
    void batchDelete();
    void copyGoods();
    void reclass();
    void toggleDisabled(bool disabled);
    void batchToggle();
    void editPinyin();
    void showClassGoods();
    void showPicture();
    void exportList();
    void importGoods();
    void printList();
    void printTags(bool allGoods);
    void moveClass();
    // The batch level prices of the focused item's class or of all goods.
    void openLevelPrices();
    bool mayEditLevelPrices() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildGridColumns();
    void applyColumnRules();
    void updateFooter();
    void updateGridMenu();
    void reloadAfterToggle();
    QList<qint64> selectedIds() const;
    qint64 currentId() const;
    QString currentCode() const;

    GoodsListQuery m_query;
    QString m_goodsSearchKey;
    QString m_copiedGoodsId;
    bool m_pasteEnabled = false;

    TF_Spxxgl_Class *m_class = nullptr;
    TF_Spxxgl_Move *m_move = nullptr;
    TF_Spxxgl_Dele *m_delete = nullptr;
    TF_Spxxgl_JmModi *m_pinyin = nullptr;
    TF_Spxxgl_Pfj *m_levelPrices = nullptr;
    TF_Spxxgl_Pic2 *m_viewer = nullptr;
    TF_Spxxgl_Import *m_import = nullptr;
};
