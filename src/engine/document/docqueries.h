#pragma once
// The statements of the pending list and the query views of a kind, with
// their values bound: the kind table holds the SQL with markers, this turns
// a filter into the statement and its parameters.

#include <QDate>
#include <QString>
#include <QVariantList>

#include "documentkind.h"

struct SqlStatement {
    QString sql;
    QVariantList params;
};

enum class DocStatement {
    PendingList,
    PendingLines,
    DocumentView,
    DocumentDetail,
    SummaryView,
    SummaryDetail,
    DetailView
};

struct DocQuery {
    QDate from;                // date range of the query views
    QDate to;                  // included whole (compared up to " 23:59:59")
    QString partnerKey;        // as typed; "全部供货商" and "当前供货商" mean none
    QString key;               // document key of the pending list
    QString number;            // the document of a lines statement
    QString goods;             // the goods item of the summary detail
    QString department;        // the department of the summary detail (kinds with departments)
    QString departmentFilter;  // the query views' department; empty: every one
    // The views' warehouse, second warehouse (transfers: the receiving one)
    // and handler chosen by an advanced query; empty: every one.
    QString warehouseFilter;
    QString secondWarehouseFilter;
    QString handlerFilter;
    QString boundOperatorSn;       // warehouse binding: only warehouses whose ck_asn holds this code; empty: none
    bool stocktakingOnly = false;  // only the documents of stocktakings (an advanced query)
};

// The operator whose warehouses bind the lists (cs_cgyh "1" and a role
// other than the administrators' "100001"), or empty.
QString warehouseBinding(const QString &bindParam, const QString &roleSn, const QString &operatorSn);

// The kind's statement for the filter. Throws DbError when the kind has
// no such statement.
SqlStatement docStatement(const DocumentKind &k, DocStatement which, const DocQuery &q);
