#pragma once
// The kind table: what the program knows about each of the twelve document
// kinds (CJ, CT, SC, ST, LY, LT, DB, PD, BS, BY, XS, XT), written once and
// read by the posting, the cancelling, the printing, the settlement, the
// report designer and the main window; and the few facts of the kinds that
// no document screen enters.
//
// Texts are UTF-8 (read them with kindText); table and column names are
// plain ASCII. The fields stand in groups by purpose (storage, settlement,
// words, templates, rights, approval, cancel, print, entry, texts, queries,
// registration); a field left out of an entry holds its default, which is
// the frame's behaviour: no such column, right or text, the shared cancel
// routine.

#include <QList>
#include <QString>

#include "queries/kindqueries.h"

// Who a kind deals with: a supplier or customer with an account, or only
// warehouses (and departments).
enum class KindFamily { Partner, Stock, Sales };

// The header variables a stored document prints (setPrintVariables).
enum class PrintHeader { Supplier, Customer, Transfer, Stocktaking, Department, LossOverflow };

// What must not have happened since the approval for it to be cancelled.
enum class CancelLock {
    LaterStocktaking,  // no stocktaking of the goods posted after the document
    OwnStocktaking,    // (stocktakings) no movement of a counted goods item since
};

struct KindRight {
    const char *module = nullptr;  // jxc_role column; nullptr: no such right
    int position = 0;              // 1-based
};

// The partner account that a document of the Partner and Sales families
// moves.
struct PartnerAccount {
    const char *column;      // header column of the partner ("ghs_sn")
    const char *table;       // partner table
    const char *key;         // its key column
    const char *nameColumn;  // its name column
    const char *type;        // partner-ledger k_type ("ghs", "kh")
    const char *ledgerText;  // partner-ledger k_djtxt
    const char *due;         // header columns: amount due, paid, discount, settlement mode
    const char *paid;
    const char *discount;  // nullptr: none
    const char *mode;
    const char *forbid = nullptr;  // partner column: disabled (1)
    // The paid amount's caption and the characters it takes as typed (sign
    // and point included), where the approval dialog gives it a length: no
    // path stores a longer one for approval (paidLengthRefusal).
    const char *paidCaption = nullptr;
    int paidLength = 0;
};

// The quantities a line of the kind may hold; any other is refused where
// the line is typed, when the document is saved and when it is approved.
enum class QtyRule {
    AboveZero,    // 0 or below is refused
    ZeroOrAbove,  // a stocktaking: a counted 0 is valid, below 0 is not
    NotZero,      // a sale: a negative quantity takes goods back
};

// What a goods picker does when the goods item chosen for its line dialog
// was picked before.
enum class PickRepeat {
    Ask,     // asks whether to add it again, when the basket or the document holds it
    Refuse,  // refuses while the basket holds it (the document may); a quick add stages it again
    Allow,   // adds it again without a word (the kind's copy skips or keeps repeats)
};

// Where the shown number of a new document comes from.
enum class Numbering {
    NextOnDate,   // the next number of the document date (cs_djrq keeps the date)
    AlwaysToday,  // each document starts on today with today's next number (a date chosen renumbers it)
};

// A sum that the settlement history records of a kind's approved documents:
// an expression over the lines l joined to their header h, or over the
// headers h alone.
struct SettledSum {
    const char *expression = nullptr;  // nullptr: 0
    bool overLines = true;
};

// Ends of the negative-stock texts after the goods code: the question
// (negative stock allowed) and the refusal.
struct StockShortTexts {
    const char *question = nullptr;
    const char *refusal = nullptr;
};

// Where a kind's documents are stored: tables and columns.
struct KindStorage {
    const char *header = nullptr;           // header table
    const char *lines = nullptr;            // line table; nullptr: none
    const char *secondLines = nullptr;      // a second line table (the material lines of JG and plans)
    const char *sharedFlag = nullptr;       // flag column telling two kinds apart in shared tables
    int sharedFlagValue = 0;                // its value for this kind (1 or -1)
    const char *status = nullptr;           // header status column (0 pending, 1 approved)
    const char *checker = nullptr;          // approver column
    const char *checkDate = nullptr;        // approval date column
    const char *date = nullptr;             // document date column
    const char *warehouse = nullptr;        // header warehouse column (DB: the issuing one)
    const char *secondWarehouse = nullptr;  // DB: the receiving warehouse
    const char *department = nullptr;       // department column
    const char *note = nullptr;             // header note column
    const char *lineQty = nullptr;          // line columns: quantity, unit price, amount
    const char *linePrice = nullptr;
    const char *lineAmount = nullptr;
    int totalSign = 0;  // the header total is stored as is (1) or negated (-1, returns); 0: no money total
};

