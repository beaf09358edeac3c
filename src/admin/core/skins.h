#pragma once
// Skins: Qt style sheets in skinfiles/ beside the program
// (skinfiles/<name>.qss), and the skin each operator chose (jxc_skin). The
// shipped sheets style the screens (their rules start with QDialog); the
// main window keeps the look of its own bars and tiles.

#include <QString>
#include <QStringList>

namespace skins {

inline const QString kDefaultSkin = QStringLiteral("iMaginary");

QString skinFile(const QString &name);
// The skins found in skinfiles/, by name, sorted without regard to case.
QStringList availableSkins();
// The style sheet of a skin; false with the reason when its file is
// missing or cannot be read.
bool readSkin(const QString &name, QString *styleSheet, QString *error);

// The operator's skin; an operator without a row gets the default skin's
// row.
QString operatorSkin(const QString &operatorName);
void saveOperatorSkin(const QString &operatorName, const QString &skinName);
// The skin of the first row (by id), which the main window wears before
// anyone has logged in; empty when there is no row.
QString firstRowSkin();

}  // namespace skins
