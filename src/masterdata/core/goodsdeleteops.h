#pragma once
// Deleting goods items. An item that anything still refers to (a line of
// any document, a customer quote, the label queue, a ledger row other than
// its own opening rows) is refused; disabling is the way for those. A
// deletable item goes with its opening ledger rows, its warehouse stock,
// its bill of materials (as product and as component) and its picture, in
// one transaction per item. Widget-free.

#include <QList>
#include <QString>
#include <QStringList>

struct GoodsReference {
    enum Kind {
        None,
        BuiltIn,     // the discount item "00000000"
        Document,    // a line of a document (number)
        Ledger,      // a ledger row other than the opening rows (number)
        Quote,       // a customer quote
        LabelQueue,  // a row of the barcode label queue
    };
    Kind kind = None;
    QString number;  // the document number of Document and Ledger
};

// What keeps the item from being deleted; None when it may be.
GoodsReference goodsReference(const QString &code);

// The notice of the single delete and the result line of the batch delete
// for a refused item.
QString singleDeleteRefusalText(const GoodsReference &reference);
QString batchDeleteRefusalLine(const QString &code, const QString &name, const GoodsReference &reference);
inline const QString kDeleteGoodsQuestion = QStringLiteral("您确定要删除该商品信息吗！");
inline const QString kBatchDeleteGoodsQuestion = QStringLiteral("您确定要删除选中商品信息吗！");

// Deletes the item after the check again, inside its transaction; returns
// the reference that refused it (None when deleted).
GoodsReference deleteGoodsItem(const QString &code);

struct GoodsToDelete {
    QString code;
    QString name;
};
struct BatchDeleteResult {
    int deleted = 0;
    QStringList lines;  // one per refused item
};
// Each item in its own transaction; a refused item is reported and the
// next one goes on.
BatchDeleteResult deleteGoodsBatch(const QList<GoodsToDelete> &items);
QString batchDeleteSummary(int deleted);
