#pragma once
// The entry tab: header fields, the operator's draft lines under the shown
// number, the barcode panel, save (with approve on save and print on save),
// prints of the entered document and the close question.

#include <QWidget>

#include "kindrules.h"

class BarcodePanel;
class CurrencyEdit;
class DataGrid;
class DocumentScreen;
class FutureDateWatch;
class PartnerField;
class QAction;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class EntryTab : public QWidget {
    Q_OBJECT
public:
    explicit EntryTab(DocumentScreen *screen);

    // The reset (fresh number, drafts, combos, defaults).
    void reset();
    // The screen switched the kind entered (DocumentScreen::switchKind):
    // the kind's title, date caption and columns, a fresh number.
    void kindSwitched();
    // The shown number and the document the pickers and dialogs add to.
    QString shownNumber() const;
    DocTarget target() const;
    // Shows a number (after a claim) and reloads the operator's lines.
    void showNumber(const QString &number);
    // Reloads the draft grid, the buttons and the footer totals.
    void reloadLines();
    bool hasLines() const;
    // "保存(F5)". True when the document was saved.
    bool save();
    // The close question; false when the screen stays open.
    bool confirmClose();
    PartnerField *partnerField() const;

    // A kind's own command (kit, import) in the row of entry buttons.
    void addCommand(QPushButton *button);
    // A kind's own footer field (a stocktaking's quantity totals), after
    // the note; DocumentScreen::entryLinesChanged keeps it current.
    void addFooter(QWidget *widget);
    // The warehouse chosen, as its combo shows it.
    QString warehouseName() const;
    // The kind's partner field (the screen makes it once it is built);
    // none for kinds without partner.
    void installPartnerField(PartnerField *field);
    // What the header fields hold, as a save stores them.
    HeaderValues headerValues() const;
    // Fills the header fields from another document: partner (key and
    // name), warehouse and handler (keys) and note.
    void presetHeader(const QString &partner, const QString &partnerName, const QString &warehouse,
                      const QString &handler, const QString &note);

    // The commands of the buttons, the keys and the grid's menu.
    void addOldGoods();   // "老商品添加(F2)": the picker
    void addNewGoods();   // "新商品添加(F9)": the goods add dialog, then the line dialog
    void modifyLine();    // "修改"
    void deleteLine();    // "删除"
    void printEntry();    // "打印单据(&W)"
    void previewEntry();  // "预览单据(&X)"
    // A kit's lines written under the draft: its note and its number shown.
    void takeKit(const QString &number, const QString &note);
    // Enter in the barcode edit.
    void scan(const QString &code);
    // The handler chooser beside the handler combo.
    void chooseHandler();
    BarcodePanel *barcodePanel() const { return m_barcode; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void setButtons();
    void updateTotals();
    void applyColumns();
    void applyKindWords();
    void resetDate();
    QString freshNumber() const;
    void fillHandlers();
    void fillWarehouses();
    // Renumbering when the date field is left.
    void dateLeft();
    void updateBarcodeAction();
    QMap<QString, QString> entryVariables() const;
    // The kind's refusal of printing the header as it stands, shown; empty
    // when the print may go on.
    QString printRefusal() const;
    QString operatorName() const;

    DocumentScreen *m_screen;
    PartnerField *m_partner = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_warehouse = nullptr;
    QComboBox *m_handler = nullptr;
    QToolButton *m_handlerButton = nullptr;
    QLineEdit *m_note = nullptr;
    CurrencyEdit *m_payable = nullptr;
    CurrencyEdit *m_paid = nullptr;
    QComboBox *m_settlement = nullptr;
    QLabel *m_fixedSettlement = nullptr;
    QLabel *m_payableLabel = nullptr;
    QLabel *m_paidLabel = nullptr;
    DataGrid *m_grid = nullptr;
    QHBoxLayout *m_header = nullptr;
    QHBoxLayout *m_commands = nullptr;
    QHBoxLayout *m_footer = nullptr;
    int m_footerEnd = 0;    // where a kind's footer fields go
    int m_commandsEnd = 0;  // where a kind's commands go
    QPushButton *m_btnAddOld = nullptr;
    QPushButton *m_btnAddNew = nullptr;
    QPushButton *m_btnModify = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QToolButton *m_btnPrint = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnExit = nullptr;
    QAction *m_actAdd = nullptr;
    QAction *m_actModify = nullptr;
    QAction *m_actDelete = nullptr;
    QAction *m_actBarcode = nullptr;
    BarcodePanel *m_barcode = nullptr;
    FutureDateWatch *m_futureDate = nullptr;
};
