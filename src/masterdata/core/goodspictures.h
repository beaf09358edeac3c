#pragma once
// Goods pictures: one JPEG file per item, picture/<goods code>.jpg beside
// the program; the file's existence is the picture. Widget-free.

#include <QString>

#include "outcome.h"

// The folder picture/ (created when missing by the routines that write).
QString pictureFolder();
// picture/<code>.jpg.
QString goodsPicturePath(const QString &code);
// Where the camera leaves a photo taken for an item not yet saved:
// picture/jxc.jpg; the save stores it under the item's code.
QString pendingCameraPicturePath();

// Whether a goods code can name a file in picture/: not empty, no path
// separator, not "." or "..", nothing a file name cannot hold.
bool isSafeGoodsFileName(const QString &code);
inline const QString kUnsafeGoodsCodeText = QStringLiteral("商品编号不能包含“/”、“\\”或“..”，请重新输入！");

// Whether the file can be read as a picture; empty when it can, otherwise
// the text to show.
QString pictureReadProblem(const QString &sourcePath);

// Stores the picture at sourcePath as picture/<targetFileName> in JPEG
// form: a JPEG source is copied as it is, any other format Qt reads is
// converted. Refused with what went wrong (nothing is then written).
Outcome savePic(const QString &sourcePath, const QString &targetFileName);

// Renames the picture of a goods item whose code changed; a picture that
// sat under the new code already is replaced. Refused with what went
// wrong.
Outcome renameGoodsPicture(const QString &oldCode, const QString &newCode);
// Deletes picture/<code>.jpg when it exists.
void deleteGoodsPicture(const QString &code);
