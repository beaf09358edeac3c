#pragma once
// The rows of a grid: a query result loaded into memory, shown through the
// grid's column definitions, filtered and sorted in memory, with the
// footer summaries of the rows that are shown.

#include "decimal.h"
#include "gridcolumn.h"
#include "gridrows.h"
#include "pagestart.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

class QSqlQuery;
class GridModel;

inline const QString kListChanged = QStringLiteral(
    "导出或打印期间列表已经改变（重新查询、排序或筛选），结果不完整，没有写成。请重新导出或打印。");

// The exact text of a double as far as a double holds one: fifteen
// significant digits, no exponent, no trailing zeros ("0.3" for
// 0.30000000000000004, "2.675" for the double nearest to 2.675). Loaded
// cells keep doubles as this text, so that neither display, sums nor
// filters ever see a binary artefact.
QString exactDoubleText(double value);

// How a filter condition compares the key with a value. The key is always
// literal text: '%' and '_' in it are characters, not wildcards, as with a
// LIKE pattern whose key has been escaped. Matching ignores case.
enum class GridMatch {
    Contains,    // like '%key%'
    StartsWith,  // like 'key%'
    Equals,      // like 'key'
};

struct GridFilterCondition {
    QString field;
    QString text;
    GridMatch match = GridMatch::Contains;
};

// A footer cell: its text, and the number behind it where it has one.
struct GridFooterCell {
    QString text;
    std::optional<Decimal> number;
};

