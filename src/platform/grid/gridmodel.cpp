#include "gridmodel.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "datamodule.h"
#include "streamedreads.h"
#include "dialect.h"
#include "dberror.h"
#include "messages.h"

namespace {

// What a cell holds once loaded: doubles as their exact text, made so in
// place (a page turns thousands of cells).
void normalize(QVariant &value)
{
    if (value.isNull()) {
        value = QVariant();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        value = exactDoubleText(value.toDouble());
        break;
    case QMetaType::QDate:
        value = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QDateTime:
        value = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    default:
        break;
    }
}

QVariant normalized(QVariant value)
{
    normalize(value);
    return value;
}

bool isTrueBit(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (const auto n = Decimal::parseVariant(value))
        return !n->isZero();
    const QString text = value.toString().trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool isEmptyValue(const QVariant &value) { return !value.isValid() || value.isNull(); }

}  // namespace

QString exactDoubleText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Stored amounts have at most six decimals: a double that is the
    // nearest to such a number (of fifteen digits at most) is that number,
    // written straight from its integer of millionths. Lists of thousands
    // of rows from the server arrive as doubles.
    if (std::fabs(value) < 1e9) {
        const qint64 millionths = std::llround(value * 1e6);
        if (double(millionths) / 1e6 == value)
            return millionthsText(millionths);
    }
    // "-2.67500000000000e+00": fifteen significant digits and an exponent.
    const QString e = QString::number(value, 'e', 14);
    const bool negative = e.startsWith(u'-');
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    const int point = exponent + 1;  // digits before the decimal point
    QString text;
    if (point <= 0)
        text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + text : text;
}

// ---- GridRecord ------------------------------------------------------------

QVariant GridRecord::value(const QString &field) const { return m_model->sourceValue(m_sourceRow, field); }

std::optional<Decimal> GridRecord::number(const QString &field) const { return Decimal::parseVariant(value(field)); }

// ---- GridModel -------------------------------------------------------------

GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent)
{
    const auto changed = [this] { ++m_changes; };
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, changed);
    connect(this, &QAbstractItemModel::layoutAboutToBeChanged, this, changed);
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, changed);
    connect(this, &QAbstractItemModel::columnsAboutToBeInserted, this, changed);
    connect(this, &QAbstractItemModel::columnsAboutToBeRemoved, this, changed);
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    m_columnsWithheld.clear();
    for (const GridColumn &c : m_columns) {
        if (c.withheld)
            m_columnsWithheld.insert(c.field.toLower());
    }
    m_columnField.clear();
    for (const GridColumn &c : m_columns)
        m_columnField.append(fieldIndex(c.field));
    if (m_sortColumn >= m_columns.size())
        m_sortColumn = -1;
    m_shown = arrangedRows();
    endResetModel();
    // The captions are new: a header that keeps their sizes asks again.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    recalculate();
}

