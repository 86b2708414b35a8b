// Precession between J2000 and another epoch.
#ifndef ORL_FRAMES_PRECESS_H
#define ORL_FRAMES_PRECESS_H

// Precesses the equatorial vector R in place: direction 1 from the mean
// equator and equinox of J to J2000, -1 from J2000 to J (TDT).  Leaves the
// obliquity cache as it was.
int precess(double R[], double J, int direction);

#endif
