#pragma once
#include <QString>

// The workstation's short date format as the program sees it. The program
// writes every date itself as "yyyy-MM-dd" and never reads the locale, so
// the setting it works with is its own and always the fixed pattern.
namespace DateFormatSetting {
inline const QString kFixedPattern = QStringLiteral("yyyy-MM-dd");
QString shortDateFormat();
}  // namespace DateFormatSetting
