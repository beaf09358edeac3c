/*
 * Hands the command line to runProgram and returns its result.
 */
#include "startup.h"

int main(int argc, char **argv) { return runProgram(argc, argv); }
