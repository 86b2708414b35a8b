// Every fixed constant of the program.
#ifndef ORL_CORE_CONSTANTS_H
#define ORL_CORE_CONSTANTS_H

// Angles and epochs.
constexpr double PI = 3.141592653589793;
constexpr double DTR = 0.017453292519943295;   // radians per degree
constexpr double RTD = 57.29577951308232;      // degrees per radian
constexpr double RTS = 206264.80624709636;     // arcseconds per radian
constexpr double STR = 4.84813681109536e-06;   // radians per arcsecond
constexpr double J2000 = 2451545.0;
constexpr double B1950 = 2433282.42345905;
constexpr double J1900 = 2415020.0;

// Ephemeris constants.
constexpr double au = 149597870.7;        // astronomical unit, km
constexpr double clight = 299792.458;     // speed of light, km/s
constexpr double radearth = 6378.1363;    // Earth's equatorial radius, km
constexpr double emrat = 81.30056907419062;  // Earth-Moon mass ratio

// Reference ellipsoid of the site.
constexpr double aearth = 6378137.0;  // Earth's equatorial radius, metres
constexpr double flat = 298.257222;   // inverse flattening

#endif
