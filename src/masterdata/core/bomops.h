#pragma once
// The bill of materials of a composite goods item (jxc_plxx): the
// component goods and the quantity of each per unit of the product. The
// goods add and modify dialogs add, change and remove components one at a
// time, copy them from another product and import them from a workbook.
// The owner is the product's code, or the scratch code of an item being
// added (scratchGoodsOwner). Widget-free; every write is one transaction.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <optional>

#include "decimal.h"
#include "importsheet.h"
#include "outcome.h"

inline const QString kBomQtyNotPositiveText = QStringLiteral("配料数量必须大于0，重新输入！");
inline const QString kBomSelfText = QStringLiteral("该配料信息不能加入！");
inline const QString kBomRepeatText = QStringLiteral("配料信息已存在，不能加入！");
inline const QString kBomNoGoodsText = QStringLiteral("该商品不存在！");
inline const QString kBomRowGoneText = QStringLiteral("该配料信息已被删除！");
inline const QString kBomDeleteQuestion = QStringLiteral("您确定要删除当前选中的配料吗！");

// The component as the line dialog shows it.
struct BomComponentInfo {
    QString code;
    QString name;
    QString spec;    // gg_name
    QString unit;    // dw_name
    QString origin;  // g_sccs
    QString colour;  // color_name
    QString note;    // g_bz
    Decimal stock;   // g_kc, over all warehouses
};
std::optional<BomComponentInfo> readBomComponent(const QString &code);

// The goods that can become components of the owner: enabled, not the
// discount item, not the owner itself and not yet among its components;
// by code.
QSqlQuery openBomCandidates(const QString &owner);
// The products whose components can be copied: enabled composite items
// other than the owner, by code.
QSqlQuery openBomSources(const QString &owner);

// Adds a component with its quantity per unit. Refused
// when the quantity is not above 0, the component is the owner itself, the
// goods item does not exist, or the owner has it already.
Outcome addBomComponent(const QString &owner, const QString &component, const Decimal &qty, const QString &operatorName);
// The quantity of one component row; refused when not above 0.
Outcome changeBomQuantity(qint64 id, const Decimal &qty);
void deleteBomComponent(qint64 id);
// Copies the components of another product that the owner lacks (never
// the owner itself), in that product's order; returns how many.
int copyBomComponents(const QString &owner, const QString &source, const QString &operatorName);

// ---- import from a workbook -----------------------------------------------

// What the import shows of a row: 0 can be imported, 1 has a problem but
// can be imported, 2 cannot be imported.
enum class BomRowStatus { Ready = 0, Warning = 1, Refused = 2 };

inline const QString kBomImportReadyText = QStringLiteral("可顺利导入");
inline const QString kBomImportExistsText = QStringLiteral("该配料已存在");
inline const QString kBomImportRepeatText = QStringLiteral("该配料在表中重复出现");
inline const QString kBomImportSelfText = QStringLiteral("商品不能作为自己的配料");
inline const QString kBomImportNoGoodsText = QStringLiteral("商品不存在");
inline const QString kBomImportQtyEmptyText = QStringLiteral("数量不能为空");
inline const QString kBomImportQtyNotNumberText = QStringLiteral("数量不是数字");
inline const QString kBomImportQtyNotPositiveText = QStringLiteral("数量不能为零或负数");
struct BomImportRow {
    QString code;     // trimmed
    QString qtyText;  // trimmed, as written
    Decimal qty;      // when the text is a number
    QString name;     // the goods' name, unit and size, when it exists
    QString unit;
    QString spec;
    BomRowStatus status = BomRowStatus::Ready;
    QString note;
};

// The preview of a sheet for the owner (the first column is the
// component's code, the second its quantity): each row with its status and the
// reason. A row is refused when the owner has the component already, an
// earlier importable row of the sheet names it, it is the owner itself, no
// goods item has the code, or the quantity is empty, not a number, or not
// above 0 (the last of these findings is the one shown). Nothing is
// written.
QList<BomImportRow> previewBomImport(const QString &owner, const ImportSheet &sheet);
// The most rows a bill of materials takes from one workbook; the import
// reads no further.
inline constexpr int kMaxBomImportRows = 10000;
// The refusal of a sheet with more rows than that, or whose captions stand
// below a title row, before any row is read; empty for a sheet the preview
// can read.
QString bomSheetRefusal(const ImportSheet &sheet);

struct BomImportResult {
    int total = 0;         // rows of the sheet
    int imported = 0;      // rows written
    int failed = 0;        // rows refused, in the preview or when written
    bool stopped = false;  // stopped by the user: nothing was written
    // "导入完毕 … 共N条记录 … 成功导入M条 … 失败K条"
    QString summary() const;
};

// Writes the importable rows of the preview, in order, in one transaction;
// each is checked again when written (another operator may have added the
// component meanwhile), and a row refused then is undone alone and gets its
// reason in the preview. Refused rows are never written. progress hears of
// every row and may stop the run, which then writes nothing and leaves the
// preview as it was.
BomImportResult importBomRows(const QString &owner, QList<BomImportRow> &rows, const QString &operatorName,
                              const WorkProgress &progress = {});
