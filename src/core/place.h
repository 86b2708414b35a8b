// What one evaluation of an object yields, filled stage by stage: the
// reduction's places and rates, then the topocentric place (altaz).
#ifndef ORL_CORE_PLACE_H
#define ORL_CORE_PLACE_H

// The topocentric place at one instant.
struct topoplace {
    double ut;                   // the instant, UT (Julian date)
    double last;                 // local apparent sidereal time, radians
    double lha, dec;             // hour angle and declination after diurnal
                                 // aberration, before parallax, radians
    double azimuth;              // degrees from north through east
    double elevation;            // altitude before refraction, degrees
    double refracted_elevation;  // altitude with refraction, degrees
    double ra, decl;             // refracted topocentric right ascension
                                 // and declination, radians
};

// One evaluation of an object.  Polar triples are (right ascension,
// declination, distance) in radians and AU.
struct place {
    double astrom[3];    // astrometric J2000 (the Sun: light time only)
    double appj2000[3];  // after deflection and aberration, still J2000
    double apparent[3];  // apparent, true equator and equinox of date
                         // (distance 1e38 for a star)
    double lightdist;    // light-time distance, AU; 0 when there is none
    double dradt, ddecdt;  // rates of the apparent place, radians per day
    double geodist;      // the Moon's geometric distance, AU (its horizon)
    // Values the report prints for some objects only; NAN for the others.
    double ecl_lon, ecl_lat;  // apparent ecliptic longitude and latitude of
                              // date, degrees (the Sun and the Moon)
    double elongation;   // from the Sun, degrees
    double magnitude;    // approximate visual magnitude
    double illuminated;  // illuminated fraction, 0 to 1
    struct topoplace topo;
};

#endif
