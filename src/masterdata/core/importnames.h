#pragma once
// What the files of the imports share: the texts of a row, and the small
// lists of names (units, sizes, colours, shelves, supplier types) that
// imported rows name, with the names a run adds to them: at once, in the
// row's own part of the transaction, or queued with a set of rows and
// written with it.

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "masterimport.h"
#include "multirowinsert.h"

inline const QString kFailedPrefix = QStringLiteral("导入失败,");

// Apostrophes in goods codes and names are stored as "‘", as everywhere
// goods are entered.
inline QString goodsText(const QString &text) { return QString(text).replace(QLatin1Char('\''), QChar(0x2018)); }

// A list: its table, its columns and the values of its further columns for
// a name added.
struct NameList {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QStringList extraColumns = {};
    QVariantList extraValues = {};
    // The row of a name added: code, name, further columns.
    db::RowShape rowShape() const;
};

inline const NameList kUnits{QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name")};
inline const NameList kSizes{QStringLiteral("jxc_ggxh"), QStringLiteral("gg_sn"), QStringLiteral("gg_name")};
inline const NameList kColours{QStringLiteral("jxc_color"), QStringLiteral("color_sn"), QStringLiteral("color_name")};
inline const NameList kShelves{QStringLiteral("jxc_hjxx"),
                               QStringLiteral("hj_sn"),
                               QStringLiteral("hj_name"),
                               {QStringLiteral("hj_wz"), QStringLiteral("hj_flag")},
                               {QStringLiteral("默认位置"), QStringLiteral("0")}};
inline const NameList kSupplierTypes{QStringLiteral("jxc_ghstype"),
                                     QStringLiteral("gt_sn"),
                                     QStringLiteral("gt_name"),
                                     {QStringLiteral("gt_default")},
                                     {0}};

// The names of the lists as stored, read once per list.
class StoredNames {
public:
    QSet<QString> &of(const NameList &list);
    void forget() { m_names.clear(); }

private:
    QHash<QString, QSet<QString>> m_names;  // table -> names
};

// The names of the small lists during a run of rows written one by one: a
// row adds the names the list lacks (under the next code, in the row's part
// of the transaction), and the rows after it know them once the row is kept.
class MasterImport::NameLists {
public:
    void ensure(const NameList &list, const QString &name);
    // The row was kept: its names are in the lists.
    void keepRow();
    // The row was undone, its names with it.
    void dropRow() { m_rowAdded.clear(); }

private:
    StoredNames m_stored;
    QSet<QPair<QString, QString>> m_rowAdded;
};

// The names that rows written in sets add: each new name gets the next code
// of its list at once and waits with its set.
class QueuedNames {
public:
    // Whether the list lacks the name (an empty name it never lacks).
    bool lacks(const NameList &list, const QString &name);
    // Queues the name when the list lacks it.
    void add(const NameList &list, const QString &name);
    // Writes the queued names, rowsPerStatement to a statement; they are
    // known from then on.
    void write(int rowsPerStatement);
    // Forgets every name and code read or queued: the next use reads the
    // lists again.
    void forget();

private:
    struct Queue {
        NameList list;
        QList<QVariantList> rows;
    };
    StoredNames m_stored;
    QHash<QString, qint64> m_nextCode;  // table -> the code of its next name
    QList<Queue> m_queues;
};
