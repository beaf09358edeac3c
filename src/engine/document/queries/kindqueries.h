#pragma once
// The statements of each kind's pending list and query views, one function
// per kind (or per pair of kinds sharing their tables), read by the kind
// table.
//
// Markers, each turned into a bound parameter in the order they appear
// (docqueries.h): :from and :to the date range, :partner the partner key,
// :key the document key, :number a document number, :goods a goods code,
// :department the department of the summary detail, :deptfilter the
// department chosen for the views ('' for every one), :ckfilter, :ck2filter
// and :userfilter the warehouse, second warehouse and handler chosen for
// the views ('' for every one), :pdonly '1' when only stocktakings'
// documents are asked for, and %scope% where the warehouse binding goes
// (the warehouse is alias c).

#include <QString>

struct KindQueries {
    QString pendingList = {};     // the pending tab's documents
    QString pendingLines = {};    // the lines of one of them
    QString documentView = {};    // the query tab's approved documents
    QString documentDetail = {};  // the lines of one of them
    QString summaryView = {};     // the approved quantities and amounts per goods item
    QString summaryDetail = {};   // what one summary row adds up
    QString detailView = {};      // the approved lines one by one
};

// The statement of the lines of a print over the line table a and the
// goods b, with the goods columns a print adds; `condition` follows the
// join and holds the ? of the number.
QString printLinesWithGoods(const char *lineTable, const char *condition);

KindQueries purchaseReceiptQueries();  // CJ
KindQueries purchaseReturnQueries();   // CT
// SC (flag 1) and ST (-1) share their tables: `ledgerFlag` is the kind's
// ledger flag, `word` the views' name of the document.
KindQueries productionQueries(int flag, const char *ledgerFlag, const char *word);
// LY (flag 1) and LT (-1) share their tables.
KindQueries deptQueries(int flag, const char *ledgerFlag);
KindQueries transferQueries();     // DB
KindQueries stocktakingQueries();  // PD
// BS and BY: one screen, one pending list of both; `prefix` is the kind's
// column prefix ("bs"), with its header and line tables and date column.
// `stocktakingApart`: the summary lists either the documents a stocktaking
// made or the others (:pdonly).
KindQueries lossOverflowQueries(const char *prefix, const char *header, const char *lines, const char *date,
                                bool stocktakingApart);
KindQueries saleQueries();            // XS
KindQueries customerReturnQueries();  // XT

// The ledger views of the returns to and from partners (CT, XT): the rows of
// the flag whose number or partner name holds the key, with the quantity
// and amount shown as returned (the rows hold them negated).
void setReturnLedgerViews(KindQueries &q, const char *ledgerFlag);
