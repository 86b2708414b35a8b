// Time scales: TDT, UT and Delta T.
#ifndef ORL_TIME_DELTAT_H
#define ORL_TIME_DELTAT_H

// Sets TDT and UT from JD by the time-scale setting jdflag and prints the
// date lines (while prtflg is set).
int update(void);
// Delta T = TDT - UT in seconds at the year Y (dtgiven when it is set).
double deltat(double Y);

#endif