// One loaded row, as the style callback sees it.
class GridRecord {
public:
    GridRecord(const GridModel *model, int sourceRow) : m_model(model), m_sourceRow(sourceRow) {}
    QVariant value(const QString &field) const;
    std::optional<Decimal> number(const QString &field) const;

private:
    const GridModel *m_model;
    int m_sourceRow;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        BandRole = Qt::UserRole + 1,  // header: the band caption of a column
        FieldRole,                    // header: the field of a column
    };

    explicit GridModel(QObject *parent = nullptr);

    // ---- columns -------------------------------------------------------
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnOf(const QString &field) const;  // -1 when the grid has no such column
    bool hasBands() const;

    void setDecimals(int amountDecimals, int qtyDecimals);
    int amountDecimals() const { return m_amountDecimals; }
    int qtyDecimals() const { return m_qtyDecimals; }
    int decimalsOf(int column) const;  // of a numeric column

    // ---- rows ----------------------------------------------------------
    // Reads every row of an executed select from its current position.
    // Doubles become their exact decimal text, dates "yyyy-MM-dd" text.
    void loadQuery(QSqlQuery &query);
    void setRecords(const QStringList &fields, const QList<QVariantList> &rows);
    void clear();
    const QStringList &fields() const { return m_fields; }
    int loadedRowCount() const { return m_rows.size(); }
    // Rows loaded from now on keep only the fields of the grid's columns: a
    // list that may be read to a great length holds nothing it cannot show.
    void setColumnFieldsOnly(bool on) { m_columnFieldsOnly = on; }

    // A field the operator may not see (a figure hidden by a right): rows
    // loaded from now on do not keep it, and what was loaded before is no
    // longer given out, so no cell, value, filter, sum, footer or exported
    // row carries it.
    void setWithheld(const QString &field, bool withheld);
    bool isWithheld(const QString &field) const;

    // ---- rows read a page at a time ------------------------------------
    // Runs one page of a list: at most limit rows from offset on, as an
    // executed select (the same statement every time, in a stable order).
    using PageReader = std::function<QSqlQuery(int offset, int limit)>;
    // Reads the first page now and each further page when the view asks
    // for more rows (canFetchMore/fetchMore: it has scrolled to the end or
    // has room left), so a long list shows before it is read whole. A page
    // shorter than pageSize ends the list. Filters apply to the rows as
    // they arrive; an in-memory sort reads the rest first. Summaries count
    // the rows read so far: a screen sets the totals of a paged list from
    // its aggregate statement.
    void loadPaged(PageReader reader, int pageSize = 100);
    // The same for a list whose order ends in a unique key: each further
    // page starts after the last row read, handed over as its values of the
    // key fields (empty for the first page; offset: the rows read so far),
    // so reading to the end never runs over the rows before it again.
    // The reader is handed where the page starts (pagestart.h): forward
    // after a row read, or backward from a row read or from the end.
    using KeyedPageReader = std::function<QSqlQuery(const PageStart &start, int limit)>;
    void loadKeyed(KeyedPageReader reader, const QStringList &keyFields, int pageSize = 100);
    // The length of a keyed list once it is known (the count of its
    // aggregate statement): every row has its place from then on, the view
    // scrolls over the whole list, and each page is read when it is shown
    // or asked for, from the nearest row read before or after it or from
    // either end (the last page is read backwards from the end). A filter
    // or an in-memory sort reads the whole list first. Ignored while a
    // filter or sort is in force or when the list is read whole.
    void setKnownRowCount(int rows);
    // Whether a shown row has been read (a list of known length).
    bool isRowRead(int row) const;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;
    // Reads the whole list in one statement (a sort in memory): where
    // rows are left or the rows held came from several pages, it is read
    // again from its start, so that the rows held are of one state of the
    // database, never pages from before and after another workstation's
    // commit.
    void fetchAll();

    // ---- export --------------------------------------------------------
    // Hands every shown row on in the shown order, its values as loaded (in
    // the order of fields()), the rows of one state of the database: the
    // rows held where they came from one read; for a list read a page at a
    // time whose rows are left or came from several pages, the whole list
    // read again in one statement (filtered as shown) and passed on one by
    // one without being kept, so that another workstation's commit between
    // two pages never writes a row twice or leaves one out. Returns the
    // footer over all the rows handed on, as footerText and footerNumber
    // give it: its counts and sums are those of these rows, in place of a
    // screen's own values.
    // The list is read on a copy of the connection (ConnectionCopy) where
    // there may be one, a row at a time. progress is told the rows handed
    // on so far and of how many (0 when not known), every few hundred rows;
    // when it returns false the rows stop and stopped is set.
    // The rows are those shown when it starts, each once: where the list
    // is read again, sorted, filtered or given other columns while the
    // progress lets events run, the rows stop with DbError(kListChanged)
    // rather than hand on rows of two lists.
    using StreamProgress = std::function<bool(int done, int total)>;
    QVector<GridFooterCell> streamRows(const std::function<void(const QVariantList &row)> &visit,
                                       const StreamProgress &progress = {}, bool *stopped = nullptr);
    // A column's value of such a row, as the EditRole gives it; whether a
    // bit column's value is set; the text the grid shows for it.
    QVariant rowCell(const QVariantList &row, int column) const;
    bool rowChecked(const QVariantList &row, int column) const;
    QString rowText(const QVariantList &row, int column) const;

    // Rows are the shown rows (after filter and sort), counted from 0.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether a column's cells show their text alone: data gives them no
    // check state, icon or font (every column but a bit column's).
    bool showsTextOnly(int column) const;

    // Any loaded field, also one that is no column of the grid; an invalid
    // QVariant for an unknown field or row.
    QVariant value(int row, const QString &field) const;
    QVariant sourceValue(int sourceRow, const QString &field) const;
    QString displayText(int row, int column) const;
    int sourceRow(int row) const { return m_shown.value(row, -1); }

    // ---- filter --------------------------------------------------------
    // A row is shown when any condition holds (they are joined by OR); no
    // condition shows every row. A NULL value matches nothing.
    void setFilter(const QList<GridFilterCondition> &anyOf);
    // The quick search: the key contained in any of the fields. An empty
    // key removes the filter.
    void setQuickFilter(const QString &key, const QStringList &fields);
    void clearFilter();
    const QList<GridFilterCondition> &filter() const { return m_filter; }

    // ---- in-memory sort ------------------------------------------------
    // By the column's type: numbers as numbers, texts and dates as text;
    // empty values first ascending; equal values keep their loaded order.
    // A column of -1 shows the loaded order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // ---- footer --------------------------------------------------------
    QString footerText(int column) const;
    // The number behind a footer cell: a sum, or a value the screen set.
    std::optional<Decimal> footerNumber(int column) const;
    bool hasFooter() const;
    // A screen's own footer value (a total from an aggregate statement, a
    // caption): it replaces the column's summary until cleared. A number
    // in a numeric column is shown in the column's decimals.
    void setFooterValue(const QString &field, const QVariant &value);
    // Several at once (a count and its sums), changing the footer once.
    void setFooterValues(const QList<std::pair<QString, QVariant>> &values);
    void clearFooterValue(const QString &field);

    // ---- style ---------------------------------------------------------
    // The colour of a cell's text; an invalid colour keeps the default.
    using CellColor = std::function<QColor(const GridRecord &record, const QString &field)>;
    void setCellColor(CellColor color);