int GridModel::columnOf(const QString &field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

bool GridModel::hasBands() const
{
    return std::any_of(m_columns.begin(), m_columns.end(), [](const GridColumn &c) { return !c.band.isEmpty(); });
}

void GridModel::setDecimals(int amountDecimals, int qtyDecimals)
{
    m_amountDecimals = amountDecimals;
    m_qtyDecimals = qtyDecimals;
    if (!m_columns.isEmpty() && !m_shown.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    recalculate();
}

int GridModel::decimalsOf(int column) const
{
    const GridColumn &c = m_columns.at(column);
    if (c.decimals >= 0)
        return c.decimals;
    switch (c.type) {
    case GridColumnType::Amount:
    case GridColumnType::Price:
        return m_amountDecimals;
    case GridColumnType::Quantity:
        return m_qtyDecimals;
    default:
        return 0;
    }
}

namespace {
QStringList fieldsOf(const QSqlQuery &query)
{
    QStringList fields;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        fields.append(record.fieldName(i));
    return fields;
}

// Rows read at once from which the memory the read used in passing is
// handed back.
constexpr int kLongRead = 10000;

// A column of the query's current row as a grid keeps it: normalized.
QVariant gridCell(db::ColumnReader &query, int column)
{
    QVariant cell = query.value(column);
    normalize(cell);
    return cell;
}

// The current row of a query as a grid keeps it: per kept field the value
// of its query column.
void readRow(db::ColumnReader &query, const QVector<int> &columns, QVariantList &row)
{
    row.clear();
    for (int c : columns)
        row.append(gridCell(query, c));
}

// Reads the rows of the query into rows, cell by cell: all of them, or at
// most limit.
void readRows(QSqlQuery &query, const QVector<int> &columns, GridRows &rows, int limit = std::numeric_limits<int>::max())
{
    db::ColumnReader reader(query);
    for (int read = 0; read < limit && reader.next(); ++read)
        rows.appendCells([&](int field) { return gridCell(reader, columns.at(field)); });
}

// A page's query is finished once its rows are read, also when the reading
// throws: its statement, kept compiled for the next page, goes back and
// holds no read open on the database.
struct FinishedAfter {
    QSqlQuery &query;
    ~FinishedAfter() { finishReusedSelect(query); }
};
}  // namespace

QStringList GridModel::keptFields(const QStringList &queryFields, QVector<int> *queryColumns) const
{
    QStringList kept;
    queryColumns->clear();
    for (int i = 0; i < queryFields.size(); ++i) {
        const QString &f = queryFields.at(i);
        if ((m_columnFieldsOnly && columnOf(f) < 0) || isWithheld(f))
            continue;
        // A field given twice is read once, as fieldIndex finds it.
        if (kept.contains(f, Qt::CaseInsensitive))
            continue;
        kept.append(f);
        queryColumns->append(i);
    }
    return kept;
}

void GridModel::loadQuery(QSqlQuery &query)
{
    m_pageReader = {};
    m_listReader = {};
    resetKeyed();
    const QStringList fields = keptFields(fieldsOf(query), &m_queryColumns);
    GridRows rows;
    rows.reset(int(fields.size()));
    readRows(query, m_queryColumns, rows);
    rows.squeeze();
    adoptRecords(fields, std::move(rows));
}

void GridModel::loadPaged(PageReader reader, int pageSize)
{
    m_pageReader = {};
    m_listReader = reader;
    resetKeyed();
    m_pageSize = qMax(1, pageSize);
    QSqlQuery first = reader(0, m_pageSize);
    const FinishedAfter finished{first};
    const QStringList fields = keptFields(fieldsOf(first), &m_queryColumns);
    GridRows rows;
    rows.reset(int(fields.size()));
    readRows(first, m_queryColumns, rows);
    if (rows.size() >= m_pageSize)
        m_pageReader = std::move(reader);
    adoptRecords(fields, std::move(rows));
    // An in-memory sort in force orders the whole list, not its head.
    if (m_sortColumn >= 0)
        fetchAll();
}

void GridModel::loadKeyed(KeyedPageReader reader, const QStringList &keyFields, int pageSize)
{
    loadPaged(
        [this, reader, keyFields](int offset, int limit) {
            PageStart start;
            start.offset = offset;
            if (offset > 0) {
                for (const QString &field : keyFields)
                    start.from << sourceValue(int(m_rows.size()) - 1, field);
            }
            return reader(start, limit);
        },
        pageSize);
    m_keyedReader = std::move(reader);
    m_keyFields = keyFields;
}

void GridModel::resetKeyed()
{
    m_keyedReader = {};
    m_keyFields.clear();
    m_windowed = false;
    m_pageRead.clear();
    m_pageFailed = false;
}

void GridModel::setKnownRowCount(int rows)
{
    // Only a keyed list read from its start so far, whole pages of it, in
    // its own order.
    if (!m_keyedReader || !m_pageReader || m_windowed || !m_filter.isEmpty() || m_sortColumn >= 0)
        return;
    const int read = int(m_rows.size());
    if (rows <= read || read % m_pageSize != 0 || m_shown.size() != read)
        return;
    m_pageReader = {};
    m_windowed = true;
    m_pageRead = QVector<bool>((rows + m_pageSize - 1) / m_pageSize, false);
    for (int p = 0; p < read / m_pageSize; ++p)
        m_pageRead[p] = true;
    beginInsertRows(QModelIndex(), read, rows - 1);
    m_shown.resize(rows, -1);
    endInsertRows();
}

bool GridModel::isRowRead(int row) const { return m_shown.value(row, -1) >= 0; }

QVariantList GridModel::keyOf(int row) const
{
    QVariantList key;
    for (const QString &field : m_keyFields)
        key << sourceValue(m_shown.at(row), field);
    return key;
}

void GridModel::readPageOf(int row)
{
    if (!m_windowed || row < 0 || row >= m_shown.size() || m_shown.at(row) >= 0 || m_pageFailed || m_readingPage)
        return;
    const int total = int(m_shown.size());
    const int pages = int(m_pageRead.size());
    const int page = row / m_pageSize;
    const int first = page * m_pageSize;
    const int last = qMin(total, first + m_pageSize) - 1;
    // From the nearer of the rows read around the page, or of the ends:
    // the rows between are passed over in the index, never read.
    int before = page - 1;
    while (before >= 0 && !m_pageRead.at(before))
        --before;
    int after = page + 1;
    while (after < pages && !m_pageRead.at(after))
        ++after;
    const int lastBefore = (before + 1) * m_pageSize - 1;  // -1 when none
    const int gapBefore = first - lastBefore - 1;
    const int firstAfter = after < pages ? after * m_pageSize : total;
    const int gapAfter = firstAfter - last - 1;
    PageStart start;
    if (gapBefore <= gapAfter) {
        if (before >= 0)
            start.from = keyOf(lastBefore);
        start.skip = gapBefore;
        start.offset = first;
    } else {
        if (after < pages)
            start.from = keyOf(firstAfter);
        start.skip = gapAfter;
        start.offset = total - 1 - last;
        start.backward = true;
    }
    const int before_ = int(m_rows.size());
    m_readingPage = true;
    try {
        QSqlQuery q = m_keyedReader(start, last - first + 1);
        const FinishedAfter finished{q};
        readRows(q, m_queryColumns, m_rows, last - first + 1);
    } catch (const DbError &e) {
        m_rows.truncate(before_);
        m_pageFailed = true;
        m_readingPage = false;
        messages::notice(e.message(), messages::kNoticeTitle, messages::Icon::Warning);
        return;
    }
    m_readingPage = false;
    m_pageRead[page] = true;
    // A list that changed since it was counted may give fewer rows: those
    // places stay empty until its screen has it read again.
    for (int k = 0; k < int(m_rows.size()) - before_; ++k) {
        const int source = before_ + k;
        m_shown[start.backward ? last - k : first + k] = source;
        tally(m_tally, [&](int c) { return cell(source, c); });
    }
    m_footer = summariesOf(m_tally);
    emit dataChanged(index(first, 0), index(last, qMax(0, columnCount() - 1)));
    emit footerChanged();
    if (int(m_rows.size()) - before_ < last - first + 1)
        emit pageCameShort();
}

int GridModel::readSourceRow(int row) const
{
    if (m_windowed && row >= 0 && row < m_shown.size() && m_shown.at(row) < 0)
        const_cast<GridModel *>(this)->readPageOf(row);
    return sourceRow(row);
}

bool GridModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && bool(m_pageReader); }

void GridModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        readMore(m_pageSize);
}

