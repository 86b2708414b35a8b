// Time scales: TDT, UT and Delta T.
#ifndef ORL_TIME_DELTAT_H
#define ORL_TIME_DELTAT_H

extern double TDT, UT;

int update(void);
double deltat(double Y);

#endif
