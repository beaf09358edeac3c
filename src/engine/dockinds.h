#pragma once
// Where each kind of goods document keeps its header and lines. One table
// for every kind, so that checks, postings and cancellations are written
// once and parameterised by the kind.

#include <QString>

struct DocKind {
    const char *prefix;       // "CJ", the first two characters of the number
    const char *flag;         // ledger flag "cj"
    const char *header;       // header table
    const char *lines;        // line table
    const char *status;       // header status column (0 pending, 1 approved)
    const char *checker;      // approver column
    const char *checkDate;    // approval date column
    const char *date;         // document date column of the header
    const char *warehouse;    // header warehouse column (DB: the issuing one)
    const char *lineQty;      // quantity column of the lines
    const char *linePrice;    // unit price column of the lines
    const char *lineAmount;   // amount column of the lines
    const char *note;         // header note column
};

// The kind of a document number by its prefix; nullptr for an unknown one.
const DocKind *docKindOf(const QString &number);
const DocKind &docKind(const QString &prefix);