void GridModel::fetchAll()
{
    if (m_windowed) {
        if (std::all_of(m_pageRead.begin(), m_pageRead.end(), [](bool read) { return read; }))
            return;
        // Pages read here and there: the whole list again, in its order, in
        // one statement.
        const KeyedPageReader reader = m_keyedReader;
        readWhole([&reader] { return reader(PageStart{}, std::numeric_limits<int>::max()); });
        return;
    }
    // Rows read at once or the whole list already: nothing to read.
    if (!m_listReader || (!m_pageReader && m_reads <= 1))
        return;
    // The whole list in one statement, from its start: reading on from the
    // rows held would run the statement again up to its offset, page after
    // page, and meet rows another workstation's commit moved across it.
    const PageReader reader = m_listReader;
    readWhole([&reader] { return reader(0, std::numeric_limits<int>::max()); });
}

void GridModel::readWhole(const std::function<QSqlQuery()> &open)
{
    GridRows rows;
    rows.reset(int(m_fields.size()));
    try {
        const db::StreamedReads streamed;
        QSqlQuery all = open();
        const FinishedAfter finished{all};
        readRows(all, m_queryColumns, rows);
    } catch (const DbError &e) {
        messages::notice(e.message(), messages::kNoticeTitle, messages::Icon::Warning);
        return;
    }
    rows.squeeze();
    m_windowed = false;
    m_pageRead.clear();
    m_pageReader = {};
    adoptRecords(m_fields, std::move(rows));
    if (int(m_rows.size()) >= kLongRead)
        GridRows::returnFreedMemory();
}

