/*
 * Hands the arguments to RunProgram, which ends the process itself.
 */
#include "run/run_control.h"

int main(int argc, char** argv) { RunProgram(argc, argv); }
