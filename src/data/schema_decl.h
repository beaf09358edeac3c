#pragma once
// The tables of an account-set database, declared once as data. The
// statements for each database kind are generated from these declarations.

#include <QString>
#include <QVariant>
#include <QStringList>
#include <vector>

namespace schema {

enum class Type { VarChar, NVarChar, Numeric, Int, Bit, Text };

struct Column {
    const char *name;
    Type type;
    int width = 0;  // declared width of VarChar / NVarChar columns
};

// One seed insert: the columns it names and their values, in order.
// Columns it does not name stay NULL. Texts are QString, numbers int or
// (for fractions) a decimal text such as QStringLiteral("0.5"), bits 0/1.
struct Seed {
    QStringList columns;
    QVariantList values;
};

struct Table {
    const char *name;             // full table name, e.g. "jxc_goods"
    std::vector<Column> columns;  // in creation order, without id
    std::vector<Seed> seeds;      // in insertion order
};

// Tables grouped by where they are declared; the union is every table.
std::vector<Table> masterTables();    // goods, categories, partners, organisation
std::vector<Table> documentTables();  // document headers and lines
std::vector<Table> stockTables();     // stock, ledgers, scratch tables
std::vector<Table> systemTables();    // operators, roles, parameters, log, ...

// The account-set list of data/codeinfo.db (not part of an account set).
Table accountSetListTable();

// Every declared table, looked up by full name; nullptr when unknown.
const Table *findTable(const QString &name);

}  // namespace schema