void GridModel::readMore(int limit)
{
    const int before = m_rows.size();
    try {
        const db::StreamedReads streamed;
        QSqlQuery page = m_pageReader(before, limit);
        const FinishedAfter finished{page};
        readRows(page, m_queryColumns, m_rows);
    } catch (const DbError &e) {
        // The view asks from its scrolling, where no command's guard
        // stands: the list keeps the rows it has and says why it stops.
        m_rows.truncate(before);
        m_pageReader = {};
        messages::notice(e.message(), messages::kNoticeTitle, messages::Icon::Warning);
        return;
    }
    if (m_rows.size() > before)
        ++m_reads;
    if (m_rows.size() - before < limit) {
        m_pageReader = {};
        m_rows.squeeze();
    }
    // The page's statement is gone with its result: what a long read used
    // in passing goes back to the system.
    if (m_rows.size() - before >= kLongRead)
        GridRows::returnFreedMemory();
    if (m_rows.size() > before)
        appendRecords(before);
}

void GridModel::appendRecords(int firstNew)
{
    if (m_sortColumn >= 0) {
        rearrange();
        recalculate();
        return;
    }
    const QVector<int> fields = conditionFields();
    QVector<int> shown;
    for (int r = firstNew; r < m_rows.size(); ++r)
        if (matches(r, fields))
            shown.append(r);
    const int firstShown = int(m_shown.size());
    if (!shown.isEmpty()) {
        beginInsertRows(QModelIndex(), firstShown, int(m_shown.size() + shown.size() - 1));
        m_shown += shown;
        endInsertRows();
    }
    // The rows shown before keep their sums: only the new ones are added.
    recalculate(firstShown);
}

void GridModel::setRecords(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_pageReader = {};
    m_listReader = {};
    resetKeyed();
    const QStringList kept = keptFields(fields, &m_queryColumns);
    GridRows records;
    records.reset(int(kept.size()));
    QVariantList values;
    for (const QVariantList &row : rows) {
        values.clear();
        for (int c : m_queryColumns)
            values.append(normalized(row.value(c)));
        records.append(values);
    }
    records.squeeze();
    adoptRecords(kept, std::move(records));
}

void GridModel::adoptRecords(const QStringList &fields, GridRows &&rows)
{
    // The views are reset to no rows and then given the new ones: a header
    // drops all its sections at once, where cutting a list of a million
    // rows down to a page walks every section it drops.
    emit listReplacing();
    // Also where a listener of the steps below throws.
    const auto replaced = qScopeGuard([this] { emit listReplaced(); });
    beginResetModel();
    // The columns find their fields again where the list brings others (the
    // same statement again brings the same).
    const bool sameFields = fields == m_fields && m_columnField.size() == m_columns.size();
    m_fields = fields;
    m_reads = 1;
    retire(std::exchange(m_rows, std::move(rows)));
    if (!sameFields) {
        m_columnField.clear();
        for (const GridColumn &c : m_columns)
            m_columnField.append(fieldIndex(c.field));
    }
    m_shown.clear();
    endResetModel();
    QVector<int> shown = arrangedRows();
    if (!shown.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(shown.size()) - 1);
        m_shown = std::move(shown);
        endInsertRows();
    }
    recalculate();
}

