#pragma once
// Many rows of bound values in one statement, where a routine would
// otherwise run one statement a row: on the server every statement is a
// round trip. The rows become a named table of a with clause, "with
// p(g,w) as (values (?,?),(?,?))", which the statement joins or reads by
// name; the values stay bound parameters.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

class BoundRows {
public:
    // A table name(columns); a column named with a type after it ("n
    // integer", "qty numeric") is read as that type: the server takes an
    // untyped value of a values list for text.
    BoundRows(const QString &name, const QStringList &columns);

    // One row, its values in the order of the columns.
    void add(const QVariantList &values);
    int size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }

    // "with name(columns) as (values ...)" and its bound values, to be put
    // first in the statement and its values.
    QString with() const;
    // The rows alone, "(?,?),(?,?)", for an insert's values.
    QString values() const;
    const QVariantList &params() const { return m_params; }

    // Statements stay well within what both databases bind: callers take
    // rows in groups of at most this many.
    static constexpr int kMaxRows = 500;

private:
    QString m_name;
    QStringList m_names;
    QStringList m_marks;
    QVariantList m_params;
    int m_rows = 0;
};

// Texts bound as one value and read in one statement as the set "column
// is one of them", however many: where a list of bound rows would take a
// statement per group, a round trip each on the server. The server takes
// an array, whose index scan fetches exactly the rows of its values; SQLite
// reads the elements of a JSON array.
class BoundList {
public:
    void add(const QString &value) { m_values << value; }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }
    // The condition "column is one of the values"; its one bound value is
    // appended to params.
    QString condition(const QString &column, QVariantList &params) const;

private:
    QStringList m_values;
};

// Calls write(first, end) for each group of at most BoundRows::kMaxRows of
// count rows, in order.
template <class Write>
void inGroups(qsizetype count, Write write)
{
    for (qsizetype first = 0; first < count; first += BoundRows::kMaxRows)
        write(first, qMin(count, first + BoundRows::kMaxRows));
}

// Runs a statement whose text is made for the rows at hand (a values list
// of so many rows): one round trip on the server, kept prepared only while
// it is as short as a row or two's. Returns the number of rows it changed.
int execMade(const QString &sql, const QVariantList &params);

}  // namespace db