signals:
    // A page of a list of known length gave fewer rows than its places:
    // the list changed since it was counted.
    void pageCameShort();
    // After every calculation of the summaries (rows loaded, filtered);
    // screens that compute footers themselves set them from here.
    void summariesRecalculated();
    // A footer cell changed (summaries or a screen's value).
    void footerChanged();
    // Around the replacing of the rows by a new list (the reset, the rows
    // given, their summaries): what follows the rows may wait for the end.
    void listReplacing();
    void listReplaced();

private:
    friend class GridRecord;
    // Shows the rows loaded from firstNew on.
    void appendRecords(int firstNew);
    // Reads up to limit rows more through the page reader; fewer end it.
    void readMore(int limit);
    // Replaces the rows by those of one statement, the whole list.
    void readWhole(const std::function<QSqlQuery()> &open);
    // The fields of a query the rows keep, and their columns in the query.
    QStringList keptFields(const QStringList &queryFields, QVector<int> *queryColumns) const;
    void adoptRecords(const QStringList &fields, GridRows &&rows);
    // Frees rows no longer shown, after the screen has been drawn.
    void retire(GridRows &&rows);
    int fieldIndex(const QString &field) const;
    QVariant cell(int sourceRow, int column) const;
    QVector<int> conditionFields() const;
    bool matches(int sourceRow, const QVector<int> &conditionFields) const;
    bool matches(const QVariantList &row, const QVector<int> &conditionFields) const;
    bool matchesValues(const QVector<int> &conditionFields, const std::function<QVariant(int field)> &value) const;
    // A loaded row's values, in the order of fields().
    QVariantList rowValues(int sourceRow) const;
    QString valueText(const QVariant &value, int column) const;
    bool lessThan(int column, int a, int b) const;
    // Filter and sort again, keeping the rows the view points at.
    void rearrange();
    QVector<int> arrangedRows() const;
    // The summaries; from a shown row on, those before it summed already.
    void recalculate(int fromShown = 0);
    // The grid's own summaries over rows added one by one.
    struct Tally {
        int rows = 0;
        QVector<Decimal> sums;  // per column
        QVector<int> summed;    // the columns summed
    };
    // A tally of the summed columns; shown: of the footer shown, whose
    // columns with a screen's own value show that, not their sum.
    Tally newTally(bool shown) const;
    void tally(Tally &t, const std::function<QVariant(int column)> &cellOf) const;
    QVector<GridFooterCell> summariesOf(const Tally &t) const;
    // A footer cell as shown: the screen's own value where it set one.
    GridFooterCell shownFooter(int column, const GridFooterCell &summary) const;
    QString numberText(int column, const Decimal &n) const;

    QList<GridColumn> m_columns;
    QVector<int> m_columnField;  // field index per column, -1 when the query lacks it
    QStringList m_fields;
    GridRows m_rows;
    QVector<int> m_queryColumns;  // per kept field, its column in the page reader's queries
    bool m_columnFieldsOnly = false;
    QSet<QString> m_withheld;         // lower case
    QSet<QString> m_columnsWithheld;  // lower case: the fields of columns defined withheld
    QVector<int> m_shown;
    QList<GridFilterCondition> m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_amountDecimals = 2;
    int m_qtyDecimals = 2;
    Tally m_tally;  // of the shown rows, kept so that a page adds only its own
    QVector<GridFooterCell> m_footer;
    QHash<QString, QVariant> m_footerValues;
    CellColor m_cellColor;
    PageReader m_pageReader;  // set while further pages remain
    // The reader of a list read a page at a time, kept once it is read to
    // its end, and how many statements the rows held came from: rows of
    // several reads may be of several states of the database.
    PageReader m_listReader;
    int m_reads = 0;
    int m_pageSize = 100;
    // A keyed list: its reader and key fields; once its length is known,
    // which of its pages have been read.
    KeyedPageReader m_keyedReader;
    QStringList m_keyFields;
    bool m_windowed = false;
    QVector<bool> m_pageRead;
    bool m_pageFailed = false;  // a page read failed: no more are read
    bool m_readingPage = false;
    // Counts the changes that move or drop rows: a new list, a sort, a
    // filter, other columns (rows added at the end are none).
    quint64 m_changes = 0;
    void resetKeyed();
    // Reads the page of a shown row of a list of known length if it has not
    // been read yet.
    void readPageOf(int row);
    // The source row of a shown row, its page read first.
    int readSourceRow(int row) const;
    QVariantList keyOf(int row) const;
};
