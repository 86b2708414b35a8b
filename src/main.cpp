/*
 * Passes the command line unchanged to orlcli, whose result becomes the exit status.
 */
#include "console/tabrun.h"

int main(int argc, char **argv) { return orlcli(argc, argv); }
