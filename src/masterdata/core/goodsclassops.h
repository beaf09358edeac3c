#pragma once
// The goods category tree: creating, renaming, deleting, finding and moving
// classes. Widget-free; the goods list, the class panel of the goods
// dialogs and the move dialog call these and show the texts they return.

#include <QString>

#include "goodsclassrows.h"
#include "outcome.h"

// A LIKE pattern (for "like ? escape '\'") of the texts that begin with
// the key; the key's own %, _ and \ match themselves.
QString likePrefixPattern(const QString &key);

inline const QString kNewClassName = QStringLiteral("新类别");

struct ClassCreateResult {
    Outcome outcome;
    int key = 0;
};

// Appends the class "新类别" under the parent with the next key (keys that
// are multiples of 10 above 10 are skipped), its code, class number and
// pinyin code; refused below a class whose code has 16 characters.
ClassCreateResult createGoodsClass(int parentKey);

// The characters a class name may have.
inline constexpr int kGoodsClassNameWidth = 64;

// Stores the new name and its pinyin code; an empty name is refused (the
// class keeps its name), a longer one is cut to the column's 64 characters.
bool renameGoodsClass(int key, const QString &name);
// The stored name of the class (empty when there is none).
QString goodsClassName(int key);
// True while a class with this code exists.
bool goodsClassExists(const QString &classSn);

enum class ClassDeleteCheck {
    Allowed,
    HasGoods,   // goods in the class or below it: "该类别下有商品信息，不能删除！"
    Protected,  // the root and "默认类别": refused without a message
};
inline const QString kClassHasGoodsText = QStringLiteral("该类别下有商品信息，不能删除！");
inline const QString kClassDeleteQuestion = QStringLiteral("您确定要删除当前类别吗?");

ClassDeleteCheck checkGoodsClassDelete(int key);
// Deletes the class and every class below it in one transaction, after the
// check again; false when the check refuses.
bool deleteGoodsClass(int key);

// The name of the first class (in key order) whose pinyin code or name
// begins with the text, the root left out. With rootByPinyin the root can
// be found by its pinyin code (the search button), otherwise not (typing).
QString findGoodsClassName(const QString &text, bool rootByPinyin);

enum class ClassMovePosition {
    Below,   // "下级类别": the target becomes the parent
    After,   // "同级下一行": just after the target, under the target's parent
    Before,  // "同级上一行": just before the target
};
inline const QStringList &classMovePositionTexts()
{
    static const QStringList texts{QStringLiteral("下级类别"), QStringLiteral("同级下一行"),
                                   QStringLiteral("同级上一行")};
    return texts;
}

// Said when a class was moved.
inline const QString kClassMovedText = QStringLiteral("类别移动成功！");

// Moves a class with everything below it. Siblings are shown in key order,
// so a move beside the target renumbers the keys between source and target
// (the others keep theirs) and parent pointers follow their parents' new
// keys. When the parent changes, the class gets the next code under its new
// parent and every class and goods item below it follows. Refused: the
// target itself, a target inside the source's own subtree, a place beside
// the root, and a move that would make any code longer than 16 characters.
// One transaction: all of it or nothing.
Outcome moveGoodsClass(int sourceKey, int targetKey, ClassMovePosition position);
