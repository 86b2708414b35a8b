// The physical ephemeris of one instant: brightness, size, phase, position
// angles, the planetographic points facing the observer and the Sun,
// Jupiter's central meridians, Saturn's ring tilts and the Moon's
// librations, from the light-time-corrected geometry.
#ifndef ORL_PHYSICAL_PHYSICAL_H
#define ORL_PHYSICAL_PHYSICAL_H

// The geometry of one instant.  Vectors in AU, ICRF (J2000 equator).
struct physin {
    int body;             // BODY_* of rotation.h, BODY_NONE for another body
    double geo[3];        // observer to body, light-time corrected
    double helio[3];      // Sun to body at the time of emission (zero for the Sun)
    double tdb;           // time of emission, JD (TDB)
    double npb[3][3];     // rotation ICRF -> true equator and equinox of date
    double los[3];        // apparent direction of date (unit), for the position angles
    double year;          // the instant as a Julian year (Neptune's secular brightening)
    double radius_km;     // equatorial radius of a body without a model (NAN: unknown)
    const double *euler;  // the Moon: phi, theta, psi (radians) of the lunar orientation
                          // file at tdb, principal axes; null: the IAU model
};

// The quantities; NAN where one does not apply.  Angles in degrees.
struct physout {
    double magnitude;        // V (Sun, Moon, Mercury-Neptune)
    double diameter;         // equatorial angular diameter, arcseconds
    double phase;            // phase angle, Sun-body-observer
    double illuminated;      // illuminated fraction of the disc, 0 to 1
    double limb_pa;          // position angle of the bright limb's midpoint
    double pole_pa;          // position angle of the north pole
    double obs_lon, obs_lat; // sub-observer point, planetographic
    double sun_lon, sun_lat; // sub-solar point, planetographic
    double cm1, cm2;         // Jupiter's System I and II central meridians
    double ring_earth;       // Saturn: planetocentric latitude of the observer (ring tilt)
    double ring_sun;         // Saturn: the same of the Sun
    double lib_lon, lib_lat; // the Moon: selenographic point below the observer
    double colongitude;      // the Moon: selenographic colongitude of the Sun
};

// Computes *out from *in; every field is set (NAN where it does not apply).
void physical(const struct physin *in, struct physout *out);

// V magnitude of planet body (BODY_MERCURY..BODY_NEPTUNE) by Mallama and Hilton (2018) at
// Sun distance r and observer distance delta (AU), phase angle alpha (degrees); Saturn and Uranus
// use the sub-solar and sub-observer latitudes (degrees). NAN outside the paper's formulae.
double planet_magnitude(int body, double r, double delta, double alpha, double sunlat,
                        double obslat, double year);
// V magnitude of the Moon (Allen's phase law): r, delta in AU, alpha in degrees.
double moon_magnitude(double r, double delta, double alpha);
// Position angle (degrees, 0 to 360, north through east) of direction d seen along the unit line
// of sight los, both in the equatorial frame of date.
double position_angle(const double los[3], const double d[3]);

#endif
