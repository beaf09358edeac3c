#pragma once
// Many rows of one table inserted with few statements: each statement
// carries a number of rows (1,000 by default), every value bound. Columns
// may take a fixed SQL value instead of a bound one; a suffix (an upsert's
// "on conflict ...") follows the values. A statement never binds more
// values than both databases take (SQLite 32,766, the server 65,535): a
// wide row makes fewer rows a statement.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

// The rows an insert writes: the table, its columns and per column "?"
// (bound) or a fixed SQL value (values empty: every column bound), and what
// follows the values.
struct RowShape {
    QString table;
    QStringList columns;
    QStringList values = {};
    QString suffix = {};
    // The insert of this many rows.
    QString insertStatement(int rows = 1) const;
};

class MultiRowInsert {
public:
    explicit MultiRowInsert(const RowShape &shape, int rowsPerStatement = 1000);

    // The bound values of one row, in column order. A full statement is
    // written at once.
    void add(const QVariantList &values);
    // Writes the rows not written yet.
    void flush();

    int rowsPerStatement() const { return m_rowsPerStatement; }

private:
    RowShape m_shape;
    QString m_full;  // the statement of a full set of rows, made once
    int m_boundPerRow = 0;
    int m_rowsPerStatement = 1;
    int m_pending = 0;
    QVariantList m_values;
};

}  // namespace db