void GridModel::retire(GridRows &&rows)
{
    if (rows.size() == 0)
        return;
    // The rows shown before are freed once the new ones are on the screen:
    // a page kept as it came frees a value at a time.
    auto held = std::make_shared<GridRows>(std::move(rows));
    QTimer::singleShot(0, this, [held] {});
}

void GridModel::clear() { setRecords(m_fields, {}); }

void GridModel::setWithheld(const QString &field, bool withheld)
{
    const QString key = field.toLower();
    if (withheld == m_withheld.contains(key))
        return;
    if (withheld)
        m_withheld.insert(key);
    else
        m_withheld.remove(key);
    // The columns find their fields again: a withheld one finds none.
    m_columnField.clear();
    for (const GridColumn &c : m_columns)
        m_columnField.append(fieldIndex(c.field));
    if (!m_shown.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    recalculate();
}

bool GridModel::isWithheld(const QString &field) const
{
    if (m_withheld.isEmpty() && m_columnsWithheld.isEmpty())
        return false;
    const QString key = field.toLower();
    return m_withheld.contains(key) || m_columnsWithheld.contains(key);
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

int GridModel::fieldIndex(const QString &field) const
{
    if (isWithheld(field))
        return -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant GridModel::cell(int sourceRow, int column) const
{
    const int f = m_columnField.value(column, -1);
    return m_rows.value(sourceRow, f);
}

QVariant GridModel::rowCell(const QVariantList &row, int column) const
{
    const int f = m_columnField.value(column, -1);
    return f < 0 ? QVariant() : row.value(f);
}

bool GridModel::rowChecked(const QVariantList &row, int column) const { return isTrueBit(rowCell(row, column)); }

QVariant GridModel::sourceValue(int sourceRow, const QString &field) const
{
    const int f = fieldIndex(field);
    return m_rows.value(sourceRow, f);
}

QVariant GridModel::value(int row, const QString &field) const { return sourceValue(readSourceRow(row), field); }

QString GridModel::numberText(int column, const Decimal &n) const { return n.toString(decimalsOf(column)); }

QString GridModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return valueText(cell(readSourceRow(row), column), column);
}

QString GridModel::rowText(const QVariantList &row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return valueText(rowCell(row, column), column);
}

QString GridModel::valueText(const QVariant &v, int column) const
{
    if (isEmptyValue(v))
        return QString();
    const GridColumn &c = m_columns.at(column);
    if (c.type == GridColumnType::Bit)
        return QString();
    if (c.isNumeric()) {
        if (const auto n = Decimal::parseVariant(v))
            return numberText(column, *n);
    }
    return v.toString();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size() || index.column() >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(index.column());
    if (role != Qt::TextAlignmentRole && role != Qt::SizeHintRole)
        readSourceRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return cell(sourceRow(index.row()), index.column());
    case Qt::ToolTipRole: {
        const QString text = displayText(index.row(), index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::CheckStateRole:
        if (c.type == GridColumnType::Bit)
            return isTrueBit(cell(sourceRow(index.row()), index.column())) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (c.isNumeric())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c.type == GridColumnType::Bit)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (m_cellColor) {
            const QColor color = m_cellColor(GridRecord(this, sourceRow(index.row())), c.field);
            if (color.isValid())
                return color;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.caption;
    case BandRole:
        return c.band;
    case FieldRole:
        return c.field;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        return c.toolTip.isEmpty() ? QVariant() : QVariant(c.toolTip);
    default:
        return QVariant();
    }
}

bool GridModel::showsTextOnly(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).type != GridColumnType::Bit;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read only: rows change through the screens' dialogs, never in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- filter and sort -------------------------------------------------------

QVector<int> GridModel::conditionFields() const
{
    QVector<int> fields;
    for (const GridFilterCondition &condition : m_filter)
        fields.append(fieldIndex(condition.field));
    return fields;
}

bool GridModel::matches(int sourceRow, const QVector<int> &conditionFields) const
{
    return matchesValues(conditionFields, [&](int field) { return m_rows.value(sourceRow, field); });
}

bool GridModel::matches(const QVariantList &row, const QVector<int> &conditionFields) const
{
    return matchesValues(conditionFields, [&](int field) { return row.value(field); });
}

bool GridModel::matchesValues(const QVector<int> &conditionFields, const std::function<QVariant(int field)> &value) const
{
    if (m_filter.isEmpty())
        return true;
    for (int k = 0; k < m_filter.size(); ++k) {
        const GridFilterCondition &condition = m_filter.at(k);
        const QVariant v = value(conditionFields.at(k));
        if (isEmptyValue(v))
            continue;
        const QString text = v.toString();
        bool hit = false;
        switch (condition.match) {
        case GridMatch::Contains:
            hit = text.contains(condition.text, Qt::CaseInsensitive);
            break;
        case GridMatch::StartsWith:
            hit = text.startsWith(condition.text, Qt::CaseInsensitive);
            break;
        case GridMatch::Equals:
            hit = text.compare(condition.text, Qt::CaseInsensitive) == 0;
            break;
        }
        if (hit)
            return true;
    }
    return false;
}

bool GridModel::lessThan(int column, int a, int b) const
{
    const QVariant va = cell(a, column);
    const QVariant vb = cell(b, column);
    if (isEmptyValue(va) || isEmptyValue(vb))
        return isEmptyValue(va) && !isEmptyValue(vb);
    const GridColumn &c = m_columns.at(column);
    if (c.type == GridColumnType::Bit)
        return !isTrueBit(va) && isTrueBit(vb);
    if (c.isNumeric()) {
        const auto na = Decimal::parseVariant(va);
        const auto nb = Decimal::parseVariant(vb);
        if (na && nb)
            return *na < *nb;
        if (na || nb)
            return bool(na);  // numbers before texts that are none
    }
    return va.toString().compare(vb.toString()) < 0;
}

QVector<int> GridModel::arrangedRows() const
{
    const QVector<int> fields = conditionFields();
    QVector<int> rows;
    rows.reserve(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        if (matches(r, fields))
            rows.append(r);
    }
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.size()) {
        const int column = m_sortColumn;
        if (m_sortOrder == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return lessThan(column, a, b); });
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return lessThan(column, b, a); });
    }
    return rows;
}

