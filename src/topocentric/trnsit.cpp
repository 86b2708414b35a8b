// STUB
#include "topocentric/trnsit.h"
double r_trnsit, r_rise, r_set;
int f_trnsit, southern_hemisphere;
double semidiameter, elevation_threshold;
double t_trnsit, t_rise, t_set, elevation_trnsit;
int trnsit(double, double, double) { return 0; }
int iter_trnsit(int (*)(void)) { return 0; }
double search_halve(double, double, double, double, int (*)(void)) { return 0; }
int no_rise_set(double, int (*)(void)) { return 0; }
