#include "querytab.h"

// The query tab's views come with their own change; until then the tab is
// empty and lists nothing.
QueryTab::QueryTab(DocumentScreen *screen) : m_screen(screen) {}
void QueryTab::enter() {}
void QueryTab::search() {}
void QueryTab::reset() {}
