#pragma once
// The words, texts and grid columns of one document screen: what the frame
// shows and the shared values it sets around its dialogs. The kind table
// (documentkind.h) holds what the database and the posting need; this
// holds what only the screen needs. Each screen class fills one.

#include <QList>
#include <QString>

#include "documentkind.h"
#include "gridcolumn.h"

// The rows a line dialog starts from and writes.
enum class LineDialogMode {
    EntryEdit,    // a draft line of the entry tab ("cgjh")
    EntryNew,     // a new draft line for a goods item just created ("cgjh_new")
    PickerAdd,    // a new basket row of the picker ("cgjh_add")
    PickerEdit,   // a basket row ("cgjh_modi")
    PendingEdit,  // a line of a pending document ("cgjh_modish")
};

// The entry tab's header, buttons and what its save does.
struct EntryTabConfig {
    QString tabCaption;                            // "采购入库"
    QString title;                                 // the tab's title where it is not the tab's caption
    QString numberLabel = QStringLiteral("单号");  // before the shown number
    QString partnerLabel;                          // "供货商："
    QString dateLabel;                             // "入库日期："
    QString warehouseLabel;                        // "收货仓库："
    QString handlerFilter;                         // where-clause of the handler combo: "where u_jy=0 and  u_cg<>0"
    // The partner field stands after the warehouse (a transfer's receiving
    // warehouse after the issuing one) instead of first.
    bool partnerAfterWarehouse = false;
    // While the entry tab has lines its partner and warehouse stay as they
    // are (the lines were picked for them).
    bool linesLockHeader = false;
    // While the entry tab has lines its warehouse alone stays as it is
    // (the lines' prices and stock are of it); the partner field is free.
    bool linesLockWarehouse = false;
    // The settlement the kind always takes, shown as this text where a
    // sale shows its settlement combo (a customer return books the rest to
    // the account); empty: the combo.
    QString fixedSettlementText;
    bool barcodePanel = false;    // the draggable barcode panel
    bool newGoodsButton = false;  // "新商品添加(F9)"
    bool importButton = false;    // "单据导入"
    // A save prints the stored document when cs_djzddy asks for it.
    bool printOnSave = true;
    // "打印" previews the entered document at once (no print menu).
    bool printPreviewOnly = false;
    // The reset deletes the operator's drafts under the fresh number, so the
    // entry tab always starts empty (a count is taken afresh each time).
    bool clearDraftsOnOpen = false;
    // Every reset selects the first handler listed, not the previous
    // document's (a count is entered afresh each time).
    bool handlerFirstOnReset = false;
};

// The entry tab's grid of draft lines and its commands.
struct EntryLinesConfig {
    QList<GridColumn> columns;
    QString deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
    // "删除" takes the operator's other draft lines of the same goods too.
    bool deleteLineTakesSameGoods = false;
    // A double-click on a draft line opens the line dialog ("修改").
    bool doubleClickEditsLine = true;
    QString addGoodsCaption = QStringLiteral("老商品添加(F2)");  // the picker's button
    // The grid's right-click menu: picker, line dialog, delete.
    QString addLineAction = QStringLiteral("新增商品(&U)");
    QString editLineAction = QStringLiteral("修改商品(&V)");
    QString deleteLineAction = QStringLiteral("删除商品(&W)");
};

// Keys that act beyond the frame's own (F2 opens the picker on the entry
// tab and searches on the others, F5 and Esc act on every tab).
struct ScreenKeysConfig {
    // F2 searches the query tab from every tab.
    bool f2SearchesQuery = false;
    // F2 adds goods to the entry tab's draft whichever tab shows.
    bool f2AddsGoodsEverywhere = false;
    // F5 and Esc act on the entry tab only; F2 on the pending and query
    // tabs enters the tab again (key emptied, the query back to "单据表").
    bool followTab = false;
};

// The lineDialogMode words of the line dialog's modes.
struct LineDialogModes {
    QString entryEdit;    // "cgjh"
    QString entryNew;     // "cgjh_new"
    QString pickerAdd;    // "cgjh_add"
    QString pickerEdit;   // "cgjh_modi"
    QString pendingEdit;  // "cgjh_modish"
};

// The goods picker and the line dialog.
struct PickerConfig {
    QString caption;            // "增加商品(采购进货)"
    QString lineDialogCaption;  // "商品信息(采购进货)"
    // The picker opens only once a partner is chosen (kind.texts.partnerRefusal
    // otherwise): its list may be the partner's goods.
    bool needsPartner = false;
    // The line dialog's refusal of a quantity the kind forbids (0, or 0 or
    // below); empty: the frame's.
    QString zeroQtyText;
    // The refusal of a negative quantity (pasted) of a kind that takes
    // only quantities above 0; empty: zeroQtyText.
    QString negativeQtyText;
    // Characters the line dialog's quantity, price and amount take; 0: as
    // their format allows.
    int lineQtyMaxLength = 0;
    int linePriceMaxLength = 0;
    int lineAmountMaxLength = 0;
};

