// Orientation of the Sun, the planets and the Moon: the rotation models of
// the IAU Working Group on Cartographic Coordinates and Rotational Elements
// (2015 report), with the sizes and longitude conventions that go with them.
#ifndef ORL_PHYSICAL_ROTATION_H
#define ORL_PHYSICAL_ROTATION_H

// Bodies with a rotation model; the numbers are the dialogue's objects.
enum {
    BODY_SUN = 0, BODY_MERCURY = 1, BODY_VENUS = 2, BODY_MOON = 3, BODY_MARS = 4,
    BODY_JUPITER = 5, BODY_SATURN = 6, BODY_URANUS = 7, BODY_NEPTUNE = 8, BODY_PLUTO = 9,
    BODY_NONE = -1
};

// Size and longitude convention of a body.
struct bodyshape {
    double req, rpol;  // equatorial and polar radius, km
    int east;          // 1: longitudes positive east (Sun, Moon, retrograde rotators), 0: west
};

// The shape of body (BODY_*), or null when it has no model.
const struct bodyshape *bodyshape_of(int body);
// Right ascension and declination of the north pole and the prime meridian's angle W (degrees, ICRF)
// of body at tdb (JD, TDB); 0, or -1 with nothing set when the body has no model.
int iaupole(int body, double tdb, double *ra0, double *dec0, double *W);
// The rotation ICRF -> body-fixed, M = R3(W) R1(90 - dec0) R3(90 + ra0), angles in degrees; its
// third row is the north pole.
void bodyframe(double ra0, double dec0, double W, double M[3][3]);
// Jupiter's System I and System II prime meridian angles (degrees) at tdb (JD, TDB).
void jupiter_systems(double tdb, double *W1, double *W2);

#endif