// The kind's line in the settlement history of approved documents.
struct KindSettlement {
    int line = 0;              // its place (from 1); 0: none
    SettledSum quantity = {};  // the line's quantity
    SettledSum amount = {};    // the line's amount
};

// The shared words the kind's screens set around their dialogs.
struct KindWords {
    const char *screen = nullptr;  // docContext of the entry screen
    const char *caller = nullptr;  // callerForm of the handler chooser
    const char *print = nullptr;   // setPrintVariables word
};

// The report templates and their captions in the report designer (a
// caption nullptr: it shows none).
struct KindTemplates {
    const char *base = nullptr;                 // list templates: base + "dsh", "djb", "hzb", "mxb" (listTemplate)
    const char *document = nullptr;             // the document's own template
    const char *documentWithoutCost = nullptr;  // the same for an operator without costPriceRight; nullptr: document
    const char *caption = nullptr;              // of document
    const char *listCaption = nullptr;          // of the lists: + "待审核", "单据表", "汇总表", "明细表"
    const char *pendingListCaption = nullptr;   // of the pending list where it is not listCaption + "待审核"
};

// Positions of the kind's rights in its jxc_role column.
struct KindRights {
    const char *module = nullptr;  // the jxc_role column
    int enter = 0;
    int approve = 0;
    int cancel = 0;
    int addGoods = 0;         // pending tab "新增商品"; 0: none
    int deleteDocument = 0;   // "删除单据"; 0: none
    KindRight approver = {};  // the approver's role must hold it for another operator to cancel
};

// What the approval posts besides the stock (approveDocument).
struct KindApproval {
    // Select list of the ledger rows (the partner kinds), in the order of
    // ledgerInsertColumns(), over the lines b, header c, goods d, warehouse
    // e, handler f, partner g; its ? are the note, the approver and the
    // approval date. nullptr: none.
    const char *ledgerSelect = nullptr;
    int purchaseCount = 0;             // change of g_cgpl per goods item when approved
    int saleCount = 0;                 // change of g_xspl per goods item when approved
    bool averageFromPrice = false;     // the goods average follows the document's price (approve and cancel)
    bool discountIsProfit = false;     // the discount line's amount is booked as profit
    bool quotesCustomer = false;       // the last sale price becomes the customer's quote
    bool repairsSharedNumber = false;  // approval first repairs a number shared by two documents
    const char *log = nullptr;         // %1 number, %2 ledger rows
    StockShortTexts stockShort = {};   // no texts: no stock check
};

// The cancelling of an approved document.
struct KindCancel {
    bool shared = true;  // cancelled by the shared routine (cancelApproval)
    CancelLock lock = CancelLock::LaterStocktaking;
    bool checksStock = false;          // the cancellation takes stock out: negative-stock check
    bool refusedByReturns = false;     // refused while returns are booked against its lines
    bool returnsToSourceLine = false;  // moves ly_hhsl of the source requisition line
    // Cancelling a row that brought goods in (a transfer's receiving side)
    // takes the value it brought out of the warehouse cost; with nothing
    // left, the cost is the row's price.
    bool restoresCost = false;
    const char *question = "您的操作将取消当前选中的已审核单据：%1，确认吗？";  // %1 number; nullptr: none
    const char *log = nullptr;                                                  // followed by the number
};

// The print of a stored document.
struct KindPrint {
    PrintHeader header = PrintHeader::Supplier;
    QString lines = {};       // statement of the lines, one ? for the number; empty: none
    bool orderParam = false;  // cs_dysx orders the lines
    const char *log = nullptr;
    // What the print holds that a price right keeps from the operator, as
    // line columns and header variables (comma-separated): costs and
    // purchase prices (costPriceRight), sale prices and what they add up
    // to (salePriceRight).
    const char *costFigures = nullptr;
    const char *saleFigures = nullptr;
};

