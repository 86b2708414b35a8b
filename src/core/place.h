// What one reduction of an object at one instant yields: every stage of the
// report, the geometry of the Sun, the Earth and the body, and (from one call
// of the topocentric step made by the caller) the place at the site.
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
    // The steps: diurnal aberration (radians), the diurnal parallax (the
    // geocentric vector and minus the site, Earth radii; applied only
    // within 1758.8 AU), the place after parallax before refraction
    // (radians) and the refraction (degrees; its changes, radians).
    double aberr_dra, aberr_ddec;
    int parallax;
    double px_geo[3], px_site[3];
    double ra_unrefracted, dec_unrefracted;
    double refraction, refr_dra, refr_ddec;
};

// Kinds of body of a place.
enum { PLACE_SUN = 0, PLACE_MOON = 1, PLACE_ORBIT = 2, PLACE_STAR = 3 };

// One reduction of an object.  Polar triples are (right ascension,
// declination, distance) in radians and AU; vectors are equatorial J2000
// in AU unless said otherwise.  Values an object does not have are NAN.
struct place {
    int kind;            // PLACE_*
    double tdt, ut;      // the instant (Julian dates)
    double astrom[3];    // astrometric J2000 (the Sun: light time only;
                         // zero for the Moon, which has none)
    double appj2000[3];  // after deflection and aberration, still J2000
    double apparent[3];  // apparent, true equator and equinox of date
                         // (distance 1e38 for a star)
    double lightdist;    // light-time distance, AU; 0 when there is none
    double lighttime;    // light time, days; 0 for a star
    double dradt, ddecdt;  // rates of the apparent place, radians per day
    double geodist;      // the Moon's geometric distance, AU (its horizon)
    double ecl_lon, ecl_lat;  // apparent ecliptic longitude (0 to 360) and
                              // latitude of date, degrees, for every body
    double elongation;   // from the Sun, degrees (not for the Sun)
    double magnitude;    // approximate visual magnitude (orbits, stars)
    double illuminated;  // illuminated fraction, 0 to 1 (Moon, orbits)
    double truedist;     // geometric distance at the instant, AU (orbits)
    double diameter;     // equatorial diameter, arcseconds (orbits)
    double semidiameter; // the Moon's semidiameter, radians
    double parallax;     // the Moon's horizontal parallax, radians
    double phase_deg;    // the Moon's angle east of the anti-solar point,
                         // degrees (0 to 360)

    // Geometry: the body seen from the Earth's centre, light time applied
    // (a star: its unit direction); the body from the Sun at the retarded
    // time (a star: NAN); the Earth from the Sun and from the barycentre.
    double geo[3], helio[3], earth_helio[3], earth_bary[3];

    // The stages as the report shows them.
    double ecl_date[3];   // ecliptic polar of date (radians, AU): the Sun,
                          // the Moon (geometric) and an orbit (heliocentric)
    double lt_from[3], lt_to[3];  // geocentric vector before and after
                                  // light time (the Sun, orbits)
    double astrom_u[3];   // astrometric unit vector (not the Moon)
    double defl[3], defl_dp[3];   // after light deflection, and its change
    double aberr_from[3], aberr_to[3];  // annual aberration (unit vectors)
    double nut_from[3], nut_to[3];      // nutation (the Moon: unit vectors)
    double ecl_rad[2];    // the Moon's apparent ecliptic longitude and
                          // latitude of date, radians, as computed
    double lambda_deg;    // the Sun's apparent longitude as printed
                          // (mean of date plus nutation, not reduced)
    int fk5;              // 1 when a B1950 star was converted to FK5
    struct topoplace topo;
};

#endif
