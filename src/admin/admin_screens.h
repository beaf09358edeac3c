#pragma once
// The administration screens that the main window's commands open.

// Registers them with the screen registry; called once at start.
void registerAdminScreens();
