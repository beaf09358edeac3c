#pragma once
// Building tables from their declarations.

#include <QString>
#include <QStringList>

#include "dialect.h"
#include "schema_decl.h"

namespace schema {

struct Index {
    const char *table;
    QStringList columns;
    bool unique;
    // A partial index holds only the rows of this condition ("gl_flag='qc'")
    // and is used by statements that state it word for word; its name ends
    // in the given word.
    const char *where = nullptr;
    const char *whereName = nullptr;
};
// The indexes of each table: uniqueness of codes, numbers and stock rows,
// and the access paths of the ledgers. Indexes change no result.
const std::vector<Index> &indexes();
// "ix_<table><suffix>_<columns>[_<whereName>]" ("ux_" for a unique one).
QString indexName(const Index &index, const QString &tableName);
// "create [unique] index <name> on <table> (<columns>) [where <condition>]".
QString createIndexStatement(const Index &index, const QString &tableName);

using Dialect = db::Dialect;
Dialect currentDialect();

// On the server the width checks of the ledgers' texts (the stock ledger
// and the partner ledger) live in one domain per column
// ("w_<table>_<column>") instead of the table: a domain checks a value only
// where it is assigned, where the server checks every check of a table on
// every update of a row, and the ledger replays rewrite the running numbers
// of many rows (measured: an eighth of such an update). The domain's check
// has the table check's name, and so the same message.
bool checksWidthInDomains(const QString &tableName, Dialect dialect);
QString widthDomainName(const QString &tableName, const QString &column);

// The percentage of each page the server fills with new rows of the table
// (its fillfactor), 0 for its default. The ledgers leave room: a rewritten
// running number then keeps its new row version in its page, with no new
// index entries. The partner ledger leaves half the page, since the
// recalculation of every partner may rewrite every row at once.
int serverFillFactor(const QString &tableName);
// Those ledgers' tables.
QStringList rewrittenLedgerTables();

// A column as it stands in a create or add-column statement.
QString columnDefinition(const QString &tableName, const Column &column, Dialect dialect);

// The statements that make the type of a column before it is created or
// added (its width domain; one left over by a dropped table is replaced).
QStringList columnTypeStatements(const QString &tableName, const Column &column, Dialect dialect);

// The statements that create the table (with the given name suffix) and its
// indexes on the given database kind.
QStringList createStatements(const Table &table, const QString &suffix, Dialect dialect);

// A table's creating routine: drops it with all its rows, creates it and
// inserts its seed rows, in one transaction (joining a running one).
void createTable(const QString &tableName, const QString &suffix = QString());

// The seed rows that are made at run time rather than declared (the firm's
// row from the product information, the operators' password hashes, ...).
std::vector<Seed> runtimeSeeds(const QString &tableName);

}  // namespace schema

