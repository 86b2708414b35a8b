// Rise, set and transit: first estimates and the search.
#ifndef ORL_TOPOCENTRIC_TRNSIT_H
#define ORL_TOPOCENTRIC_TRNSIT_H

// First estimates (radians of time from 0h UT of the evaluated date).
extern double r_trnsit, r_rise, r_set;
extern int f_trnsit;
extern int southern_hemisphere;
extern double semidiameter;         // degrees
extern double elevation_threshold;  // degrees
// Events found by the search (Julian dates, UT; -1 when none).
extern double t_trnsit, t_rise, t_set;
extern double elevation_trnsit;

int trnsit(double J, double lha, double dec);
int iter_trnsit(int (*func)(void));
double search_halve(double t1, double e1, double t2, double e2, int (*func)(void));
int no_rise_set(double t, int (*func)(void));

#endif
