#pragma once
// One rule for goods short in a warehouse, wherever the shortage is found
// (a line typed or scanned, a document saved, approved, moved to another
// warehouse, an approval cancelled): while negative stock is allowed
// (cs_kc) the operator is asked and may go on, otherwise the operation is
// refused. These routines say which, with the text; the screens show it.

#include <QString>

#include "decimal.h"

struct DocumentKind;

// What a shortage leads to.
enum class ShortageAction {
    None,    // nothing is short
    Ask,     // negative stock is allowed: the question, a No stops
    Refuse,  // the refusal
};

struct StockShortage {
    ShortageAction action = ShortageAction::None;
    QString text;  // the question or the refusal; empty with None

    bool isShort() const { return action != ShortageAction::None; }
};

// Whether stock may go below 0 (cs_kc).
bool negativeStockAllowed();

// A shortage found by the caller: asked with the question while negative
// stock is allowed, refused otherwise.
StockShortage shortageOf(const QString &question, const QString &refusal);

// The quantity wanted of a goods item against its stock in the warehouse
// (no stock row is stock 0); None when the stock covers it.
StockShortage goodsShortage(const QString &warehouse, const QString &goods, const Decimal &wanted,
                            const QString &question, const QString &refusal);

// Whether a positive line quantity takes goods out of the warehouse (a
// sale, the cancellation of a receipt) or brings them in (the approval of a
// customer return, whose negative lines take goods out all the same).
enum class LineDirection { TakesOut, BringsIn };

// The quantities the document takes out per goods item (every line of the
// number, the discount item left out, net of the lines that bring the goods
// in) against the warehouse stock, with the kind's negative-stock texts
// naming the first short goods code. None for a kind without such texts.
StockShortage documentShortage(const DocumentKind &kind, const QString &number, const QString &warehouse,
                               LineDirection lines = LineDirection::TakesOut);
