// Definitions of the program-wide state, with the built-in site.
#include "core/state.h"

double tlong = -71.13;
double glat = 42.17;
double tlat = 42.38;
double trho = 0.9985;
double attemp = 20.0;
double atpress = 1013.0;

int jdflag = 0;
double dtgiven = 0.0;

int redchain = CHAIN_ORIGINAL;

double Clightaud = 0;
double Rearthau = 0;

double JD = 0.0, TDT = 0.0, UT = 0.0;

double rearth[3], eapolar[3];


