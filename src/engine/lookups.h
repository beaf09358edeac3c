#pragma once
// Default partners, warehouse and handler that new documents start with,
// two small lookups of the master tables, and the employees each document
// screen offers as handlers. Read on the current connection; empty text
// when nothing qualifies.

#include <QList>
#include <QString>
#include <QVariantList>

// The first supplier (by id) flagged as default and not forbidden, else the
// first one not forbidden.
QString getDefaultGhsSn();
QString getDefaultGhsName();

// The same for customers.
QString getDefaultKhSn();
QString getDefaultKhName();

// The first warehouse flagged as default, else the first warehouse.
QString getDefaultCkName();

// The first employee by id (employees carry no default flag).
QString getDefaultUserName();

// True when the first row of "select <column> from <table> <condition>"
// has a non-empty value in that column. The condition (beginning with
// "where", or empty) is written by the program with '?' placeholders for
// its values, which come in params.
bool recordExists(const QString &table, const QString &column, const QString &condition, const QVariantList &params = {});

// Adds a region of this name unless the name is empty or the region exists
// (the partner dialogs call it with the region typed for a partner). Joins
// the caller's transaction.
void addZoneIfMissing(const QString &name);

// The word a document screen puts into callerForm before it opens the
// employee picker, and the employees its handler combo offers.
struct HandlerCaller {
    QString word;       // "jh", "xs", "kcdb", ...
    QString condition;  // "where u_jy=0 and u_cg<>0"
};
const QList<HandlerCaller> &handlerCallers();
// The condition of the word; empty for a word of no handler screen.
QString handlerCondition(const QString &callerWord);
