#pragma once

// Registers every screen the program has; called once at start, before the
// main window is created.
void registerProgramScreens();
