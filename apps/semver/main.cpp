/*
 * Hands the command line to Vernick::run, whose result becomes the exit status.
 */
#include "Vernick.h"

int main(int argc, char** argv) { return Vernick::run(argc, argv); }
