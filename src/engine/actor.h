#pragma once
// Who acts on a document and on which day. Engine routines that approve or
// cancel take it as an argument, so that they run the same from a screen,
// a tool or a test; the screens pass the logged-in operator and today.

#include <QString>

struct Actor {
    QString name;    // operator name: approver, log and ledger entries
    QString roleSn;  // the operator's role, for his rights
    QString date;    // "yyyy-MM-dd": approval date
};

// The logged-in operator, today.
Actor sessionActor();
