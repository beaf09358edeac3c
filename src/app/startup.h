#pragma once

// The program's start order: single instance, splash, main window, data
// module, message loop. Returns the program's exit code (always 0).
int runProgram(int argc, char **argv);
