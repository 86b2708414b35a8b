#include "console/orl200.h"

int main() { return orlmain(); }
