#pragma once
// Decisions of the main window that need no window: its timers.

#include <QString>

// Whether a start-up parameter (cs_mryt, cs_tx) asks for its screen after
// a login: the window compares the text itself, anything but "0" and
// "False" does.
bool shownAfterLogin(const QString &param);

// What an activation does to the automatic backup timer.
struct BackupTimerStep {
    enum Action { Keep, Start, Stop } action = Keep;
    int intervalMs = 0;  // for Start
};

// The timer runs every backupHours hours while backupAuto is "1"; an
// interval of 0 hours runs no timer; a running timer whose interval stays
// the same keeps its countdown.
BackupTimerStep backupTimerStep(const QString &backupAuto, int backupHours, bool running, int runningIntervalMs);
