// Angle helpers.
#ifndef ORL_CORE_ANGLES_H
#define ORL_CORE_ANGLES_H

// x reduced to 0 <= x <= 360 (degrees).
double mod360(double x);
// x brought into [0, 360) degrees by fmod (a tiny negative x gives 360).
double wrap360(double x);
// x reduced to 0 <= x < 2 pi (radians); an angle of astronomically many
// turns still ends in one turn.
double modtp(double x);
// Angle of the point (x, y) from the x axis, 0 to 2 pi; 0 at the origin.
double zatan2(double x, double y);
// Differences of right ascension (*dr) and declination (*dd), radians,
// from the direction p0 to p1; the first-order formula for small changes.
int deltap(double p0[], double p1[], double *dr, double *dd);
// Polar triple (right ascension, declination in radians, length) of p.
void topolar(const double p[3], double pol[3]);

#endif
