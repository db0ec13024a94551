/*
 * Exits with what VernickRun::main returns; a -1 reaches a POSIX shell as 255.
 */
#include "launcher/VernickRun.h"

int main(int argc, char** argv) { return VernickRun::main(argc, argv); }
