#include "pendingtab.h"

// The pending tab's lists and commands come with their own change; until
// then the tab is empty and lists nothing.
PendingTab::PendingTab(DocumentScreen *screen) : m_screen(screen) {}
void PendingTab::enter() {}
void PendingTab::search() {}
QString PendingTab::selectedNumber() const { return {}; }
void PendingTab::applyRights() {}
