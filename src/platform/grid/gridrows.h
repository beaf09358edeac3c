#pragma once
// The loaded rows of a grid, kept field by field in little memory: a list
// read to its end may hold millions of cells. A field keeps the distinct
// values it has met once and each row's code into them (names, units,
// dates and flags repeat through thousands of rows), in none (one value so
// far), one, two or four bytes as their number grows; a field whose values
// hardly repeat (keys, amounts, document numbers) keeps each cell's value
// as a few bytes in one block instead, numbers as their millionths. The
// first rows of a list are kept as they came: a page or two is read and
// shown at once, and a field tells how to keep it best once it has rows
// enough. Values come back as they went in: the same type, the same value.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <optional>

// The text of a number of millionths: no exponent, no trailing zeros
// ("2.5", "-0.000001", "20"), as the grid keeps the numbers it reads.
QString millionthsText(qint64 units);

// A hash of a text's characters, a few cycles for a short text: Qt's own
// hash of a text (without the processor's AES) costs as much as reading
// the cell from the database.
size_t quickTextHash(QStringView text, size_t seed);

class GridRows {
public:
    // Empties the rows and takes the fields of the rows to come.
    void reset(int fieldCount);
    int size() const { return m_size; }
    int fieldCount() const { return int(m_fields.size()); }
    // One row: a value per field, as the grid keeps them (doubles already
    // their text); a missing value is null.
    void append(const QVariantList &row);
    // The same, each field's value given by cellOf(field) in field order:
    // a row read from a query goes in cell by cell, without a list.
    template <class CellOf>
    void appendCells(CellOf &&cellOf)
    {
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            appendTo(m_fields[i], cellOf(int(i)), m_size);
        ++m_size;
    }
    // Drops the rows from count on (a read that failed halfway).
    void truncate(int count);
    QVariant value(int row, int field) const;
    // Gives back the room kept for rows to come (the list is read whole).
    void squeeze();
    // After a long read: the driver's buffers of the whole result (the
    // server's driver holds every row of a statement at once) are freed
    // amid the rows kept, where the C library would keep them from the
    // system for the rest of the run; this hands their pages back.
    static void returnFreedMemory();

private:
    // A text as a dictionary's key, by its quick hash (a list in another
    // order than its names looks up nearly every cell): a view of the
    // characters the dictionary's own value holds, so that a cell is
    // looked up without a copy.
    struct Text {
        QStringView text;
        bool operator==(const Text &other) const { return text == other.text; }
        friend size_t qHash(const Text &key, size_t seed) { return quickTextHash(key.text, seed); }
    };
    struct Field {
        // The first rows, every cell as it came (in cells), until the
        // field has rows enough to choose its way.
        bool staged = true;
        // Distinct values and each row's code into them, codeWidth bytes a
        // row; a plain field keeps its cells' bytes instead.
        QVector<QVariant> distinct;
        // The code of a distinct value: texts by themselves and whole
        // numbers by their value (no key to make per cell), the rest by
        // their type and text.
        QHash<Text, quint32> textCodes;
        QHash<qint64, quint32> longCodes;
        QHash<QString, quint32> codeOf;
        // The code of null, once met: the empty cells of a column are
        // found without making a key.
        std::optional<quint32> nullCode;
        // The last text or whole number met and its code: a list in order
        // repeats a name, a date or a warehouse row after row, found
        // without a hash (a text by the one its code stands for).
        qint64 lastLong = 0;
        char lastTag = 0;
        quint32 lastCode = 0;
        QByteArray codes;
        int codeWidth = 0;  // none while the field has one value
        bool plain = false;
        QByteArray bytes;
        QVector<quint32> ends;  // where each row's bytes end
        // A type a field can keep neither way: every cell as it came.
        bool variants = false;
        QVector<QVariant> cells;
    };
    static void appendTo(Field &f, QVariant value, int row);
    // Turns a staged field into its compact keeping.
    static void compact(Field &f);
    // The code of a value in a field's dictionary, added when new.
    static quint32 codeFor(Field &f, char tag, const QVariant &value);
    static quint32 codeAt(const Field &f, int row);
    // Appends the code of a new row after the rows before it.
    static void putCode(Field &f, quint32 code, int rows);
    // Appends a value of a plain field after the rows before it.
    static void putPlain(Field &f, char tag, const QVariant &value);
    static void makePlain(Field &f, int rows);
    // A staged field of values all different, plain at once.
    static void makePlain(Field &f, const QVector<QVariant> &cells);
    static void makeVariants(Field &f, int rows);
    static QVariant decoded(const Field &f, int row);

    QList<Field> m_fields;
    int m_size = 0;
};