// Every table of an account set, in the order they are created.
#define JXC_TABLES(X)                                                                                                  \
    X(Skin, jxc_skin)                                                                                                  \
    X(Goodsclass, jxc_goodsclass)                                                                                      \
    X(Goods, jxc_goods)                                                                                                \
    X(Color, jxc_color)                                                                                                \
    X(Dw, jxc_dw)                                                                                                      \
    X(Ggxh, jxc_ggxh)                                                                                                  \
    X(Ghsxx, jxc_ghsxx)                                                                                                \
    X(Import, jxc_import)                                                                                              \
    X(Importchk, jxc_importchk)                                                                                        \
    X(Importdata, jxc_importdata)                                                                                      \
    X(Ghstype, jxc_ghstype)                                                                                            \
    X(Zone, jxc_zone)                                                                                                  \
    X(Khxx, jxc_khxx)                                                                                                  \
    X(Khtype, jxc_khtype)                                                                                              \
    X(Admin, jxc_admin)                                                                                                \
    X(Company, jxc_company)                                                                                            \
    X(Goodslist, jxc_goodslist)                                                                                        \
    X(Jhsp, jxc_jhsp)                                                                                                  \
    X(Jhd, jxc_jhd)                                                                                                    \
    X(Tempspxf, jxc_tempspxf)                                                                                          \
    X(Wxfk, jxc_wxfk)                                                                                                  \
    X(Thd, jxc_thd)                                                                                                    \
    X(Thsp, jxc_thsp)                                                                                                  \
    X(Log, jxc_log)                                                                                                    \
    X(Lsxssp, jxc_lsxssp)                                                                                              \
    X(Lsxsd, jxc_lsxsd)                                                                                                \
    X(Xsthsp, jxc_xsthsp)                                                                                              \
    X(Xsthd, jxc_xsthd)                                                                                                \
    X(Backup, jxc_backup)                                                                                              \
    X(Nj, jxc_nj)                                                                                                      \
    X(Role, jxc_role)                                                                                                  \
    X(Mryt, jxc_mryt)                                                                                                  \
    X(Xtcs, jxc_xtcs)                                                                                                  \
    X(Dept, jxc_dept)                                                                                                  \
    X(Ysyfk, jxc_ysyfk)                                                                                                \
    X(Plxx, jxc_plxx)                                                                                                  \
    X(Plxxtmp, jxc_plxxtmp)                                                                                            \
    X(Hjxx, jxc_hjxx)                                                                                                  \
    X(Scrkd, jxc_scrkd)                                                                                                \
    X(Scrksp, jxc_scrksp)                                                                                              \
    X(Bmlyd, jxc_bmlyd)                                                                                                \
    X(Bmlysp, jxc_bmlysp)                                                                                              \
    X(Kcpd, jxc_kcpd)                                                                                                  \
    X(Kcpdsp, jxc_kcpdsp)                                                                                              \
    X(Jxchz, jxc_jxchz)                                                                                                \
    X(Khbj, jxc_khbj)                                                                                                  \
    X(Txm, jxc_txm)                                                                                                    \
    X(Tm, jxc_tm)                                                                                                      \
    X(YsyfkDj, jxc_ysyfk_dj)                                                                                           \
    X(Ckxx, jxc_ckxx)                                                                                                  \
    X(Kcsp, jxc_kcsp)                                                                                                  \
    X(User, jxc_user)                                                                                                  \
    X(Kcdbd, jxc_kcdbd)                                                                                                \
    X(Dbsp, jxc_dbsp)                                                                                                  \
    X(Bsd, jxc_bsd)                                                                                                    \
    X(Bssp, jxc_bssp)                                                                                                  \
    X(Byd, jxc_byd)                                                                                                    \
    X(Bysp, jxc_bysp)                                                                                                  \
    X(Plan, jxc_plan)                                                                                                  \
    X(Planlb, jxc_planlb)                                                                                              \
    X(Planpl, jxc_planpl)                                                                                              \
    X(Scjgd, jxc_scjgd)                                                                                                \
    X(Scjgdlb, jxc_scjgdlb)                                                                                            \
    X(Scjgdpl, jxc_scjgdpl)                                                                                            \
    X(Scjgdpltmp, jxc_scjgdpltmp)

// The creating routines under their own names, for the tables that the
// upgrade and the parameter reset create on their own (the others are made
// with all tables, or through schema::createTable).
#define JXC_CREATED_ALONE(X)                                                                                           \
    X(Import, jxc_import)                                                                                              \
    X(Wxfk, jxc_wxfk)                                                                                                  \
    X(Nj, jxc_nj)                                                                                                      \
    X(Xtcs, jxc_xtcs)                                                                                                  \
    X(Plxxtmp, jxc_plxxtmp)                                                                                            \
    X(Jxchz, jxc_jxchz)                                                                                                \
    X(Bsd, jxc_bsd)                                                                                                    \
    X(Bssp, jxc_bssp)                                                                                                  \
    X(Byd, jxc_byd)                                                                                                    \
    X(Bysp, jxc_bysp)

#define JXC_DECLARE_CREATE(Routine, table) void createTable##Routine(const QString &suffix = QString());
JXC_CREATED_ALONE(JXC_DECLARE_CREATE)
#undef JXC_DECLARE_CREATE

// Every table of an account set, in the order createAllTables builds them.
QStringList allTableNames();
