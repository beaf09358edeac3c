#pragma once
// The Excel imports of goods, suppliers and customers without widgets: the
// mapping of the worksheet's columns to fields, the preview of the rows to
// import and the import itself.
//
// One run belongs to the operator who started it: mapping and preview live
// in this object, so two workstations importing at once never see each
// other's rows. The rows imported are the rows of the preview, read once
// from the sheet. A run writes its rows in one transaction, each row in a
// part of it that is undone alone: a row that is refused (with its reason
// in the preview) leaves nothing behind and the rows after it go on; a run
// stopped by the user keeps nothing.
//
// Goods rows are checked in memory (against the codes and names read once)
// and written in sets, many rows to a statement; a set that the database
// refuses is undone and its rows go again one by one, each checked against
// the database, so that every row ends as it would have alone.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "importsheet.h"

enum class MasterImportTarget { Goods, Supplier, Customer };

// The most rows one goods, supplier or customer import takes from a
// workbook: a firm's whole goods list at once, and a preview that stays
// quick to build and to scroll. The wizards read no further.
inline constexpr int kMaxMasterImportRows = 50000;

// One worksheet column: its caption and the field it fills. A column fills
// its field only while ticked; an unticked or unmapped column is not read.
struct ImportMappingRow {
    QString caption;
    QString field;  // i_fieldid of the catalogue, empty: none
    bool ticked = false;
};

// Row states of the preview.
enum class ImportRowState { Waiting = 1, Imported = 2, Failed = 3 };

struct ImportPreviewRow {
    int sheetRow = 0;  // data row of the sheet (0 is the row below the captions)
    QString text;      // partners: the name as read; goods: "[code]name"
    QString code;      // goods: the code shown ("------" none yet), as proposed
    bool selected = true;
    ImportRowState state = ImportRowState::Waiting;
    QString status;  // empty, "导入成功" or the reason of the refusal
};

// The goods import's choices: the category, the numbering, the name check
// and the warehouse that takes the opening stock.
struct GoodsImportOptions {
    QString classSn;
    QString classCid;  // the category number the codes begin with
    bool autoNumber = true;
    bool uniqueNames = false;
    QString warehouseSn;
    QString warehouseName;
};

// How a goods run writes: in sets of rows checked in memory, or each row
// alone against the database (as a refused set goes again).
struct GoodsImportWriting {
    bool inSets = true;
    int rowsPerSet = 1000;
};

struct MasterImportSummary {
    int total = 0;
    int imported = 0;
    int failed = 0;
    int cancelled = 0;
    bool stopped = false;     // stopped by the user: nothing was imported
    QString message() const;  // "导入完毕...", or kImportCancelledText
};

class MasterImport {
public:
    explicit MasterImport(MasterImportTarget target);

    MasterImportTarget target() const { return m_target; }
    // "jxc_goods", "jxc_ghsxx", "jxc_khxx": the catalogue's table.
    QString table() const;
    // The fields of the catalogue for the table: (field id, caption).
    QList<QPair<QString, QString>> catalogue() const;
    // The caption of a field in the catalogue (empty when unknown).
    QString fieldCaption(const QString &field) const;

    // The refusal of a sheet with more data rows than kMaxMasterImportRows
    // (or read only so far), before it is mapped; empty when it fits.
    QString tooManyRowsText(const ImportSheet &sheet) const;
    // Takes the sheet and maps each column whose caption the catalogue
    // knows; the preview is emptied.
    void setSheet(const ImportSheet &sheet);
    const ImportSheet &sheet() const { return m_sheet; }
    bool hasSheet() const { return m_hasSheet; }
    QList<ImportMappingRow> &mapping() { return m_mapping; }
    const QList<ImportMappingRow> &mapping() const { return m_mapping; }
    // Ticking a column maps it (again) to its field; unticking unmaps it.
    void setTicked(int column, bool ticked);
    void setField(int column, const QString &field);
    // "请选择要导入的字段（共N个字段）"
    QString mappingCaption() const;

    // The column that fills a field: the last ticked column mapped to it,
    // -1 when none.
    int columnOf(const QString &field) const;
    // The refusal of a mapping without the column that makes a row (the
    // name), naming its caption; empty when the name is mapped.
    QString missingNameText() const;

    // One preview row per sheet row whose name cell is not empty (or is a
    // formula without its result, which the import refuses), selected as
    // selectAll says. Goods with automatic numbering show the codes they
    // would get, each a code that no goods item has.
    void buildPreview(bool selectAll, const GoodsImportOptions &goods = {});
    QList<ImportPreviewRow> &preview() { return m_preview; }
    const QList<ImportPreviewRow> &preview() const { return m_preview; }
    void selectAll(bool selected);
    // "选择要导入的 商品资料（共N条记录）"
    QString previewCaption() const;

    // Imports the selected rows of the preview that are not imported yet
    // and writes each one's state and status; progress hears of every row
    // and may stop the run, which then leaves the database and the preview
    // as they were. No preview rows: nothing is written.
    MasterImportSummary run(const GoodsImportOptions &goods = {}, const WorkProgress &progress = {});
    void setGoodsWriting(const GoodsImportWriting &writing) { m_writing = writing; }

    // The cell of the column that fills the field (empty when none).
    QString cellOf(int row, const QString &field) const;
    // The refusal of a row with a formula without its result in a column
    // read; empty when none.
    QString uncomputedOf(int row) const;

private:
    class NameLists;
    // Hears of each row's end (the preview index and its refusal, empty
    // when imported).
    using RowEnd = std::function<void(int index, const QString &refusal)>;
    QString importRowAlone(ImportPreviewRow &row, const GoodsImportOptions &o, NameLists &lists);
    QString importGoods(ImportPreviewRow &row, const GoodsImportOptions &o, NameLists &lists);
    QString importPartner(const ImportPreviewRow &row, NameLists &lists);
    void importGoodsInSets(const QList<int> &rows, const GoodsImportOptions &o, const RowEnd &ended);

    MasterImportTarget m_target;
    ImportSheet m_sheet;
    bool m_hasSheet = false;
    QList<ImportMappingRow> m_mapping;
    QList<ImportPreviewRow> m_preview;
    GoodsImportWriting m_writing;
};

// The next goods code from `code` on (itself included) that no goods item
// carries: the number counted up at its own length.
QString freeGoodsCode(const QString &code);
// The same over the codes that taken says are taken.
QString freeGoodsCode(const QString &code, const std::function<bool(const QString &)> &taken);