// The pending tab: the list, its search bar, approval and header edits.
struct PendingTabConfig {
    QString tabCaption;                                      // "待审核入库单"
    QString word;                                            // docContext while the pending tab works "cgjh_wsh"
    QString modiDateMode;                                    // modiDateMode of the header editor "cgjh"
    QString approveAllCaption = QStringLiteral("审核全部");  // approves every listed document
    QString approveAllQuestion = QStringLiteral(
        "您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    QString headerEditCaption = QStringLiteral("修改");          // the header editor's button
    QString approveOneCaption = QStringLiteral("单据审核(&W)");  // the list's menu: approves the selected one
    QStringList explanation;                                     // the fixed lines under "说明："
    // The caption of the key field; empty: "请输入单据相关信息进行查询：".
    QString keyLabel;
    // The list's menu offers export and print beside approve, view and delete.
    bool menuExportPrint = true;
    // "审核全部" gathers the refusals of the kind's checks and shows them
    // once at the end, one after the other, instead of a notice each.
    bool approveAllGathersRefusals = false;
    // The partner key of the search bar; empty: the partner's noun + "名称：".
    QString partnerLabel;
    // The partner key stands before the text key instead of after it.
    bool partnerFirst = false;
    QList<GridColumn> columns;
    QList<GridColumn> lineColumns;
};

// The query tab: its views, search bar and list prints.
struct QueryTabConfig {
    QString tabCaption;  // "采购入库查询"
    // Above the lines of the document view.
    QString documentLinesCaption = QStringLiteral("单据的详细信息：");
    // The partner key of the search bar; empty: the partner's noun + "名称：".
    QString partnerLabel;
    QString dateLabel = QStringLiteral("查询时间：");  // before the date range
    QList<GridColumn> documentColumns;
    QList<GridColumn> documentDetailColumns;
    QList<GridColumn> summaryColumns;
    QList<GridColumn> summaryDetailColumns;
    QList<GridColumn> detailColumns;
    bool wholeReturnButton = false;  // "整单退货"
    // A key edit: the document number in the document view, goods code,
    // name or initials in the other two.
    bool keyEdit = false;
    // The list prints show prices or amounts: only with costPriceRight.
    bool listPrintsShowMoney = true;
    // The summary view "汇总表"; a kind without it has documents and detail only.
    bool summaryView = true;
    // The title (bTitle) of the document list's print: the partner key
    // typed, or allPartnersTitle without one, followed by this; empty: none.
    QString documentListTitle;
    QString allPartnersTitle;
    // The notice of a cancel asked for outside the document view; empty: the frame's.
    QString cancelOnlyInDocumentsText;
};

// A screen's config says, group by group, only what differs from the
// defaults, which are the frame's behaviour.
struct DocumentScreenConfig {
    QString caption;      // window caption "采购入库"
    QString screenClass;  // "TF_Cgjh"
    // The reset clears the kind's money right (costPriceRight, or
    // salePriceRight for the sales kinds), so that no price or amount shows
    // (the purchase receipt and the sale screens).
    bool resetHidesCostPrices = false;
    // No price or amount shows anywhere on the screen and its dialogs,
    // whatever costPriceRight says (the lines are valued by a rule); an
    // operator with the right may still show a list's from its column menu.
    bool pricesHidden = false;

    EntryTabConfig entry;
    EntryLinesConfig lines;
    ScreenKeysConfig keys;
    LineDialogModes modes;
    PickerConfig picker;
    PendingTabConfig pending;
    QueryTabConfig query;
};

// Columns of the document grids. A price, amount or cost (isMoneyColumn) is
// withheld by the frame without the kind's money right (moneyRight, which
// the reset of the purchase and sale screens clears) and shown with it
// unless the screen hides its prices (applyMoneyColumns): designed hidden.
GridColumn docMoneyColumn(const QString &field, const QString &caption, GridColumnType type = GridColumnType::Amount,
                          GridSummary summary = GridSummary::None);
GridColumn docQtyColumn(const QString &field, const QString &caption, GridSummary summary = GridSummary::None);
// A text column whose footer counts the rows.
GridColumn docCountedColumn(const QString &field, const QString &caption, int width);
GridColumn docDateColumn(const QString &field, const QString &caption);

// Whether the operator may see the prices and amounts of the kind's
// documents: salePriceRight for the sales kinds, costPriceRight for the
// others.
bool moneyRight(const DocumentKind &k);
// The same right set (the reset of a screen that hides money clears it).
void setMoneyRight(const DocumentKind &k, bool shown);

// The summary view of the partner kinds: per goods item its code, name,
// unit, quantity, amount, stock, size, colour and note.
QList<GridColumn> goodsSummaryColumns();
// The ledger rows of one goods item under that view: partner (captioned
// partnerCaption), date, number, price, quantity, amount, unit, size,
// colour, warehouse, handler, approver and note.
QList<GridColumn> ledgerSummaryDetailColumns(const QString &partnerCaption);

// The returns to and from partners (CT, XT), whose line tables share their
// columns (th_dj, th_sl, th_zje): the lines of a stored return after the
// given columns (unit, size, colour, price, quantity, amount, note,
// operator), and the ledger rows of the query views with the quantity and
// amount as returned (sl, zje), the partner captioned partnerCaption.
QList<GridColumn> storedReturnLines(QList<GridColumn> head);
// The draft lines of the entry tab: code, name, unit, size, colour, price,
// quantity, amount and note.
QList<GridColumn> returnEntryColumns();
QList<GridColumn> returnLedgerColumns(const QString &partnerCaption);

// What the lists of a return screen name: the header's date column, the
// partner's name column with its caption and the key and initials columns,
// and the money columns of the pending list (after the date) and of the
// document view (after the partner).
struct ReturnListWords {
    QString dateColumn;
    QString partnerName;
    QString partnerCaption;
    QString partnerKey;
    QString partnerInitials;
    QList<GridColumn> pendingMoney;
    QList<GridColumn> documentMoney;
};
// The pending list and its lines, the document view and its lines and the
// ledger views of a return screen (CT, XT).
void setReturnListColumns(DocumentScreenConfig &c, const ReturnListWords &w);

// The lineDialogMode word of a mode.
QString lineDialogWord(const DocumentScreenConfig &c, LineDialogMode mode);
