#pragma once
// Units, colours and shelves: the names the goods dialogs offer in their
// drop-down lists. Goods keep the name itself, never the code, so a name
// may be deleted from its list while goods still carry it.

#include <QString>

#include "outcome.h"

enum class LookupKind { Unit, Colour, Shelf };

struct LookupTableInfo {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString order;          // of the list screens and the goods dialogs' lists
    QString emptyNameText;  // notice for an empty name
    QString deleteQuestion;
};
const LookupTableInfo &lookupTableInfo(LookupKind kind);

struct LookupAddResult {
    Outcome outcome;
    QString code;
    QString name;  // as stored
};

// Stores a new name under the next master code: the name trimmed and made
// safe (safeText), code and row written in one transaction.
LookupAddResult addLookupName(LookupKind kind, const QString &typedName);

// Why the entry may not be deleted ("默认货架不能删除！" for the built-in
// shelf), or empty.
QString lookupDeleteRefusal(LookupKind kind, const QString &code);
// Deletes the entry of this code (refused entries stay).
void deleteLookupEntry(LookupKind kind, const QString &code);
