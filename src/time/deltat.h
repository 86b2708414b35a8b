// Time scales: TDT, UT and Delta T.
#ifndef ORL_TIME_DELTAT_H
#define ORL_TIME_DELTAT_H

// The time-scale setting: 0 TDT = UT, 1 input is TDT, 2 input is UT; a
// fixed Delta T (seconds), 0 when it is computed.
struct timescale {
    int jdflag;
    double dtgiven;
};
// One instant: the Julian date in the input time scale, TDT (taken for
// TDB), UT and the Delta T used (seconds; 0 when TDT = UT is assumed).
struct instant {
    double jd, tdt, ut, deltat;
};
// The instant of the input-scale Julian date J under the setting ts (the
// arithmetic of update()); prints nothing, keeps nothing.
instant make_instant(double J, const timescale &ts);
// The year of the Julian date J in Julian years from 2000.0 (J2000), as
// Delta T is looked up.
double julian_year(double J);
// Delta T = TDT - UT in seconds at the year Y, or dtgiven when it is not 0.
double deltat_of(double Y, double dtgiven);
// Delta T = TDT - UT in seconds at the year Y (dtgiven when it is set).
double deltat(double Y);

#endif
