#pragma once
// Makes the screens of purchase and production receipts available to the
// main window's commands.

void registerInboundScreens();