// Numbering and the lines of the document frame.
struct KindEntry {
    Numbering numbering = Numbering::NextOnDate;
    bool queryFromPreviousMonth = false;  // the query range starts a month earlier
    QtyRule qtyRule = QtyRule::AboveZero;
    PickRepeat pickRepeat = PickRepeat::Ask;  // goods picked again in the picker
    bool totalExcludesDiscount = false;       // the entry total leaves out the discount item "00000000"
    // Further columns of the entry tab's lines, over the goods a and the
    // line b (a sale's name with its gift tag, its discounted price).
    const char *extraSelect = nullptr;
};

// Texts of the entry and pending tabs; nullptr: the kind has no such check
// or text, or the frame's where one is said.
struct KindTexts {
    const char *partnerRefusal = nullptr;       // no partner (or department) chosen
    const char *noLinesRefusal = nullptr;       // a save without lines; nullptr: the frame's text
    const char *warehouseRefusal = nullptr;     // no warehouse chosen; nullptr: the frame's text
    const char *saveQuestionPending = nullptr;  // confirmation of a save that leaves the document pending
    const char *saveQuestionApprove = nullptr;  // confirmation of a save that approves at once
    const char *pendingSaveLog = nullptr;       // %1 number, %2 number of lines
    const char *deleteLog = nullptr;  // a pending document deleted, followed by the number; nullptr: "删除" + name + "："
};

// A registration of receivables and payables (YS, SK, YF, FK): one row of
// the header each, posted whole into the partner ledger; its approval and
// cancel logs are followed by the partner's name, "，金额：" and the amount.
struct KindRegistration {
    const char *amount = nullptr;      // amount column: the due one raises the balance, the paid one lowers it
    const char *text = nullptr;        // k_djtxt of a new entry
    const char *settlement = nullptr;  // k_fkfs of a new entry
    int flag = 0;                      // k_flag of a new entry
};

// A kind's entry in the table names what it is and, group by group, only
// what differs from the defaults, which are the frame's behaviour.
struct DocumentKind {
    const char *prefix = nullptr;  // "LY", the first two characters of the number
    const char *flag = nullptr;    // ledger flag "ly"
    const char *name = nullptr;    // "部门领用单"
    KindFamily family = KindFamily::Stock;
    const PartnerAccount *partner = nullptr;  // none for the stock kinds

    KindStorage storage = {};
    KindSettlement settlement = {};
    KindWords words = {};
    KindTemplates templates = {};
    KindRights rights = {};
    KindApproval approval = {};
    KindCancel cancel = {};
    KindPrint print = {};
    KindEntry entry = {};
    KindTexts texts = {};
    // Statements of the pending list and the query views (kindqueries.h);
    // an empty one: the kind has no such view.
    KindQueries queries = {};
    KindRegistration registration = {};
};

// Text of a UTF-8 field of the table.
inline QString kindText(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Every kind, in the order CJ, CT, SC, ST, LY, LT, DB, PD, BS, BY, XS, XT.
const QList<DocumentKind> &documentKinds();

// The kinds outside the document frame: production processing (JG) and
// production plans, whose tables only the settlement reads, and the
// registrations of receivables and payables (YS, SK, YF, FK), one table for
// the four. The production entries carry the storage, the name and the
// settlement facts alone; the registrations also their partner, rights,
// log words and the columns a new entry gets.
const QList<DocumentKind> &otherDocumentKinds();

// The list templates of a kind and their captions in the report designer.
enum class ListTemplate { Pending, Documents, Summary, Detail };
QString listTemplate(const DocumentKind &k, ListTemplate t);
QString listTemplateCaption(const DocumentKind &k, ListTemplate t);

// The kind of a document number by its prefix; nullptr for an unknown one.
const DocumentKind *documentKindOf(const QString &number);
// The same, throwing DbError "未知的单据类型：" for an unknown one.
const DocumentKind &documentKind(const QString &number);

// The refusal of a cancellation without the right.
QString cancelRefusal(const DocumentKind &k);

// The columns of jxc_goodslist that ledgerSelect fills.
const char *ledgerInsertColumns();
