#include "mainformlogic.h"

bool shownAfterLogin(const QString &param) { return param != QLatin1String("0") && param != QLatin1String("False"); }

BackupTimerStep backupTimerStep(const QString &backupAuto, int backupHours, bool running, int runningIntervalMs)
{
    // A timer interval is a count of milliseconds in an int: 596 hours at
    // most. The backup screen offers 1 to 24.
    constexpr int kMaxHours = 596;
    // The timer follows the settings of the set logged in to: with the
    // automatic backup off (another set, or switched off on another
    // workstation) it stops.
    if (backupAuto != QLatin1String("1") || backupHours <= 0)
        return {running ? BackupTimerStep::Stop : BackupTimerStep::Keep, 0};
    const int interval = (backupHours > kMaxHours ? kMaxHours : backupHours) * 3600000;
    if (running && runningIntervalMs == interval)
        return {BackupTimerStep::Keep, interval};
    return {BackupTimerStep::Start, interval};
}
