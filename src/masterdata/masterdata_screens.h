#pragma once
// The master data screens that the main window's commands open.

// Registers them with the screen registry, and the dialogs the document
// frame opens (registerMasterdataDialogs); called once at start.
void registerMasterdataScreens();

// Sets the master data dialogs of the document frame (masterdialogs.h):
// new goods, new or changed supplier or customer, the handler picker and
// the department chooser.
void registerMasterdataDialogs();
