// The observer's site and weather: set from the configuration at start-up,
// then passed to the computations as a value.
#ifndef ORL_CORE_SITE_H
#define ORL_CORE_SITE_H

struct site {
    double tlong;    // east longitude, degrees
    double glat;     // geodetic latitude, degrees
    double tlat;     // geocentric latitude, degrees
    double trho;     // distance from the Earth's centre, units of aearth
    double attemp;   // air temperature, Celsius
    double atpress;  // air pressure, millibars
    double cosphi, sinphi;    // of the geodetic latitude
    double costlat, sintlat;  // of the geocentric latitude
};

// The site of these values, with its cosines and sines.
site make_site(double tlong, double glat, double tlat, double trho, double attemp,
               double atpress);

#endif