void GridModel::rearrange()
{
    if (m_windowed)
        fetchAll();
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QVector<int> sources;
    sources.reserve(before.size());
    for (const QModelIndex &i : before)
        sources.append(sourceRow(i.row()));

    m_shown = arrangedRows();

    QVector<int> rowOfSource(m_rows.size(), -1);
    for (int r = 0; r < m_shown.size(); ++r)
        rowOfSource[m_shown.at(r)] = r;
    QModelIndexList after;
    after.reserve(before.size());
    for (int k = 0; k < before.size(); ++k) {
        const int s = sources.at(k);
        const int r = s >= 0 ? rowOfSource.at(s) : -1;
        after.append(r >= 0 ? index(r, before.at(k).column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void GridModel::setFilter(const QList<GridFilterCondition> &anyOf)
{
    // A list of known length in its own order stays as it is without a
    // filter; a filter needs every row.
    if (m_windowed && anyOf.isEmpty())
        return;
    if (m_windowed)
        fetchAll();
    m_filter = anyOf;
    rearrange();
    recalculate();
}

void GridModel::setQuickFilter(const QString &key, const QStringList &fields)
{
    QList<GridFilterCondition> conditions;
    if (!key.isEmpty()) {
        for (const QString &f : fields)
            conditions.append({f, key, GridMatch::Contains});
    }
    setFilter(conditions);
}

void GridModel::clearFilter() { setFilter({}); }

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Sorting a part of the list would mix rows read later into a sorted
    // head: the whole list is read first.
    if (column >= 0)
        fetchAll();
    else if (m_windowed)
        return;  // its own order already
    m_sortColumn = (column >= 0 && column < m_columns.size()) ? column : -1;
    m_sortOrder = order;
    rearrange();
}

// ---- footer ----------------------------------------------------------------

GridModel::Tally GridModel::newTally(bool shown) const
{
    Tally t;
    t.sums.resize(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).summary == GridSummary::Sum &&
            !(shown && m_footerValues.contains(m_columns.at(c).field.toLower())))
            t.summed.append(c);
    }
    return t;
}

void GridModel::tally(Tally &t, const std::function<QVariant(int column)> &cellOf) const
{
    ++t.rows;
    for (const int c : std::as_const(t.summed)) {
        if (const auto n = Decimal::parseVariant(cellOf(c)))
            t.sums[c] += *n;
    }
}

QVector<GridFooterCell> GridModel::summariesOf(const Tally &t) const
{
    QVector<GridFooterCell> footer(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c) {
        const GridColumn &column = m_columns.at(c);
        GridFooterCell &cell = footer[c];
        switch (column.summary) {
        case GridSummary::None:
            cell.text = column.footerText;
            break;
        case GridSummary::Count:
            cell.text = column.countLabel + QString::number(t.rows);
            break;
        case GridSummary::Sum:
            // A column not summed shows the screen's own value instead.
            if (!t.summed.contains(c))
                break;
            cell.number = t.sums.value(c);
            cell.text = numberText(c, *cell.number);
            break;
        }
    }
    return footer;
}

void GridModel::recalculate(int fromShown)
{
    if (fromShown <= 0 || m_tally.sums.size() != m_columns.size()) {
        m_tally = newTally(true);
        fromShown = 0;
    }
    for (qsizetype i = fromShown; i < m_shown.size(); ++i) {
        const int r = m_shown.at(i);
        if (r < 0)
            continue;
        tally(m_tally, [&](int c) { return cell(r, c); });
    }
    m_footer = summariesOf(m_tally);
    emit summariesRecalculated();
    emit footerChanged();
}

QVariantList GridModel::rowValues(int sourceRow) const
{
    QVariantList row;
    row.reserve(m_rows.fieldCount());
    for (int f = 0; f < m_rows.fieldCount(); ++f)
        row.append(m_rows.value(sourceRow, f));
    return row;
}

QVector<GridFooterCell> GridModel::streamRows(const std::function<void(const QVariantList &row)> &visit,
                                              const StreamProgress &progress, bool *stopped)
{
    Tally t = newTally(false);
    // The rows held are of one state of the database where one read gave
    // them all; otherwise the list is read again, whole, in one statement.
    // A sort in memory has read the whole list at once (fetchAll).
    const bool rowsHeldAreTheList = !m_windowed && ((!m_pageReader && m_reads <= 1) || !m_listReader);
    // Known beforehand where the rows are held or the list's length is.
    const int total = rowsHeldAreTheList || m_windowed ? int(m_shown.size()) : 0;
    bool stop = false;
    // The list as it stands now: what the progress lets run meanwhile
    // (pages the view reads, a search the user starts) must not change
    // which rows go out.
    const quint64 changes = m_changes;
    const QVector<int> shown = m_shown;
    const PageReader listReader = m_listReader;
    const KeyedPageReader keyedReader = m_keyedReader;
    const auto unchanged = [&] {
        if (m_changes != changes)
            throw DbError(kListChanged);
    };
    const auto pass = [&](const QVariantList &row) {
        visit(row);
        tally(t, [&](int c) { return rowCell(row, c); });
        if (progress && t.rows % 500 == 0 && !progress(t.rows, total))
            stop = true;
        unchanged();
    };
    // The whole list in one statement, on a connection of its own where
    // nothing else runs, so that the server hands the rows over one at a
    // time instead of the whole result at once; one statement reads one
    // state of the database, whatever other workstations commit meanwhile.
    const auto passWhole = [&](const std::function<QSqlQuery()> &open) {
        // What runs meanwhile (a page the grid shows) runs on the grid's
        // own connection.
        std::optional<db::ConnectionCopy> copy;
        QSqlQuery rest = db::openOnCopy(copy, open);
        const FinishedAfter finished{rest};
        const QVector<int> fields = conditionFields();
        db::ColumnReader reader(rest);
        QVariantList row;
        while (!stop && reader.next()) {
            readRow(reader, m_queryColumns, row);
            if (matches(row, fields))
                pass(row);
        }
        // Rows that stop early without a reason would pass for the end.
        if (rest.lastError().isValid())
            throw DbError(rest.lastError().text());
    };
    if (m_windowed) {
        passWhole([&] { return keyedReader(PageStart{}, std::numeric_limits<int>::max()); });
    } else if (rowsHeldAreTheList) {
        for (int r : shown) {
            if (stop)
                break;
            pass(rowValues(r));
        }
    } else {
        passWhole([&] { return listReader(0, std::numeric_limits<int>::max()); });
    }
    if (progress && !stop && !progress(t.rows, t.rows))
        stop = true;
    unchanged();
    if (stopped)
        *stopped = stop;
    // A count or a sum is that of the rows handed on: a screen's own total
    // was read before them, and the list may have changed since.
    QVector<GridFooterCell> footer = summariesOf(t);
    for (int c = 0; c < footer.size(); ++c) {
        if (m_columns.at(c).summary == GridSummary::None || isWithheld(m_columns.at(c).field))
            footer[c] = shownFooter(c, footer.at(c));
    }
    return footer;
}

GridFooterCell GridModel::shownFooter(int column, const GridFooterCell &summary) const
{
    const GridColumn &c = m_columns.at(column);
    if (isWithheld(c.field))
        return {};
    const auto own = m_footerValues.constFind(c.field.toLower());
    if (own == m_footerValues.constEnd())
        return summary;
    GridFooterCell cell;
    if (c.isNumeric())
        cell.number = Decimal::parseVariant(*own);
    // A paged list's count comes from its statement, under the label of the
    // count the grid would have made.
    if (c.summary == GridSummary::Count)
        cell.text = own->toString().isEmpty() ? QString() : c.countLabel + own->toString();
    else if (cell.number)
        cell.text = numberText(column, *cell.number);
    else
        cell.text = own->toString();
    return cell;
}

QString GridModel::footerText(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return QString();
    return shownFooter(column, m_footer.value(column)).text;
}

std::optional<Decimal> GridModel::footerNumber(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return std::nullopt;
    return shownFooter(column, m_footer.value(column)).number;
}

bool GridModel::hasFooter() const
{
    return !m_footerValues.isEmpty() || std::any_of(m_columns.begin(), m_columns.end(), [](const GridColumn &c) {
        return c.summary != GridSummary::None || !c.footerText.isEmpty();
    });
}

void GridModel::setFooterValue(const QString &field, const QVariant &value)
{
    m_footerValues.insert(field.toLower(), normalized(value));
    emit footerChanged();
}

void GridModel::setFooterValues(const QList<std::pair<QString, QVariant>> &values)
{
    for (const auto &[field, value] : values)
        m_footerValues.insert(field.toLower(), normalized(value));
    if (!values.isEmpty())
        emit footerChanged();
}

void GridModel::clearFooterValue(const QString &field)
{
    // The column's own sum shows again: summed from the rows shown.
    if (m_footerValues.remove(field.toLower()) > 0)
        recalculate();
}

void GridModel::setCellColor(CellColor color)
{
    m_cellColor = std::move(color);
    if (!m_shown.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}
