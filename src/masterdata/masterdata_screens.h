#pragma once
// The master data screens that the main window's commands open.

// Registers them with the screen registry; called once at start.
void registerMasterdataScreens();
